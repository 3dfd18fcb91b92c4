#pragma once
// Reduced copies of a planar image, for drawing it much smaller than its size.

#include "imaging/Planes.h"

#include <vector>

namespace imaging {

// The image reduced by factor (a power of two, 2 to 16) in each direction, its subsampling kept:
// every sample is the mean of the block it covers, and blocks cut off by the image's edge or by its
// last decoded row average the samples they hold. Raises EImageOutOfMemory when the memory cannot
// be had.
TPlanes ReducePlanes(const TPlanes& planes, int factor);

// The rows of plane c that ReducePlanes reads: those that hold decoded samples.
int PlaneRows(const TPlanes& planes, int c);

// Reduces `rows` rows of plane c of planes from row `from` by factor into plane c of reduced
// from row `to`, as ReducePlanes does: each reduced row comes from the rows of its block alone
// (the last block may hold fewer), so that a copy made a few blocks of rows at a time, as they
// are decoded, is the copy made at once.
void ReducePlaneRows(const TPlanes& planes, int c, int from, int rows, int factor, TPlanes& reduced,
                     int to);

// The reduced copies a planar picture keeps of a width x height image, as the steps that make
// each from the one before: 4 for the first, 2 for each after, while the copy is at least 64
// pixels across and down.
std::vector<int> ReductionSteps(int width, int height);

// The image smoothly scaled down to width x height, its subsampling kept; its decoded rows
// scaled alike. Raises EImageOutOfMemory when the memory cannot be had.
TPlanes ScalePlanes(const TPlanes& planes, int width, int height);

} // namespace imaging
