#include "imaging/PictureStream.h"

#include "imaging/ArrivingBytes.h"
#include "imaging/ImageErrors.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegStreamDecoder.h"

#include <new>

namespace imaging {

namespace {

// Enough bytes to tell a JPEG by its signature.
constexpr std::size_t kSignature = 3;
// The decoder waits for this many bytes more, or the end, each time: fewer wake-ups of its
// thread, and what is left after the last byte decodes in a millisecond or two.
constexpr std::size_t kRefill = 64 * 1024;

} // namespace

TPictureStream::TPictureStream(const TDecodeLimits& limits, std::size_t expected)
    : FLimits(limits), FBytes(std::make_unique<TArrivingBytes>(expected)) {}

TPictureStream::~TPictureStream() = default;

void TPictureStream::Append(std::span<const std::uint8_t> bytes) {
    FBytes->Append(bytes);
    const bool starts = FSize < kSignature && FSize + bytes.size() >= kSignature;
    FSize += bytes.size();
    if (starts && IsJpeg(FBytes->Bytes()))
        FDecoder = std::make_unique<TJpegStreamDecoder>(*FBytes, FLimits, kRefill);
}

std::shared_ptr<const TDecodedPicture> TPictureStream::Finish() {
    FBytes->End();
    try {
        if (FDecoder) {
            auto picture = FDecoder->Finish();
            FDecoder.reset();
            if (picture)
                return picture;
        }
    } catch (const std::bad_alloc&) {
        throw EImageOutOfMemory();
    }
    return DecodePicture(FBytes->Bytes(), FLimits);
}

std::vector<std::uint8_t> TPictureStream::TakeBytes() {
    FDecoder.reset();
    return FBytes->Take();
}

} // namespace imaging
