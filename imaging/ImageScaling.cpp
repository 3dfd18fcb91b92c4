#include "imaging/ImageScaling.h"

#include "imaging/OutOfMemory.h"

#include <cstdint>
#include <vector>

namespace imaging {

QImage ReduceImage(const QImage& image, const QRect& part, int fx, int fy) {
    const int outWidth = (part.width() + fx - 1) / fx;
    const int outHeight = (part.height() + fy - 1) / fy;
    QImage out(outWidth, outHeight, image.format());
    if (out.isNull())
        return out;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(outWidth) * 4);
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        const int rowStart = part.top() + oy * fy;
        const int rows = std::min(fy, part.bottom() + 1 - rowStart);
        for (int y = rowStart; y < rowStart + rows; ++y) {
            const uchar* in = image.constScanLine(y) + static_cast<std::ptrdiff_t>(part.left()) * 4;
            for (int x = 0; x < part.width(); ++x, in += 4) {
                std::uint32_t* sum = &sums[static_cast<std::size_t>(x / fx) * 4];
                sum[0] += in[0];
                sum[1] += in[1];
                sum[2] += in[2];
                sum[3] += in[3];
            }
        }
        uchar* o = out.scanLine(oy);
        for (int ox = 0; ox < outWidth; ++ox, o += 4) {
            const int columns = std::min(fx, part.width() - ox * fx);
            const std::uint32_t count = static_cast<std::uint32_t>(columns * rows);
            const std::uint32_t* sum = &sums[static_cast<std::size_t>(ox) * 4];
            for (int c = 0; c < 4; ++c)
                o[c] = static_cast<uchar>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

QImage ReducePart(const QImage& image, const QRect& part, int factor) {
    QImage reduced = TranslateBadAlloc(
        [&] { return factor == 1 ? image.copy(part) : ReduceImage(image, part, factor, factor); });
    if (reduced.isNull())
        throw EImageOutOfMemory();
    return reduced;
}

QImage ScaleImage(const QImage& image, const QRect& part, const QSize& target) {
    const int fx = std::max(1, part.width() / std::max(1, target.width()));
    const int fy = std::max(1, part.height() / std::max(1, target.height()));
    QImage reduced = fx > 1 || fy > 1       ? ReduceImage(image, part, fx, fy)
                     : part == image.rect() ? image
                                            : image.copy(part);
    if (reduced.isNull() || reduced.size() == target)
        return reduced;
    return reduced.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace imaging
