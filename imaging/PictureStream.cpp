#include "imaging/PictureStream.h"

#include "imaging/ArrivingBytes.h"
#include "imaging/JpegDecoder.h"
#include "imaging/OutOfMemory.h"

#include <thread>

namespace imaging {

namespace {

// Enough bytes to tell a JPEG by its signature.
constexpr std::size_t kSignature = 3;
// The decoder waits for this many bytes more, or the end, each time: fewer wake-ups of its
// thread, and what is left after the last byte decodes in a millisecond or two.
constexpr std::size_t kRefill = 64 * 1024;

} // namespace

struct TPictureStream::TPrivate {
    TPrivate(const TDecodeLimits& limits, std::size_t expected,
             std::shared_ptr<TArrivingPicture> arriving)
        : Limits(limits), Bytes(expected), Publishing{std::move(arriving), expected} {}

    // Stops the decoder at its next step and waits for its thread.
    void StopDecoding() {
        if (!Thread.joinable())
            return;
        Decoder->Stop();
        Bytes.Stop();
        Thread.join();
    }

    const TDecodeLimits Limits;
    TArrivingBytes Bytes;
    const TPublishing Publishing;
    std::size_t Size = 0;
    // The JPEG decoder, from the signature on, and the thread that runs it.
    std::unique_ptr<TJpegDecoder> Decoder;
    std::thread Thread;
};

TPictureStream::TPictureStream(const TDecodeLimits& limits, std::size_t expected,
                               std::shared_ptr<TArrivingPicture> arriving)
    : FPrivate(std::make_unique<TPrivate>(limits, expected, std::move(arriving))) {}

TPictureStream::~TPictureStream() {
    FPrivate->StopDecoding();
}

void TPictureStream::Append(std::span<const std::uint8_t> bytes) {
    TPrivate& d = *FPrivate;
    TranslateBadAlloc([&] { d.Bytes.Append(bytes); });
    const bool starts = d.Size < kSignature && d.Size + bytes.size() >= kSignature;
    d.Size += bytes.size();
    if (!starts || !IsJpeg(d.Bytes.Bytes()))
        return;
    d.Decoder = std::make_unique<TJpegDecoder>(d.Bytes, d.Limits, kRefill, d.Publishing);
    d.Thread = std::thread([decoder = d.Decoder.get()] { decoder->Run(); });
}

std::shared_ptr<const TDecodedPicture> TPictureStream::Finish() {
    TPrivate& d = *FPrivate;
    d.Bytes.End();
    // Bytes that are no JPEG go to Qt's readers once they are all in.
    if (!d.Decoder)
        return DecodePicture(d.Bytes.Bytes(), d.Limits);
    if (d.Thread.joinable())
        d.Thread.join();
    return TranslateBadAlloc([&] { return d.Decoder->TakePicture(); });
}

std::size_t TPictureStream::Size() const {
    return FPrivate->Size;
}

std::vector<std::uint8_t> TPictureStream::TakeBytes() {
    FPrivate->StopDecoding();
    return FPrivate->Bytes.Take();
}

} // namespace imaging
