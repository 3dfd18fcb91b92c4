// How the picture view draws from its tiles: a tile not come yet is stood in for by a coarser
// one, enlarged, and replaced once it comes; the tiles kept stay within their budget but for
// those of the frame drawn.
#include "Pelorin/TilePainter.h"
#include "Pelorin/PictureTiles.h"
#include "Pelorin/TileCache.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <ostream>

namespace {

QImage Filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct StandInCase {
    const char* Name;
    double Zoom;
};

void PrintTo(const StandInCase& c, std::ostream* out) {
    *out << c.Name;
}

const StandInCase kStandInCases[] = {{"Unscaled", 1}, {"Scaled", 1.5}};

class PictureViewTilePainter : public testing::TestWithParam<StandInCase> {};

TEST_P(PictureViewTilePainter, StandsInWithACoarserTileUntilTheTileComes) {
    TViewGeometry geometry;
    geometry.Resize({200, 200});
    geometry.SetPicture({512, 512}, false);
    geometry.ZoomAbout(GetParam().Zoom, {100, 100});
    const TTileLayout layout = LayoutFor(geometry);
    ASSERT_FALSE(layout.Tiles.empty());
    TTileCache cache(std::size_t{16} << 20);
    TTilePainter tiles;
    QImage view = Filled({200, 200}, Qt::black);
    const auto paint = [&] {
        cache.NextFrame();
        QPainter painter(&view);
        return tiles.Paint(painter, layout, Qt::blue, OverviewFactor({512, 512}), cache);
    };

    cache.Insert({2, 0, 0}, Filled({256, 256}, Qt::green));
    EXPECT_EQ(paint(), layout.Tiles);
    EXPECT_EQ(view.pixelColor(100, 100), QColor(Qt::green));

    for (const TTileKey& key : layout.Tiles)
        cache.Insert(key, Filled({256, 256}, Qt::red));
    EXPECT_TRUE(paint().empty());
    EXPECT_EQ(view.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(view.pixelColor(0, 0), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureViewTilePainter, testing::ValuesIn(kStandInCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(PictureViewTileCache, DropsTheLeastRecentlyDrawnBeyondItsBudgetButNoneOfThisFrame) {
    const QImage tile = Filled({256, 256}, Qt::red);
    TTileCache cache(2 * static_cast<std::size_t>(tile.sizeInBytes()));
    const TTileKey a{1, 0, 0}, b{1, 1, 0}, c{1, 2, 0}, d{1, 3, 0}, e{1, 4, 0};
    cache.Insert(a, tile);
    cache.Insert(b, tile);
    cache.NextFrame();
    ASSERT_NE(cache.Find(a), nullptr);
    cache.Insert(c, tile);
    EXPECT_FALSE(cache.Contains(b));
    // The frame's own tiles stay, though they are over the budget.
    cache.Insert(d, tile);
    EXPECT_TRUE(cache.Contains(a) && cache.Contains(c) && cache.Contains(d));
    cache.NextFrame();
    cache.Insert(e, tile);
    EXPECT_TRUE(cache.Contains(d) && cache.Contains(e));
    EXPECT_FALSE(cache.Contains(a) || cache.Contains(c));
    EXPECT_EQ(cache.Bytes(), 2 * static_cast<std::size_t>(tile.sizeInBytes()));
}

} // namespace
