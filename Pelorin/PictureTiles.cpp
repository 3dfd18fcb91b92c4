#include "Pelorin/PictureTiles.h"

#include "imaging/PictureService.h"

#include <algorithm>
#include <cmath>

namespace {

// Zoom steps are products of irrational factors: a scale this near 1 is 1.
constexpr double kTolerance = 1e-9;
// The coarsest reduction considered; far beyond any picture's size.
constexpr int kLargestFactor = 1 << 24;

// The range of tiles, inclusive, that holds a region of a reduction.
struct TTileRange {
    int FirstColumn, LastColumn, FirstRow, LastRow;
};

TTileRange RangeOf(const QRect& region) {
    return {region.left() / kTileSize, region.right() / kTileSize, region.top() / kTileSize,
            region.bottom() / kTileSize};
}

} // namespace

QRect TileRect(const TTileKey& key) {
    return {key.Column * kTileSize, key.Row * kTileSize, kTileSize, kTileSize};
}

TTileKey CoarserTile(const TTileKey& key, int factor) {
    const int ratio = factor / key.Factor;
    return {factor, key.Column / ratio, key.Row / ratio};
}

int OverviewFactor(QSize picture) {
    int factor = 1;
    for (QSize size = picture;
         (size.width() > kTileSize || size.height() > kTileSize) && factor < kLargestFactor;
         size = imaging::ReducedSize(picture, factor))
        factor *= 2;
    return factor;
}

bool TTileLayout::Unscaled() const {
    return std::abs(Scale - 1) < kTolerance;
}

TTileLayout LayoutFor(const TViewGeometry& geometry) {
    TTileLayout layout;
    const QSize picture = geometry.Picture();
    const QSizeF view = geometry.View();
    if (picture.isEmpty() || view.isEmpty())
        return layout;
    // The finest reduction that is not enlarged when shrinking: scaled down by no more than
    // half, which smooth scaling averages as a mean of the pixels covered.
    const double zoom = geometry.Zoom();
    while (layout.Factor * 2 * zoom <= 1 + kTolerance && layout.Factor < kLargestFactor)
        layout.Factor *= 2;
    layout.Scale = zoom * layout.Factor;
    layout.LargestRegion = LargestRegion(view);
    layout.Origin = geometry.Origin();
    const double scale = layout.Scale;
    const QRectF seen((QPointF() - layout.Origin) / scale,
                      (QPointF(view.width(), view.height()) - layout.Origin) / scale);
    const int margin = layout.Unscaled() ? 0 : 1;
    layout.Region = seen.toAlignedRect().adjusted(-margin, -margin, margin, margin) &
                    QRect(QPoint(), imaging::ReducedSize(picture, layout.Factor));
    if (layout.Region.isEmpty())
        return layout;
    const TTileRange range = RangeOf(layout.Region);
    for (int row = range.FirstRow; row <= range.LastRow; ++row)
        for (int column = range.FirstColumn; column <= range.LastColumn; ++column)
            layout.Tiles.push_back({layout.Factor, column, row});
    const QPointF centre = (QPointF(view.width() / 2, view.height() / 2) - layout.Origin) / scale;
    const auto distance = [&](const TTileKey& key) {
        const QPointF offset = QRectF(TileRect(key)).center() - centre;
        return QPointF::dotProduct(offset, offset);
    };
    std::stable_sort(
        layout.Tiles.begin(), layout.Tiles.end(),
        [&](const TTileKey& a, const TTileKey& b) { return distance(a) < distance(b); });
    return layout;
}

QSize LargestRegion(QSizeF view) {
    // Shrunk by no more than half, aligned outward, and a pixel of margin on each side.
    return {static_cast<int>(std::ceil(2 * view.width())) + 3,
            static_cast<int>(std::ceil(2 * view.height())) + 3};
}

std::vector<TTileKey> RingAround(const TTileLayout& layout, QSize picture) {
    std::vector<TTileKey> ring;
    if (layout.Region.isEmpty())
        return ring;
    const TTileRange inner = RangeOf(layout.Region);
    const TTileRange all = RangeOf(QRect(QPoint(), imaging::ReducedSize(picture, layout.Factor)));
    for (int row = std::max(inner.FirstRow - 1, 0); row <= std::min(inner.LastRow + 1, all.LastRow);
         ++row)
        for (int column = std::max(inner.FirstColumn - 1, 0);
             column <= std::min(inner.LastColumn + 1, all.LastColumn); ++column)
            if (row < inner.FirstRow || row > inner.LastRow || column < inner.FirstColumn ||
                column > inner.LastColumn)
                ring.push_back({layout.Factor, column, row});
    return ring;
}
