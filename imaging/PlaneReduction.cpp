#include "imaging/PlaneReduction.h"

#include "imaging/OutOfMemory.h"

#include <QImage>

#include <cstring>

#include <algorithm>
#include <utility>
#include <vector>

namespace imaging {

namespace {

constexpr int kLanes = 16;
// Copies smaller than this across or down are not worth keeping: drawing that small from the
// next larger copy reads little.
constexpr int kSmallestCopy = 64;

// Column sums of the rows from top, one for each Row, into sums. A row count known to the compiler
// keeps the partial sums in registers; whole groups of lanes keep the loop free of a scalar tail,
// which lets the compiler use vector instructions at every optimisation level it vectorises at.
template <std::size_t... Row>
void SumColumns(const std::uint8_t* __restrict top, std::ptrdiff_t stride, int width,
                std::uint16_t* __restrict sums, std::index_sequence<Row...>) {
    const auto column = [&](int x) {
        return static_cast<std::uint16_t>((0U + ... + top[std::ptrdiff_t{Row} * stride + x]));
    };
    int x = 0;
    for (; x + kLanes <= width; x += kLanes)
        for (int k = 0; k < kLanes; ++k)
            sums[x + k] = column(x + k);
    for (; x < width; ++x)
        sums[x] = column(x);
}

void AddRow(const std::uint8_t* __restrict row, int width, std::uint16_t* __restrict sums) {
    int x = 0;
    for (; x + kLanes <= width; x += kLanes)
        for (int k = 0; k < kLanes; ++k)
            sums[x + k] = static_cast<std::uint16_t>(sums[x + k] + row[x + k]);
    for (; x < width; ++x)
        sums[x] = static_cast<std::uint16_t>(sums[x] + row[x]);
}

// Column sums of `rows` rows from top into sums. Sums of up to 255 rows of bytes fit 16 bits.
void SumColumns(const std::uint8_t* top, std::ptrdiff_t stride, int rows, int width,
                std::uint16_t* sums) {
    // The picture's copies reduce by 4 and 2; a block cut off by the image's edge has fewer rows.
    switch (std::min(rows, 4)) {
    case 1:
        SumColumns(top, stride, width, sums, std::make_index_sequence<1>());
        break;
    case 2:
        SumColumns(top, stride, width, sums, std::make_index_sequence<2>());
        break;
    case 3:
        SumColumns(top, stride, width, sums, std::make_index_sequence<3>());
        break;
    default:
        SumColumns(top, stride, width, sums, std::make_index_sequence<4>());
    }
    for (int r = 4; r < rows; ++r)
        AddRow(top + r * stride, width, sums);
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

void AddPairs(const std::uint16_t* __restrict from, int pairs, std::uint16_t* __restrict to) {
    int i = 0;
    for (; i + kLanes <= pairs; i += kLanes, from += 2 * kLanes, to += kLanes)
        for (int k = 0; k < kLanes; ++k)
            to[k] = static_cast<std::uint16_t>(from[2 * k] + from[2 * k + 1]);
    for (; i < pairs; ++i, from += 2, ++to)
        *to = static_cast<std::uint16_t>(from[0] + from[1]);
}

// Rounded means of blocks of 2^Shift samples from two sums each: a count that is a power of two
// makes the mean a shift, and pairs of neighbours are what the compiler vectorises.
template <int Shift>
void MeanOfPairs(const std::uint16_t* __restrict sums, int blocks, std::uint8_t* __restrict out) {
    const auto mean = [](const std::uint16_t* pair) {
        return static_cast<std::uint8_t>((pair[0] + pair[1] + (1 << (Shift - 1))) >> Shift);
    };
    int b = 0;
    for (; b + kLanes <= blocks; b += kLanes, sums += 2 * kLanes, out += kLanes)
        for (int k = 0; k < kLanes; ++k)
            out[k] = mean(sums + 2 * k);
    for (; b < blocks; ++b, sums += 2, ++out)
        *out = mean(sums);
}

// Means of the blocks of `factor` column sums, each over `count` samples, into out; pairs is room
// for blocks * factor / 2 sums.
void SumBlocks(int factor, const std::uint16_t* sums, int blocks, std::uint32_t count,
               std::uint16_t* pairs, std::uint8_t* out) {
    // The whole blocks of the picture's copies, 2 x 2 and 4 x 4, by vector code.
    if (factor == 2 && count == 4)
        return MeanOfPairs<2>(sums, blocks, out);
    if (factor == 4 && count == 16) {
        AddPairs(sums, 2 * blocks, pairs);
        return MeanOfPairs<4>(pairs, blocks, out);
    }
    const TMean mean(count);
    for (int b = 0; b < blocks; ++b, sums += factor) {
        std::uint32_t total = 0;
        for (int k = 0; k < factor; ++k)
            total += sums[k];
        out[b] = mean(total);
    }
}

// Reduces the first `rows` rows of a plane of the given width by factor into out.
void ReducePlane(const std::uint8_t* in, std::ptrdiff_t inStride, int width, int rows, int factor,
                 std::uint8_t* out, std::ptrdiff_t outStride) {
    const int wholeBlocks = width / factor;
    const int lastColumns = width - wholeBlocks * factor;
    const int outRows = (rows + factor - 1) / factor;
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(width));
    std::vector<std::uint16_t> pairs(static_cast<std::size_t>(width / 2));
    for (int oy = 0; oy < outRows; ++oy, out += outStride) {
        const int top = oy * factor;
        const int blockRows = std::min(factor, rows - top);
        SumColumns(in + top * inStride, inStride, blockRows, width, sums.data());
        const auto count = static_cast<std::uint32_t>(factor * blockRows);
        SumBlocks(factor, sums.data(), wholeBlocks, count, pairs.data(), out);
        if (lastColumns > 0)
            SumBlocks(lastColumns, sums.data() + wholeBlocks * factor, 1,
                      static_cast<std::uint32_t>(lastColumns * blockRows), pairs.data(),
                      out + wholeBlocks);
    }
}

} // namespace

TPlanes ReducePlanes(const TPlanes& planes, int factor) {
    TPlanes reduced =
        AllocatePlanes((planes.Width + factor - 1) / factor, (planes.Height + factor - 1) / factor,
                       planes.HFactor, planes.VFactor);
    reduced.DecodedRows = (planes.DecodedRows + factor - 1) / factor;
    for (int c = 0; c < (planes.Gray() ? 1 : 3); ++c)
        ReducePlaneRows(planes, c, 0, PlaneRows(planes, c), factor, reduced, 0);
    return reduced;
}

int PlaneRows(const TPlanes& planes, int c) {
    return c == 0 ? planes.DecodedRows : planes.DecodedChromaRows();
}

void ReducePlaneRows(const TPlanes& planes, int c, int from, int rows, int factor, TPlanes& reduced,
                     int to) {
    ReducePlane(planes.Plane[c] + static_cast<std::ptrdiff_t>(from) * planes.Stride[c],
                planes.Stride[c], c == 0 ? planes.Width : planes.ChromaWidth(), rows, factor,
                reduced.Plane[c] + static_cast<std::ptrdiff_t>(to) * reduced.Stride[c],
                reduced.Stride[c]);
}

std::vector<int> ReductionSteps(int width, int height) {
    std::vector<int> steps;
    // The first copy is a quarter across: drawing at half size or more reads the image itself.
    for (int step = 4; width / step >= kSmallestCopy && height / step >= kSmallestCopy; step = 2) {
        steps.push_back(step);
        width = (width + step - 1) / step;
        height = (height + step - 1) / step;
    }
    return steps;
}

TPlanes ScalePlanes(const TPlanes& planes, int width, int height) {
    TPlanes scaled = AllocatePlanes(width, height, planes.HFactor, planes.VFactor);
    scaled.DecodedRows = static_cast<int>(
        (std::int64_t{planes.DecodedRows} * height + planes.Height - 1) / planes.Height);
    for (int c = 0; c < (planes.Gray() ? 1 : 3); ++c) {
        const int fromWidth = c ? planes.ChromaWidth() : planes.Width;
        const int fromRows = c ? planes.DecodedChromaRows() : planes.DecodedRows;
        const int toWidth = c ? scaled.ChromaWidth() : width;
        const int toRows = c ? scaled.DecodedChromaRows() : scaled.DecodedRows;
        const QImage from(planes.Plane[c], fromWidth, fromRows, planes.Stride[c],
                          QImage::Format_Grayscale8);
        const QImage to =
            from.scaled(toWidth, toRows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_Grayscale8);
        if (to.isNull())
            throw EImageOutOfMemory();
        for (int y = 0; y < toRows; ++y)
            std::memcpy(scaled.Plane[c] + std::ptrdiff_t{y} * scaled.Stride[c], to.constScanLine(y),
                        static_cast<std::size_t>(toWidth));
    }
    return scaled;
}

} // namespace imaging
