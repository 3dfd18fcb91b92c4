#pragma once
// The decodes of kept bytes that TPelorin::loadKept starts, one at a time on a thread of their
// own, whose results are handed to the control's thread. Bytes given while one decodes wait for
// it, and newer ones take the place of those still waiting, so a caller that gives many at once
// costs one decode and the newest. Destroying this object drops what is still under way: a
// decode that ends afterwards hands over nothing. Not installed.

#include "imaging/PictureService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

    // Decodes the bytes within the limits off the calling thread, then posts done with the
    // result; bytes that another Start replaces before their decode begins are dropped, done
    // with them.
    void Start(std::vector<std::uint8_t> bytes, const imaging::TDecodeLimits& limits, TDone done);

    // The bytes waiting for their decode.
    struct TPending {
        std::vector<std::uint8_t> Bytes;
        imaging::TDecodeLimits Limits;
        TDone Done;
    };
    // How a decode's thread reaches the control (Post, cleared when this object goes) and what
    // it decodes next; all under Lock.
    struct TChannel {
        std::mutex Lock;
        std::function<void(std::function<void()>)> Post;
        std::optional<TPending> Pending;
        bool Decoding = false;
    };

private:
    std::shared_ptr<TChannel> FChannel;
};
