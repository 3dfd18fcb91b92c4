#include "Pelorin/KeptDecode.h"

#include "classlib/Thread.h"

#include <exception>

namespace {

// Decodes what is pending until nothing is, then ends.
class TKeptDecodeThread : public classlib::TThread {
public:
    explicit TKeptDecodeThread(std::shared_ptr<TKeptDecodes::TChannel> channel)
        : FChannel(std::move(channel)) {
        FreeOnTerminate = true;
        Start();
    }

protected:
    void Execute() override {
        for (;;) {
            TKeptDecodes::TPending next;
            {
                std::lock_guard lock(FChannel->Lock);
                if (!FChannel->Pending || !FChannel->Post) {
                    FChannel->Decoding = false;
                    return;
                }
                next = std::move(*FChannel->Pending);
                FChannel->Pending.reset();
            }
            std::shared_ptr<const imaging::TDecodedPicture> picture;
            try {
                picture = imaging::DecodePicture(next.Bytes, next.Limits);
            } catch (const std::exception&) {
                // Bytes that cannot be decoded, or no memory for them: handed back as no picture.
            }
            std::lock_guard lock(FChannel->Lock);
            if (FChannel->Post)
                FChannel->Post([done = std::move(next.Done), bytes = std::move(next.Bytes),
                                picture = std::move(picture)]() mutable {
                    done(std::move(bytes), std::move(picture));
                });
        }
    }

private:
    std::shared_ptr<TKeptDecodes::TChannel> FChannel;
};

} // namespace

TKeptDecodes::TKeptDecodes(std::function<void(std::function<void()>)> post)
    : FChannel(std::make_shared<TChannel>()) {
    FChannel->Post = std::move(post);
}

TKeptDecodes::~TKeptDecodes() {
    std::lock_guard lock(FChannel->Lock);
    FChannel->Post = nullptr;
}

void TKeptDecodes::Start(std::vector<std::uint8_t> bytes, const imaging::TDecodeLimits& limits,
                         TDone done) {
    std::lock_guard lock(FChannel->Lock);
    FChannel->Pending = TPending{std::move(bytes), limits, std::move(done)};
    if (FChannel->Decoding)
        return;
    FChannel->Decoding = true;
    try {
        new TKeptDecodeThread(FChannel);
    } catch (...) {
        FChannel->Decoding = false;
        FChannel->Pending.reset();
        throw;
    }
}
