#include "imaging/PlaneReduction.h"

#include <algorithm>
#include <vector>

namespace imaging {

namespace {

constexpr int kLanes = 16;

// Adds a row of samples to column sums. Whole groups of lanes keep the loop free of a scalar
// tail, which lets the compiler use vector instructions at every optimisation level it
// vectorises at.
void AddRow(const std::uint8_t* row, int width, std::uint16_t* sums) {
    int x = 0;
    for (; x + kLanes <= width; x += kLanes)
        for (int k = 0; k < kLanes; ++k)
            sums[x + k] = static_cast<std::uint16_t>(sums[x + k] + row[x + k]);
    for (; x < width; ++x)
        sums[x] = static_cast<std::uint16_t>(sums[x] + row[x]);
}

// Rounded means of sums of `count` samples: total / count as a multiplication, exact for the
// sums of at most 256 bytes that blocks hold.
class TMean {
public:
    explicit TMean(std::uint32_t count)
        : FHalf(count / 2), FReciprocal(((std::uint64_t{1} << kBits) + count - 1) / count) {}
    std::uint8_t operator()(std::uint32_t total) const {
        return static_cast<std::uint8_t>(((total + FHalf) * FReciprocal) >> kBits);
    }

private:
    static constexpr int kBits = 40;
    std::uint32_t FHalf;
    std::uint64_t FReciprocal;
};

// Means of the blocks of `factor` column sums, each over `count` samples, into out.
template <int Factor>
void SumBlocks(const std::uint16_t* sums, int blocks, std::uint32_t count, std::uint8_t* out) {
    const TMean mean(count);
    for (int b = 0; b < blocks; ++b) {
        std::uint32_t total = 0;
        for (int k = 0; k < Factor; ++k)
            total += sums[b * Factor + k];
        out[b] = mean(total);
    }
}

void SumBlocks(int factor, const std::uint16_t* sums, int blocks, std::uint32_t count,
               std::uint8_t* out) {
    // The factors the picture's copies use, with the block's size known to the compiler.
    if (factor == 2)
        SumBlocks<2>(sums, blocks, count, out);
    else if (factor == 4)
        SumBlocks<4>(sums, blocks, count, out);
    else
        for (int b = 0; b < blocks; ++b, sums += factor) {
            std::uint32_t total = 0;
            for (int k = 0; k < factor; ++k)
                total += sums[k];
            out[b] = TMean(count)(total);
        }
}

// Reduces the first `rows` rows of a plane of the given width by factor into out.
void ReducePlane(const std::uint8_t* in, std::ptrdiff_t inStride, int width, int rows, int factor,
                 std::uint8_t* out, std::ptrdiff_t outStride) {
    const int wholeBlocks = width / factor;
    const int lastColumns = width - wholeBlocks * factor;
    const int outRows = (rows + factor - 1) / factor;
    // Column sums of up to 255 rows of bytes fit 16 bits.
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(width));
    for (int oy = 0; oy < outRows; ++oy, out += outStride) {
        const int top = oy * factor;
        const int blockRows = std::min(factor, rows - top);
        std::fill(sums.begin(), sums.end(), std::uint16_t{0});
        for (int y = top; y < top + blockRows; ++y)
            AddRow(in + y * inStride, width, sums.data());
        const auto count = static_cast<std::uint32_t>(factor * blockRows);
        SumBlocks(factor, sums.data(), wholeBlocks, count, out);
        if (lastColumns > 0)
            SumBlocks(lastColumns, sums.data() + wholeBlocks * factor, 1,
                      static_cast<std::uint32_t>(lastColumns * blockRows), out + wholeBlocks);
    }
}

} // namespace

TPlanes ReducePlanes(const TPlanes& planes, int factor) {
    TPlanes reduced =
        AllocatePlanes((planes.Width + factor - 1) / factor, (planes.Height + factor - 1) / factor,
                       planes.HFactor, planes.VFactor);
    reduced.DecodedRows = (planes.DecodedRows + factor - 1) / factor;
    ReducePlane(planes.Plane[0], planes.Stride[0], planes.Width, planes.DecodedRows, factor,
                reduced.Plane[0], reduced.Stride[0]);
    if (!planes.Gray())
        for (int c = 1; c < 3; ++c)
            ReducePlane(planes.Plane[c], planes.Stride[c], planes.ChromaWidth(),
                        planes.DecodedChromaRows(), factor, reduced.Plane[c], reduced.Stride[c]);
    return reduced;
}

} // namespace imaging
