#pragma once
// JPEG decoding through TurboJPEG. YCbCr and greyscale images are kept as their own planes;
// CMYK, YCCK, RGB and rarer subsamplings are decoded into the pixel layout that painting uses.

#include "imaging/PictureService.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

namespace imaging {

// Whether the bytes start with the JPEG signature.
bool IsJpeg(std::span<const std::uint8_t> bytes);

// Decodes a JPEG. A damaged or truncated file that still yields pixels gives them, the rows it
// lacks as the fill colour; only fatal errors raise EInvalidImage. Images over the limits raise
// EImageOutOfMemory before any allocation.
std::shared_ptr<const TDecodedPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                                  const TDecodeLimits& limits);

// A JPEG's frame as TurboJPEG reads it from the header: size, TJSAMP_* and TJCS_* values.
struct TJpegFrame {
    int Width;
    int Height;
    int Subsampling;
    int Colorspace;
};

// Reads the frame from bytes that hold at least the header up to the first scan, as DecodeJpeg
// reads it, and raises what DecodeJpeg raises for it: EInvalidImage for a header TurboJPEG does
// not accept, EImageOutOfMemory for an image over the limits.
TJpegFrame ReadJpegFrame(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits);

// Image pixels per chroma sample across and down for the frames kept as planes (0, 0 for
// greyscale); none for the others, which are kept as RGB.
std::optional<std::pair<int, int>> PlaneFactors(const TJpegFrame& frame);

} // namespace imaging
