#include "Pelorin/TilePainter.h"

namespace {

// Beyond this scale each image pixel is drawn as a sharp square.
constexpr double kLargestSmoothScale = 2;

// The factor of the nearest coarser tile kept that holds the tile, 0 for none.
int NearestCoarser(const TTileKey& key, int coarsest, TTileCache& cache) {
    for (int factor = key.Factor * 2; factor <= coarsest; factor *= 2)
        if (cache.Find(CoarserTile(key, factor)))
            return factor;
    return 0;
}

// Draws what stands for a tile into target: the part of the coarser tile of that factor (0 for
// none) that holds it, enlarged as the painter scales (fast, not well), on the background where
// the picture is transparent or there is no such tile. The coarser tile covers all of target
// that lies in the picture.
void DrawStandIn(QPainter& painter, const TTileKey& key, int factor, const QRect& target,
                 QColor background, TTileCache& cache) {
    if (!factor)
        return painter.fillRect(target, background);
    const TTileKey coarser = CoarserTile(key, factor);
    const QImage& tile = *cache.Find(coarser);
    if (tile.hasAlphaChannel())
        painter.fillRect(target, background);
    const int ratio = factor / key.Factor;
    const QRectF source(QPointF(TileRect(key).topLeft()) / ratio -
                            QPointF(TileRect(coarser).topLeft()),
                        QSizeF(kTileSize, kTileSize) / ratio);
    painter.drawImage(QRectF(target), tile, source);
}

void DrawTile(QPainter& painter, const QImage& tile, QPoint at, QColor background) {
    if (tile.hasAlphaChannel())
        painter.fillRect(QRect(at, tile.size()), background);
    painter.drawImage(at, tile);
}

} // namespace

void TTilePainter::Reset() {
    FFactor = 0;
    FRegion = {};
    FDrawn.clear();
}

bool TTilePainter::StartMosaic(int factor, const QRect& region, QSize largest) {
    Reset();
    if (FBuffer.width() < region.width() || FBuffer.height() < region.height()) {
        // Room for every region of the view at once: growing step by step would cost the page
        // faults of each step in the frames of a zoom.
        const QSize size = largest.expandedTo(region.size());
        FBuffer = QImage(); // the old buffer's memory goes before the new one is taken
        FBuffer = QImage(size, QImage::Format_RGB32);
        if (FBuffer.isNull())
            return false;
    }
    FFactor = factor;
    FRegion = region;
    return true;
}

QImage TTilePainter::MosaicPart(const QRect& region) const {
    const QPoint offset = region.topLeft() - FRegion.topLeft();
    const uchar* first = FBuffer.constBits() + offset.y() * FBuffer.bytesPerLine() + offset.x() * 4;
    return QImage(first, region.width(), region.height(), FBuffer.bytesPerLine(),
                  QImage::Format_RGB32);
}

std::vector<TTileKey> TTilePainter::Paint(QPainter& painter, const TTileLayout& layout,
                                          QColor background, int coarsest, TTileCache& cache) {
    std::vector<TTileKey> missing;
    if (layout.Tiles.empty())
        return missing;
    if (layout.Unscaled()) {
        // Whole device pixels, so that every pixel drawn is the tile's own.
        const QPoint at = layout.Origin.toPoint();
        for (const TTileKey& key : layout.Tiles) {
            const QRect target = TileRect(key).translated(at);
            if (const QImage* tile = cache.Find(key)) {
                DrawTile(painter, *tile, target.topLeft(), background);
                continue;
            }
            missing.push_back(key);
            DrawStandIn(painter, key, NearestCoarser(key, coarsest, cache), target, background,
                        cache);
        }
        return missing;
    }

    if (background != FBackground) {
        Reset();
        FBackground = background;
    }
    const bool kept = FFactor == layout.Factor && FRegion.contains(layout.Region);
    if (!kept && !StartMosaic(layout.Factor, layout.Region, layout.LargestRegion))
        return layout.Tiles; // without the memory, nothing is drawn this time
    {
        QImage mosaic(FBuffer.bits(), FRegion.width(), FRegion.height(), FBuffer.bytesPerLine(),
                      QImage::Format_RGB32);
        QPainter composer(&mosaic);
        const QPoint at = -FRegion.topLeft();
        for (const TTileKey& key : layout.Tiles) {
            int& drawn = FDrawn.try_emplace(key, kNothing).first->second;
            const QImage* tile = cache.Find(key);
            if (drawn == key.Factor)
                continue;
            const QRect target = TileRect(key).translated(at);
            if (tile) {
                DrawTile(composer, *tile, target.topLeft(), background);
                drawn = key.Factor;
                continue;
            }
            missing.push_back(key);
            const int factor = NearestCoarser(key, coarsest, cache);
            const int standIn = factor ? factor : kBackground;
            if (standIn >= drawn)
                continue;
            DrawStandIn(composer, key, factor, target, background, cache);
            drawn = standIn;
        }
    }
    const QRect region = layout.Region;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, layout.Scale <= kLargestSmoothScale);
    painter.drawImage(QRectF(layout.Origin + QPointF(region.topLeft()) * layout.Scale,
                             QSizeF(region.size()) * layout.Scale),
                      MosaicPart(region));
    painter.restore();
    return missing;
}
