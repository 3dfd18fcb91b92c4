#pragma once
/// @file
/// The picture service: decodes an encoded image into an immutable picture that knows its size
/// in pixels and draws any part of itself into a rectangle.
///
/// JPEG is decoded by libjpeg-turbo; PNG, GIF, BMP, ICO and, with Qt's plugins, WebP and TIFF by
/// Qt's image readers.

#include "imaging/DecodeLimits.h"
#include "imaging/Export.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>

class QPainter;

namespace imaging {

/// A decoded image. Immutable once made, and shared between threads.
class PELORIN_IMAGING_EXPORT TDecodedPicture {
public:
    virtual ~TDecodedPicture() = default;
    /// The image's size in pixels, never empty.
    virtual QSize Size() const = 0;
    /// Draws source, a rectangle of the image's pixels cut down to the image, into target (the
    /// painter's coordinates), upright and smoothly scaled, and nothing outside target.
    ///
    /// Draws nothing when either rectangle is empty, or this time when the memory to draw cannot
    /// be had; raises nothing. Rows that a damaged file did not hold are drawn black. Any thread,
    /// also several at once, each with a painter of its own.
    virtual void Render(QPainter& painter, const QRect& target, const QRect& source) const = 0;
    /// A part of the image reduced by factor, for a caller that scales, caches and draws it
    /// itself (a view of a large image that draws tiles of it).
    ///
    /// factor is a power of two from 1 (the image itself) up; the reduced image has
    /// ReducedSize(Size(), factor) pixels, each the mean of the factor x factor block of the
    /// image it covers (taken in a JPEG's own colour planes, and over fewer pixels at the right
    /// and bottom edges). part is in the reduced image's pixels and is cut down to it. The
    /// result is RGB32, or premultiplied ARGB32 for an image with transparency; at factor 1 its
    /// pixels are those of the image's whole decode, bit for bit. Rows that a damaged file did
    /// not hold are black.
    ///
    /// Converts only the pixels asked for, from the smallest reduced copy the picture keeps
    /// that holds them; keeps nothing of the result. A null image when part is empty after the
    /// cut or factor is no power of two; raises EImageOutOfMemory when the memory cannot be had.
    /// Any thread, also several at once.
    virtual QImage ReducedPart(int factor, const QRect& part) const = 0;
};

/// The size of an image of size pixels reduced by factor (see TDecodedPicture::ReducedPart):
/// each side divided, rounded up.
PELORIN_IMAGING_EXPORT QSize ReducedSize(QSize size, int factor);

/// Decodes the bytes where they are, on the calling thread.
///
/// A damaged or truncated file that still yields rows gives them, the rows it lacks black.
/// Raises EInvalidImage for bytes it cannot decode and EImageOutOfMemory for images over the
/// limits or when the pixel memory cannot be had (see ImageErrors.h). Qt's readers also keep to
/// Qt's own process-wide allocation limit (see QtAllocationLimit.h). Never returns null.
/// Thread-safe.
PELORIN_IMAGING_EXPORT std::shared_ptr<const TDecodedPicture>
DecodePicture(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits);

/// Decodes the bytes where they are, on the calling thread, holding no more pixels than it takes
/// to draw the whole image fitted within `within` pixels (aspect kept): a YCbCr or greyscale JPEG
/// reduced by libjpeg-turbo as it decodes, by 1/2, 1/4 or 1/8; any other image decoded whole, then
/// reduced by a power of two as ReducedPart reduces. The picture has the image's own Size() and
/// draws and gives reduced parts from what it holds; parts finer than that are enlarged. An empty
/// `within` holds the whole image, as DecodePicture does. Raises as DecodePicture. Thread-safe.
PELORIN_IMAGING_EXPORT std::shared_ptr<const TDecodedPicture>
DecodePictureWithin(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits, QSize within);

} // namespace imaging
