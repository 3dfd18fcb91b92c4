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

// A 512 x 512 picture in a 200 x 200 view, drawn from its tiles.
class PictureViewTilePainter : public testing::TestWithParam<StandInCase> {
protected:
    PictureViewTilePainter() {
        TViewGeometry geometry;
        geometry.Resize({200, 200});
        geometry.SetPicture({512, 512}, false);
        geometry.ZoomAbout(GetParam().Zoom, {100, 100});
        Layout = LayoutFor(geometry);
    }

    // Draws a frame; returns the tiles missing.
    std::vector<TTileKey> Paint() {
        Cache.NextFrame();
        QPainter painter(&View);
        return Tiles.Paint(painter, Layout, Qt::blue, OverviewFactor({512, 512}), Cache);
    }
    void InsertTiles(QColor colour) {
        for (const TTileKey& key : Layout.Tiles)
            Cache.Insert(key, Filled({256, 256}, colour));
    }

    TTileLayout Layout;
    TTileCache Cache{std::size_t{16} << 20};
    TTilePainter Tiles;
    QImage View = Filled({200, 200}, Qt::black);
};

TEST_P(PictureViewTilePainter, StandsInWithACoarserTileUntilTheTileComes) {
    ASSERT_FALSE(Layout.Tiles.empty());
    Cache.Insert({2, 0, 0}, Filled({256, 256}, Qt::green));
    EXPECT_EQ(Paint(), Layout.Tiles);
    EXPECT_EQ(View.pixelColor(100, 100), QColor(Qt::green));
    InsertTiles(Qt::red);
    EXPECT_TRUE(Paint().empty());
    EXPECT_EQ(View.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(View.pixelColor(0, 0), QColor(Qt::red));
}

// A refreshed picture is drawn as the one before it until its own tiles come, not blank.
TEST_P(PictureViewTilePainter, StandsInWithThePictureBeforeARefresh) {
    InsertTiles(Qt::red);
    Paint();
    Cache.MakeStale();
    Tiles.MakeStale();
    View.fill(Qt::black);
    EXPECT_EQ(Paint(), Layout.Tiles);
    EXPECT_EQ(View.pixelColor(100, 100), QColor(Qt::red));
    InsertTiles(Qt::green);
    EXPECT_TRUE(Paint().empty());
    EXPECT_EQ(View.pixelColor(100, 100), QColor(Qt::green));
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
