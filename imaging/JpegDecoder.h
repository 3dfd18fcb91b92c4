#pragma once
// JPEG decoding through TurboJPEG. YCbCr and greyscale images are kept as their own planes;
// CMYK, YCCK, RGB and rarer subsamplings are decoded into the pixel layout that painting uses.

#include "imaging/PictureService.h"

#include <cstdint>
#include <memory>
#include <span>

namespace imaging {

// Whether the bytes start with the JPEG signature.
bool IsJpeg(std::span<const std::uint8_t> bytes);

// Decodes a JPEG. A damaged or truncated file that still yields pixels gives them, the rows it
// lacks as the fill colour; only fatal errors raise EInvalidImage. Images over the limits raise
// EImageOutOfMemory before any allocation.
std::shared_ptr<const TDecodedPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                                  const TDecodeLimits& limits);

} // namespace imaging
