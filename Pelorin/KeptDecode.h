#pragma once
// The decodes of kept bytes that TPelorin::loadKept starts, each on a thread of its own, whose
// results are handed to the control's thread. Destroying this object drops what is still under
// way: a decode that ends afterwards hands over nothing. Not installed.

#include "imaging/PictureService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TKeptDecodes {
public:
    // What a decode hands back: the bytes, and their picture (null when they cannot be decoded).
    using TDone = std::function<void(std::vector<std::uint8_t> bytes,
                                     std::shared_ptr<const imaging::TDecodedPicture> picture)>;
    // post(call) runs the call on the control's thread, without waiting for it; it is called on a
    // decode's thread while this object exists.
    explicit TKeptDecodes(std::function<void(std::function<void()>)> post);
    // Waits only for a hand-over under way, never for a decode.
    ~TKeptDecodes();
    TKeptDecodes(const TKeptDecodes&) = delete;
    TKeptDecodes& operator=(const TKeptDecodes&) = delete;

    // Decodes the bytes within the limits on a new thread, then posts done with the result.
    void Start(std::vector<std::uint8_t> bytes, const imaging::TDecodeLimits& limits, TDone done);

    // How a decode's thread reaches the control: cleared when this object goes.
    struct TChannel {
        std::mutex Lock;
        std::function<void(std::function<void()>)> Post;
    };

private:
    std::shared_ptr<TChannel> FChannel;
};
