#include "Pelorin/TilePainter.h"

namespace {

// Beyond this scale each image pixel is drawn as a sharp square.
constexpr double kLargestSmoothScale = 2;

// What stands in for a tile that has not come: its stale predecessor, else the nearest coarser
// tile kept; none when Image is null.
struct TStandIn {
    const QImage* Image = nullptr;
    int Factor = 0; // the stand-in's reduction
    QPoint Origin;  // its top-left pixel, in its reduction
    int Rank = 0;   // see TTilePainter
};

int RankOf(int factor) {
    return 2 * factor;
}

TStandIn StandInFor(const TTileKey& key, int coarsest, TTileCache& cache) {
    if (const QImage* stale = cache.FindStale(key))
        return {stale, key.Factor, TileRect(key).topLeft(), RankOf(key.Factor) + 1};
    for (int factor = key.Factor * 2; factor <= coarsest; factor *= 2) {
        const TTileKey coarser = CoarserTile(key, factor);
        if (const QImage* tile = cache.Find(coarser))
            return {tile, factor, TileRect(coarser).topLeft(), RankOf(factor)};
    }
    return {};
}

// Draws the stand-in's part that holds the tile into target, enlarged as the painter scales
// (fast, not well), on the background where the picture is transparent or there is no
// stand-in. A stand-in covers all of target that lies in the picture.
void DrawStandIn(QPainter& painter, const TTileKey& key, const TStandIn& standIn,
                 const QRect& target, QColor background) {
    if (!standIn.Image || standIn.Image->hasAlphaChannel())
        painter.fillRect(target, background);
    if (!standIn.Image)
        return;
    const int ratio = standIn.Factor / key.Factor;
    const QRectF source(QPointF(TileRect(key).topLeft()) / ratio - QPointF(standIn.Origin),
                        QSizeF(kTileSize, kTileSize) / ratio);
    painter.drawImage(QRectF(target), *standIn.Image, source);
}

void DrawTile(QPainter& painter, const QImage& tile, QPoint at, QColor background) {
    if (tile.hasAlphaChannel())
        painter.fillRect(QRect(at, tile.size()), background);
    painter.drawImage(at, tile);
}

// Draws the image scaled with its top-left corner at at: smooth, or each pixel the nearest
// image pixel's. The nearest is drawn as a fill with the image as its texture: the same pixels
// as drawImage gives, but Qt's raster engine spreads a fill over its threads and a scaled
// drawImage not, which makes it about twice as fast.
void DrawScaled(QPainter& painter, const QImage& image, QPointF at, double scale, bool smooth) {
    painter.save();
    if (smooth) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(at, QSizeF(image.size()) * scale), image);
    } else {
        painter.translate(at);
        painter.scale(scale, scale);
        painter.fillRect(image.rect(), QBrush(image));
    }
    painter.restore();
}

} // namespace

void TTilePainter::Reset() {
    FFactor = 0;
    FRegion = {};
    FDrawn.clear();
}

void TTilePainter::MakeStale() {
    for (auto& [key, rank] : FDrawn)
        rank |= 1;
}

void TTilePainter::MakeStale(const std::function<bool(const TTileKey&)>& which) {
    for (auto& [key, rank] : FDrawn)
        if (which(key))
            rank |= 1;
}

bool TTilePainter::StartMosaic(int factor, const QRect& region, QSize largest) {
    Reset();
    if (FBuffer.width() < region.width() || FBuffer.height() < region.height()) {
        // Room for every region of the view at once: growing step by step would cost the page
        // faults of each step in the frames of a zoom. A first buffer of the fitted region's size
        // would spare a fitted view some 6 MB, but the frame that outgrows it takes some 16 ms.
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
                                          QColor background, int coarsest, TTileCache& cache,
                                          bool interim) {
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
            DrawStandIn(painter, key, StandInFor(key, coarsest, cache), target, background);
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
            if (drawn == RankOf(key.Factor))
                continue;
            const QRect target = TileRect(key).translated(at);
            if (tile) {
                DrawTile(composer, *tile, target.topLeft(), background);
                drawn = RankOf(key.Factor);
                continue;
            }
            missing.push_back(key);
            const TStandIn standIn = StandInFor(key, coarsest, cache);
            const int rank = standIn.Image ? standIn.Rank : kBackground;
            if (rank >= drawn)
                continue;
            DrawStandIn(composer, key, standIn, target, background);
            drawn = rank;
        }
    }
    const QRect region = layout.Region;
    DrawScaled(painter, MosaicPart(region),
               layout.Origin + QPointF(region.topLeft()) * layout.Scale, layout.Scale,
               !interim && layout.Scale <= kLargestSmoothScale);
    return missing;
}
