#pragma once
// Smooth scaling of large decoded images down to a drawing size.

#include <QImage>
#include <QRect>
#include <QSize>

namespace imaging {

// The part of a 32-bit image (RGB32 or premultiplied ARGB32) scaled to the target size: big
// reductions average whole blocks of pixels first, as Qt's smooth filter is slow on tens of
// megapixels, then a smooth step gives the exact size. Null when the memory for the result cannot
// be had; raises std::bad_alloc when that of a working row cannot.
QImage ScaleImage(const QImage& image, const QRect& part, const QSize& target);

} // namespace imaging
