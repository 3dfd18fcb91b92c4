#pragma once
// JPEG decoding through TurboJPEG, straight into the pixel layout that painting uses.

#include "imaging/PictureService.h"

#include <QImage>

#include <cstdint>
#include <span>

namespace imaging {

// Whether the bytes start with the JPEG signature.
bool IsJpeg(std::span<const std::uint8_t> bytes);

// Decodes a JPEG into an RGB32 image. A damaged or truncated file gives the rows decoded before
// the damage and black below them; only fatal errors raise Exception "Could not load image.
// Invalid format". Images over the limits raise "Could not allocate memory for image" before
// any allocation.
QImage DecodeJpeg(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits);

} // namespace imaging
