#include "imaging/ChromaUpsampling.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imaging {

void UpsampleChroma(const TPlanes& planes, int component, const QRect& part, std::uint8_t* out,
                    std::ptrdiff_t outStride) {
    const int h = planes.HFactor;
    const int v = planes.VFactor;
    const int width = planes.ChromaWidth();
    const int rows = std::max(1, planes.DecodedChromaRows());
    // libjpeg filters across only chroma wider than two samples, and then down as well;
    // narrower chroma is replicated.
    const bool across = h == 2 && width > 2;
    const bool down = v == 2 && (h == 1 || across);
    const std::uint8_t* plane = planes.Plane[component];
    const std::ptrdiff_t stride = planes.Stride[component];

    // The chroma columns the part covers; each gives h samples, of which the part may leave off
    // the first.
    const int first = part.left() / h;
    const int count = part.right() / h - first + 1;
    const int skip = part.left() - first * h;
    // Filtered down, with one column of context each side: column first + k at k + 1.
    std::vector<int> sums(static_cast<std::size_t>(count) + 2);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(count * h));
    for (int y = part.top(); y <= part.bottom(); ++y, out += outStride) {
        const bool lower = y % 2 != 0; // the lower of the two rows one chroma row gives
        const int r = std::min(y / v, rows - 1);
        const std::uint8_t* nearest = plane + r * stride;
        const std::uint8_t* next = plane + std::clamp(lower ? r + 1 : r - 1, 0, rows - 1) * stride;
        const auto sum = [&](int c) { return down ? 3 * nearest[c] + next[c] : nearest[c]; };
        int* s = sums.data() + 1;
        for (int k = 0; k < count; ++k)
            s[k] = sum(first + k);
        s[-1] = first > 0 ? sum(first - 1) : s[0];
        s[count] = first + count < width ? sum(first + count) : s[count - 1];

        std::uint8_t* o = samples.data();
        if (across) {
            // Rounding biases as libjpeg's: 8 and 7 after filtering down, else 1 and 2.
            const int shift = down ? 4 : 2;
            const int leftBias = down ? 8 : 1;
            const int rightBias = down ? 7 : 2;
            for (int k = 0; k < count; ++k) {
                o[2 * k] = static_cast<std::uint8_t>((3 * s[k] + s[k - 1] + leftBias) >> shift);
                o[2 * k + 1] =
                    static_cast<std::uint8_t>((3 * s[k] + s[k + 1] + rightBias) >> shift);
            }
        } else if (h == 2) {
            for (int k = 0; k < count; ++k)
                o[2 * k] = o[2 * k + 1] = static_cast<std::uint8_t>(s[k]);
        } else {
            const int shift = down ? 2 : 0;
            const int bias = down ? (lower ? 2 : 1) : 0;
            for (int k = 0; k < count; ++k)
                o[k] = static_cast<std::uint8_t>((s[k] + bias) >> shift);
        }
        std::memcpy(out, o + skip, static_cast<std::size_t>(part.width()));
    }
}

} // namespace imaging
