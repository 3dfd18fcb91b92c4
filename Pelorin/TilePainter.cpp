#include "Pelorin/TilePainter.h"

namespace {

// Beyond this scale each image pixel is drawn as a sharp square.
constexpr double kLargestSmoothScale = 2;

// Draws the tile with the reduction's pixel 0, 0 at `at`, or what stands for it until it comes:
// the background, then the part of the nearest coarser tile kept, enlarged. Returns whether the
// tile itself was drawn.
bool DrawTile(QPainter& painter, const TTileKey& key, QPoint at, QColor background, int coarsest,
              TTileCache& cache) {
    const QRect target = TileRect(key).translated(at);
    if (const QImage* tile = cache.Find(key)) {
        if (tile->hasAlphaChannel())
            painter.fillRect(QRect(target.topLeft(), tile->size()), background);
        painter.drawImage(target.topLeft(), *tile);
        return true;
    }
    painter.fillRect(target, background);
    for (int factor = key.Factor * 2; factor <= coarsest; factor *= 2) {
        const TTileKey coarser = CoarserTile(key, factor);
        if (const QImage* tile = cache.Find(coarser)) {
            const int ratio = factor / key.Factor;
            const QRectF source(QPointF(TileRect(key).topLeft()) / ratio -
                                    QPointF(TileRect(coarser).topLeft()),
                                QSizeF(kTileSize, kTileSize) / ratio);
            painter.drawImage(QRectF(target), *tile, source);
            break;
        }
    }
    return false;
}

} // namespace

QImage TTilePainter::Mosaic(QSize size) {
    if (FBuffer.width() < size.width() || FBuffer.height() < size.height())
        FBuffer = QImage(size.expandedTo(FBuffer.size()), QImage::Format_RGB32);
    if (FBuffer.isNull())
        return {};
    return QImage(FBuffer.bits(), size.width(), size.height(), FBuffer.bytesPerLine(),
                  QImage::Format_RGB32);
}

std::vector<TTileKey> TTilePainter::Paint(QPainter& painter, const TTileLayout& layout,
                                          QColor background, int coarsest, TTileCache& cache) {
    std::vector<TTileKey> missing;
    if (layout.Tiles.empty())
        return missing;
    const auto draw = [&](QPainter& onto, QPoint at) {
        for (const TTileKey& key : layout.Tiles)
            if (!DrawTile(onto, key, at, background, coarsest, cache))
                missing.push_back(key);
    };
    if (layout.Unscaled()) {
        // Whole device pixels, so that every pixel drawn is the tile's own.
        draw(painter, layout.Origin.toPoint());
        return missing;
    }
    const QRect region = layout.Region;
    QImage mosaic = Mosaic(region.size());
    if (mosaic.isNull())
        return layout.Tiles; // without the memory, nothing is drawn this time
    {
        QPainter composer(&mosaic);
        composer.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(composer, -region.topLeft());
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, layout.Scale <= kLargestSmoothScale);
    painter.drawImage(QRectF(layout.Origin + QPointF(region.topLeft()) * layout.Scale,
                             QSizeF(region.size()) * layout.Scale),
                      mosaic);
    painter.restore();
    return missing;
}
