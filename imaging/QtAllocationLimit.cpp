#include "imaging/QtAllocationLimit.h"

#include <QImageReader>

#include <algorithm>
#include <climits>

namespace imaging {

void RaiseQtAllocationLimit(const TDecodeLimits& limits) {
    // Four bytes a pixel, in whole MiB, at most what Qt can hold.
    const std::uint64_t needed = std::min<std::uint64_t>(
        (std::min<std::uint64_t>(limits.Pixels, UINT64_MAX / 4) * 4 + (1 << 20) - 1) >> 20,
        INT_MAX);
    const int current = QImageReader::allocationLimit();
    if (current > 0 && static_cast<std::uint64_t>(current) < needed)
        QImageReader::setAllocationLimit(static_cast<int>(needed));
}

} // namespace imaging
