#pragma once
// Chroma upsampling of a part of an image, as libjpeg does it by default: its triangle ("fancy")
// filter, which weights the nearest chroma sample 3:1 against the next nearest, down then across,
// with edges replicated. TurboJPEG's plane-to-RGB conversion only replicates samples; upsampling
// here first keeps every drawn pixel the same as a full RGB decode.

#include "imaging/Planes.h"

#include <QRect>

#include <cstddef>
#include <cstdint>

namespace imaging {

// Writes chroma component 1 (Cb) or 2 (Cr) of the image pixels in part, one sample a pixel, into
// rows of out, outStride bytes apart. Only decoded chroma rows are read: the last one stands in
// for those below it, as the image's own edges do.
void UpsampleChroma(const TPlanes& planes, int component, const QRect& part, std::uint8_t* out,
                    std::ptrdiff_t outStride);

} // namespace imaging
