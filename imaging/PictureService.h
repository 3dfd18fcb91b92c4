#pragma once
// The picture service: decodes an encoded image (JPEG through TurboJPEG; PNG, GIF, BMP, ICO and,
// with Qt's plugins, WebP and TIFF through Qt's readers) into an immutable decoded picture that
// knows its size in pixels and draws any part of itself into a rectangle.

#include "imaging/DecodeLimits.h"
#include "imaging/Export.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>

class QPainter;

namespace imaging {

class PELORIN_IMAGING_EXPORT TDecodedPicture {
public:
    virtual ~TDecodedPicture() = default;
    virtual QSize Size() const = 0;
    // Draws source, a rectangle of the image's pixels cut down to the image, into target (the
    // painter's coordinates), upright and smoothly scaled, and nothing outside target. Draws
    // nothing when either is empty, or this time when the memory to draw cannot be had: raises
    // nothing. Thread-safe.
    virtual void Render(QPainter& painter, const QRect& target, const QRect& source) const = 0;
};

// Decodes the bytes where they are. Raises EInvalidImage for bytes it cannot decode and
// EImageOutOfMemory for images over the limits or when the pixel memory cannot be had (see
// ImageErrors.h). Qt's readers also keep to Qt's own process-wide allocation limit (see
// QtAllocationLimit.h). Never returns null. Thread-safe.
PELORIN_IMAGING_EXPORT std::shared_ptr<const TDecodedPicture>
DecodePicture(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits);

} // namespace imaging
