#pragma once
// Draws a picture view's layout from the tiles kept: pixel for pixel where it is unscaled, else
// put together in one image of the region and drawn scaled once (smooth up to twice the size,
// each pixel a sharp square beyond), so that scaling sees no seams between tiles. A tile not
// kept yet is drawn from the nearest coarser one kept, enlarged, else left the background.
// UI thread.

#include "Pelorin/PictureTiles.h"
#include "Pelorin/TileCache.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

class TTilePainter {
public:
    // Draws with painter in device pixels (clipped by the caller to the picture's extent);
    // coarsest is the coarsest reduction worth looking in. Returns the layout's tiles that were
    // not kept, in the layout's order.
    std::vector<TTileKey> Paint(QPainter& painter, const TTileLayout& layout, QColor background,
                                int coarsest, TTileCache& cache);

private:
    // An image of that size over memory kept from frame to frame: a new one would cost its
    // page faults every frame.
    QImage Mosaic(QSize size);

    QImage FBuffer;
};
