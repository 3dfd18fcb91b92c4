#pragma once
// Smooth scaling of large decoded images down to a drawing size.

#include <QImage>
#include <QRect>
#include <QSize>

namespace imaging {

// The part of a 32-bit image (RGB32 or premultiplied ARGB32) reduced by fx across and fy down:
// every pixel the mean of the block it covers, blocks cut off by the part's right or bottom edge
// the mean of the pixels they hold. Null when the memory for the result cannot be had; raises
// std::bad_alloc when that of a working row cannot.
QImage ReduceImage(const QImage& image, const QRect& part, int fx, int fy);

// The part of a 32-bit image reduced by factor each way as ReduceImage does; at factor 1 a copy
// of the part. Raises EImageOutOfMemory when the memory cannot be had.
QImage ReducePart(const QImage& image, const QRect& part, int factor);

// The part of a 32-bit image (RGB32 or premultiplied ARGB32) scaled to the target size: big
// reductions average whole blocks of pixels first, as Qt's smooth filter is slow on tens of
// megapixels, then a smooth step gives the exact size. Null when the memory for the result cannot
// be had; raises std::bad_alloc when that of a working row cannot.
QImage ScaleImage(const QImage& image, const QRect& part, const QSize& target);

} // namespace imaging
