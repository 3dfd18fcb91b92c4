#pragma once
// Colour conversion of the part of a planar image that is drawn.

#include "imaging/Planes.h"

#include <QImage>
#include <QRect>

namespace imaging {

// The colour that stands for the rows a damaged file never delivered: what untouched pixel
// memory holds in an RGB32 image, so those rows cost no memory there either.
inline constexpr QRgb kFillColor = 0xFF000000;

// The part (inside the image) as an RGB32 image with the pixels a full RGB decode of the JPEG
// gives: chroma upsampled as libjpeg does, then TurboJPEG's own conversion. Rows past the
// decoded ones are kFillColor. Raises EImageOutOfMemory when the memory cannot be had.
QImage ConvertPart(const TPlanes& planes, const QRect& part);

} // namespace imaging
