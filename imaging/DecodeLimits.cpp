#include "imaging/DecodeLimits.h"

#include <unistd.h>

namespace imaging {

std::uint64_t QuarterOfPhysicalMemory() {
    static const std::uint64_t quarter = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        return pages > 0 && pageSize > 0
                   ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4
                   : std::uint64_t{0};
    }();
    return quarter;
}

bool ExceedsLimits(const TDecodeLimits& limits, std::uint64_t width, std::uint64_t height,
                   std::uint64_t bytesPerPixel) {
    // Sizes from a header are below 2^32 each: the product does not overflow.
    const std::uint64_t pixels = width * height;
    return pixels > limits.Pixels || pixels > limits.Bytes / bytesPerPixel;
}

} // namespace imaging
