#include "imaging/DecodedRows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imaging {

namespace {

// The rows of a plane on pages the process has touched; none below them has been written. The
// kernel says which pages are resident: reading the others to find out would commit them.
int TouchedRows(const std::uint8_t* plane, std::ptrdiff_t stride, int rows) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(plane);
    const std::uintptr_t start = first & ~(page - 1);
    const std::uintptr_t end = first + static_cast<std::uintptr_t>(stride) * rows;
    std::vector<unsigned char> resident((end - start + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0)
        return rows;
    const auto last = std::find_if(resident.rbegin(), resident.rend(),
                                   [](unsigned char flags) { return (flags & 1) != 0; });
    if (last == resident.rend())
        return 0;
    const std::uintptr_t touchedEnd = start + (resident.rend() - last) * page;
    return static_cast<int>(std::min<std::uintptr_t>(
        rows, (touchedEnd - first + static_cast<std::uintptr_t>(stride) - 1) / stride));
}

} // namespace

int DecodedRows(const TPlanes& planes) {
    // Unwritten colour rows read as zero chroma, which no decoded row holds in practice; unwritten
    // greyscale rows read as black, the fill colour, so taking a black row for one is harmless.
    const int first = planes.Gray() ? 0 : 1;
    const int last = planes.Gray() ? 0 : 2;
    const int width = planes.Gray() ? planes.Width : planes.ChromaWidth();
    const int rows = planes.Gray() ? planes.Height : planes.ChromaHeight();
    const auto written = [&](int row, int column) {
        for (int c = first; c <= last; ++c)
            if (planes.Plane[c][std::ptrdiff_t{row} * planes.Stride[c] + column] != 0)
                return true;
        return false;
    };
    const auto blank = [&](int row) {
        for (int column = 0; column < width; ++column)
            if (written(row, column))
                return false;
        return true;
    };
    // The first blank row, found by halving among the touched ones.
    int low = 0;
    int high = std::min(rows, TouchedRows(planes.Plane[last], planes.Stride[last], rows));
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (blank(middle))
            high = middle;
        else
            low = middle + 1;
    }
    constexpr int kBlockRows = 8;
    if (low > 0 && !written(low - 1, width - 1))
        low = (low - 1) / kBlockRows * kBlockRows;
    return std::min(planes.Height, low * (planes.Gray() ? 1 : planes.VFactor));
}

} // namespace imaging
