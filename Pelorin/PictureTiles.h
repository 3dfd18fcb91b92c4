#pragma once
// The tiles a picture view draws from: squares of the picture reduced by a power of two (see
// imaging::TDecodedPicture::ReducedPart), and which of them a view's geometry shows. Pure.

#include "Pelorin/ViewGeometry.h"

#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <functional>
#include <vector>

// Pixels of a reduction across and down a tile; those at the right and bottom edges are smaller.
inline constexpr int kTileSize = 256;

struct TTileKey {
    int Factor = 1; // image pixels per pixel of the reduction, across and down
    int Column = 0;
    int Row = 0;
    bool operator==(const TTileKey&) const = default;
};

template <> struct std::hash<TTileKey> {
    std::size_t operator()(const TTileKey& key) const noexcept {
        return std::hash<long long>()((static_cast<long long>(key.Factor) << 48) ^
                                      (static_cast<long long>(key.Column) << 24) ^ key.Row);
    }
};

// The tile's pixels in its reduction.
QRect TileRect(const TTileKey& key);
// The tile of the reduction by factor above, whose part holds the whole of this one; factor is
// a multiple of key's.
TTileKey CoarserTile(const TTileKey& key, int factor);

// The reduction by which the whole of a picture of that size is one tile.
int OverviewFactor(QSize picture);

// What a view draws: the pixels of one reduction of the picture, scaled.
struct TTileLayout {
    int Factor = 1;
    // Device pixels per pixel of the reduction: above 1/2, and 1 or more only when Factor is 1.
    double Scale = 1;
    // Where the reduction's top-left corner is drawn, in whole device pixels.
    QPointF Origin;
    // The reduction's pixels that the view shows, with one pixel more around them where it is
    // scaled (what smooth scaling samples), cut down to the reduction.
    QRect Region;
    // The tiles that hold the region, nearest the view's centre first.
    std::vector<TTileKey> Tiles;
    // The largest region of the view's layouts (see LargestRegion).
    QSize LargestRegion;

    // Whether the reduction is drawn pixel for pixel (Scale 1).
    bool Unscaled() const;
};

// The layout of a view's geometry; no tiles when it shows no picture.
TTileLayout LayoutFor(const TViewGeometry& geometry);

// The largest region any layout of a view of that size (device pixels) may have.
QSize LargestRegion(QSizeF view);

// The tiles of the same reduction in a ring of one tile around the layout's, the next that a
// pan shows.
std::vector<TTileKey> RingAround(const TTileLayout& layout, QSize picture);
