#include "Pelorin/KeptDecode.h"

#include "classlib/Thread.h"

#include <exception>

namespace {

class TKeptDecodeThread : public classlib::TThread {
public:
    TKeptDecodeThread(std::shared_ptr<TKeptDecodes::TChannel> channel,
                      std::vector<std::uint8_t> bytes, imaging::TDecodeLimits limits,
                      TKeptDecodes::TDone done)
        : FChannel(std::move(channel)), FBytes(std::move(bytes)), FLimits(limits),
          FDone(std::move(done)) {
        FreeOnTerminate = true;
        Start();
    }

protected:
    void Execute() override {
        std::shared_ptr<const imaging::TDecodedPicture> picture;
        try {
            picture = imaging::DecodePicture(FBytes, FLimits);
        } catch (const std::exception&) {
            // Bytes that cannot be decoded, or no memory for them: handed back as no picture.
        }
        std::lock_guard lock(FChannel->Lock);
        if (FChannel->Post)
            FChannel->Post([done = std::move(FDone), bytes = std::move(FBytes),
                            picture = std::move(picture)]() mutable {
                done(std::move(bytes), std::move(picture));
            });
    }

private:
    std::shared_ptr<TKeptDecodes::TChannel> FChannel;
    std::vector<std::uint8_t> FBytes;
    const imaging::TDecodeLimits FLimits;
    TKeptDecodes::TDone FDone;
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
    new TKeptDecodeThread(FChannel, std::move(bytes), limits, std::move(done));
}
