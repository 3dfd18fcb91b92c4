#pragma once
// Draws a picture view's layout from the tiles kept: pixel for pixel where it is unscaled, else
// put together in one image of the region (the mosaic) and drawn scaled once, smooth up to
// twice the size and each pixel a sharp square beyond (or each pixel the nearest one's in an
// interim frame), so that scaling sees no seams between tiles. The mosaic is kept from frame to
// frame: while the layout's region stays inside it, a frame only adds the tiles that have come
// since. A tile not kept yet is drawn from its stale predecessor (a refreshed picture's) or the
// nearest coarser one kept, enlarged, else left the background. UI thread.

#include "Pelorin/PictureTiles.h"
#include "Pelorin/TileCache.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>
#include <unordered_map>
#include <vector>

class TTilePainter {
public:
    // Draws with painter in device pixels (clipped by the caller to the picture's extent);
    // coarsest is the coarsest reduction worth looking in; an interim frame, drawn while the view
    // moves, is scaled fast rather than smooth. Returns the layout's tiles that were not kept, in
    // the layout's order.
    std::vector<TTileKey> Paint(QPainter& painter, const TTileLayout& layout, QColor background,
                                int coarsest, TTileCache& cache, bool interim = false);
    // Forgets the mosaic: another picture is shown.
    void Reset();
    // Keeps the mosaic as what stands in for the tiles of a refreshed picture until they come.
    void MakeStale();
    // The same for the tiles for which which(key) holds: that part of the picture changed.
    void MakeStale(const std::function<bool(const TTileKey&)>& which);

private:
    // What stands for a tile in the mosaic, lower is better: twice the factor of the tile drawn
    // there (the tile's own, or a coarser one's), one more when it is stale (of the picture
    // before a refresh), then the background, then nothing yet.
    static constexpr int kBackground = 1 << 30;
    static constexpr int kNothing = kBackground + 1;

    // Starts a mosaic of the region, with room for the largest; false when its memory cannot be
    // had.
    bool StartMosaic(int factor, const QRect& region, QSize largest);
    // The mosaic's part that holds the region (inside the mosaic's).
    QImage MosaicPart(const QRect& region) const;

    QImage FBuffer;     // kept, as new memory would cost its page faults
    QColor FBackground; // what the mosaic's background is
    int FFactor = 0;
    QRect FRegion;
    std::unordered_map<TTileKey, int> FDrawn; // what stands for each tile in the mosaic
};
