#pragma once
// Reduced copies of a planar image, for drawing it much smaller than its size.

#include "imaging/Planes.h"

namespace imaging {

// The image reduced by factor (a power of two, 2 to 16) in each direction, its subsampling kept:
// every sample is the mean of the block it covers, and blocks cut off by the image's edge or by its
// last decoded row average the samples they hold. Raises EImageOutOfMemory when the memory cannot
// be had.
TPlanes ReducePlanes(const TPlanes& planes, int factor);

// The image smoothly scaled down to width x height, its subsampling kept; its decoded rows
// scaled alike. Raises EImageOutOfMemory when the memory cannot be had.
TPlanes ScalePlanes(const TPlanes& planes, int width, int height);

} // namespace imaging
