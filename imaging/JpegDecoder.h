#pragma once
// The JPEG decoder: libjpeg-turbo's libjpeg API, given the bytes of a file either all at once or
// while they arrive, so that every way in reads the same bytes the same way and makes the same
// picture. YCbCr and greyscale frames of the common samplings are kept as their own planes;
// CMYK, YCCK, RGB and rarer samplings are decoded into RGB32, the pixel layout that painting uses.

#include "imaging/DecodeLimits.h"
#include "imaging/PictureService.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace imaging {

class TArrivingBytes;
class TArrivingPicture;

// Where a decode of arriving bytes publishes what is finished while it runs: nowhere when To is
// null. TotalBytes is the length announced for the bytes, 0 when none was. A progressive image's
// scans are shown by passes of their own: the first always, each later one only while the passes
// have taken at most PassShare of the CPU time that reading the input has.
struct TPublishing {
    std::shared_ptr<TArrivingPicture> To;
    std::size_t TotalBytes = 0;
    double PassShare = 0.25;
};

// Whether the bytes start with the JPEG signature.
bool IsJpeg(std::span<const std::uint8_t> bytes);

// One decode of one JPEG. It reads the header once and refuses an image over the limits from
// there, before any pixel memory is taken. The first warning after the header, such as data that
// ends early, ends decoding: the rows decoded before it are kept and the others are the fill
// colour, so that a file that announces a huge image costs only the rows it holds. A fatal error,
// a warning in the header, a sampling other than the accepted ones, or more than 500 scans refuse
// the bytes.
class TJpegDecoder {
public:
    // Decodes bytes that are all there, read where they are; they outlive the decoder.
    TJpegDecoder(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits);
    // Decodes bytes while they arrive: each time it has read every byte so far, it waits for
    // `refill` more, or their end. The bytes outlive the decoder. With somewhere to publish, a
    // planar image's finished part is published there while it is decoded (see
    // TArrivingPicture); the picture is the same either way.
    TJpegDecoder(TArrivingBytes& bytes, const TDecodeLimits& limits, std::size_t refill,
                 TPublishing publishing = {});
    ~TJpegDecoder();
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;

    // Decodes on the calling thread until the image is done, decoding ends, or Stop is called.
    // Frees what libjpeg held before it returns. Once.
    void Run();
    // Any thread, also while Run runs: Run returns at its next step, with no picture. A Run that
    // waits for arriving bytes is freed by stopping them (TArrivingBytes::Stop).
    void Stop();
    // After Run: the picture. Raises EInvalidImage for bytes it refuses and EImageOutOfMemory for
    // an image over the limits or whose memory cannot be had. Null when stopped. Once.
    std::shared_ptr<const TDecodedPicture> TakePicture();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// Runs the decoder on bytes that are all there, on the calling thread, and gives what
// TakePicture gives.
std::shared_ptr<const TDecodedPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                                  const TDecodeLimits& limits);

} // namespace imaging
