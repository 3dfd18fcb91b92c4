// Reduced copies hold the rounded mean of every block of samples, however the image's width,
// height and decoded rows cut the blocks.

#include "imaging/PlaneReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

using namespace imaging;

namespace {

struct Reduction {
    const char* Name;
    int Width, Height, HFactor, VFactor, DecodedRows, Factor;
};

// The rounded mean of the block of plane c whose top-left sample is (x, y), cut by the plane's
// samples across and rows down.
int BlockMean(const TPlanes& planes, int c, int x, int y, int factor, int width, int rows) {
    int total = 0;
    int count = 0;
    for (int yy = y; yy < std::min(y + factor, rows); ++yy)
        for (int xx = x; xx < std::min(x + factor, width); ++xx, ++count)
            total += planes.Plane[c][yy * planes.Stride[c] + xx];
    return (total + count / 2) / count;
}

class ReducePlanesTest : public testing::TestWithParam<Reduction> {};

TEST_P(ReducePlanesTest, EverySampleIsTheMeanOfItsBlock) {
    const Reduction& r = GetParam();
    TPlanes planes = AllocatePlanes(r.Width, r.Height, r.HFactor, r.VFactor);
    planes.DecodedRows = r.DecodedRows;
    std::mt19937 random(7);
    const std::size_t bytes = planes.Memory.get_deleter().Size;
    std::generate_n(planes.Memory.get(), bytes,
                    [&] { return static_cast<std::uint8_t>(random()); });

    const TPlanes reduced = ReducePlanes(planes, r.Factor);
    ASSERT_EQ(reduced.Width, (r.Width + r.Factor - 1) / r.Factor);
    ASSERT_EQ(reduced.DecodedRows, (r.DecodedRows + r.Factor - 1) / r.Factor);
    for (int c = 0; c < (planes.Gray() ? 1 : 3); ++c) {
        const int width = c == 0 ? planes.Width : planes.ChromaWidth();
        const int rows = c == 0 ? planes.DecodedRows : planes.DecodedChromaRows();
        const int reducedWidth = c == 0 ? reduced.Width : reduced.ChromaWidth();
        const int reducedRows = c == 0 ? reduced.DecodedRows : reduced.DecodedChromaRows();
        for (int y = 0; y < reducedRows; ++y)
            for (int x = 0; x < reducedWidth; ++x)
                ASSERT_EQ(reduced.Plane[c][y * reduced.Stride[c] + x],
                          BlockMean(planes, c, x * r.Factor, y * r.Factor, r.Factor, width, rows))
                    << "plane " << c << " at " << x << ", " << y;
    }
}

// Widths off the vector lanes and off the factor, cut-off blocks at the right and bottom, and
// factors whose blocks have more rows than are summed at once.
INSTANTIATE_TEST_SUITE_P(Shapes, ReducePlanesTest,
                         testing::Values(Reduction{"Gray37x23By2", 37, 23, 0, 0, 23, 2},
                                         Reduction{"Gray64x64By4", 64, 64, 0, 0, 64, 4},
                                         Reduction{"Yuv420_101x67By4", 101, 67, 2, 2, 67, 4},
                                         Reduction{"Yuv420Truncated", 203, 90, 2, 2, 41, 4},
                                         Reduction{"Yuv422_130x19By8", 130, 19, 2, 1, 19, 8},
                                         Reduction{"Yuv444_70x40By16", 70, 40, 1, 1, 35, 16}),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
