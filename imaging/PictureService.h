#pragma once
// The picture service: decodes an encoded image (JPEG through TurboJPEG; PNG, GIF, BMP, ICO and,
// with Qt's plugins, WebP and TIFF through Qt's readers) into an immutable decoded picture that
// knows its size in HIMETRIC units and renders any HIMETRIC part of itself into a rectangle.

#include "classlib/Graphics.h"
#include "imaging/DecodeLimits.h"

#include <cstdint>
#include <memory>
#include <span>

class QPainter;

namespace imaging {

class TDecodedPicture {
public:
    virtual ~TDecodedPicture() = default;
    // The size in HIMETRIC units (0.01 mm): MulDiv(pixels, 2540, 96).
    virtual std::int32_t HimetricWidth() const = 0;
    virtual std::int32_t HimetricHeight() const = 0;
    // Draws the source rectangle (HIMETRIC, origin top-left of the image) into the destination
    // given by a corner (x, y) and signed extents (cx, cy), clipped to bounds. A negative cy with
    // a positive source height is upright, as is a positive cx with a positive source width; a
    // sign the other way mirrors that axis. Smoothly scaled. Thread-safe.
    virtual void Render(QPainter& painter, int x, int y, int cx, int cy, std::int32_t xSrc,
                        std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
                        const classlib::TRect& bounds) const = 0;
};

// Decodes the bytes where they are. Raises EInvalidImage ("Could not load image. Invalid
// format") for bytes it cannot decode and EImageOutOfMemory ("Could not allocate memory for
// image") for images over the limits or when the pixel memory cannot be had. Qt's readers also
// keep to Qt's own process-wide allocation limit (see QtAllocationLimit.h). Never returns null.
// Thread-safe.
std::shared_ptr<const TDecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                                     const TDecodeLimits& limits);

} // namespace imaging
