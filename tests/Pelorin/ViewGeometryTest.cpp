// The picture view's geometry: fit, zoom about a point, pan limits, on resize and on a new
// picture, each a row of one table; and the tiles that a geometry draws from.
#include "Pelorin/ViewGeometry.h"
#include "Pelorin/PictureTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace {

struct GeometryCase {
    const char* Name;
    QSize Picture;
    QSizeF View;
    // What happens after the picture has been shown fitted.
    std::function<void(TViewGeometry&)> Act;
    double Zoom;
    QPointF Centre;
    bool Fitted;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.Name;
}

const auto kNothing = [](TViewGeometry&) {};
const QSize kSquare(1000, 1000);
const QSizeF kView(100, 100);

const GeometryCase kGeometryCases[] = {
    {"FitsAWidePicture", {400, 200}, kView, kNothing, 0.25, {200, 100}, true},
    {"FitsATallPicture", {200, 400}, {300, 100}, kNothing, 0.25, {100, 200}, true},
    {"FitEnlargesASmallPicture", {50, 25}, {200, 200}, kNothing, 4, {25, 12.5}, true},
    {"FitBeyondTheLargestZoom", {2, 1}, {200, 200}, kNothing, 100, {1, 0.5}, true},
    {"NoPictureIsFittedAtOne", {0, 0}, kView, kNothing, 1, {0, 0}, true},
    {"NoViewYet", kSquare, {}, kNothing, 1, {500, 500}, true},
    // Fitted at 0.1 with the origin at 0, 0: the image point under (30, 70) is (300, 700), and
    // at zoom 2 it stays there with the centre 10 image pixels right and up of it.
    {"ZoomAboutAPointKeepsIt",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(2, {30, 70});
     },
     2,
     {310, 690},
     false},
    {"ZoomStopsAtTheLargest",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(100, {50, 50});
     },
     32,
     {500, 500},
     false},
    {"ZoomStopsAtOneSixteenth",
     kSquare,
     {1000, 1000},
     [](TViewGeometry& g) {
         g.ZoomAbout(0.01, {500, 500});
     },
     1.0 / 16,
     {500, 500},
     false},
    {"ZoomStopsAtFitWhenThatIsSmaller",
     {100000, 100},
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(1e-5, {50, 50});
     },
     0.001,
     {50000, 50},
     false},
    // Zooming out about the far corner with the picture's corner in the near one would leave a
    // gap there: the picture stays against the edges.
    {"ZoomOutNearAnEdgeLeavesNoGap",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(1, {50, 50});
         g.SetCentre({50, 50});
         g.ZoomAbout(0.5, {100, 100});
     },
     0.5,
     {100, 100},
     false},
    {"PanStopsAtTheEdge",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(1, {50, 50});
         g.SetCentre({60, 940});
         g.PanBy({30, -30});
     },
     1,
     {50, 950},
     false},
    {"PanMovesWithinTheLimits",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(2, {50, 50});
         g.PanBy({-40, 20});
     },
     2,
     {520, 490},
     false},
    // At 0.4 the picture is 160 x 80 in a 100 x 100 view: it pans across, and is centred down.
    {"CentredOnTheSideWhereItIsSmaller",
     {400, 200},
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(0.4, {50, 50});
         g.SetCentre({0, 0});
     },
     0.4,
     {125, 100},
     false},
    {"PanThatMovesNothingStaysFitted",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.PanBy({10, -10});
     },
     0.1,
     {500, 500},
     true},
    {"ResizeRefitsAFittedPicture",
     {400, 200},
     kView,
     [](TViewGeometry& g) {
         g.Resize({200, 300});
     },
     0.5,
     {200, 100},
     true},
    {"ResizeKeepsZoomAndCentre",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(1, {50, 50});
         g.SetCentre({300, 300});
         g.Resize({200, 150});
     },
     1,
     {300, 300},
     false},
    {"ResizeKeepsThePictureAgainstTheEdge",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(1, {50, 50});
         g.SetCentre({950, 950});
         g.Resize({300, 200});
     },
     1,
     {850, 900},
     false},
    {"ResizeRaisesTheZoomToANewFit",
     {100000, 100},
     {100, 100},
     [](TViewGeometry& g) {
         g.ZoomAbout(0.001, {50, 50});
         g.Resize({1000, 10});
     },
     0.01,
     {50000, 50},
     false},
    {"RefreshKeepsZoomAndCentre",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(2, {30, 70});
         g.SetPicture(kSquare, true);
     },
     2,
     {310, 690},
     false},
    {"RefreshOfAFittedPictureStaysFitted",
     kSquare,
     {200, 100},
     [](TViewGeometry& g) { g.SetPicture(kSquare, true); },
     0.1,
     {500, 500},
     true},
    {"AnotherSizeIsFitted",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(2, {30, 70});
         g.SetPicture({800, 400}, true);
     },
     0.125,
     {400, 200},
     true},
    {"AnotherLocationIsFitted",
     kSquare,
     kView,
     [](TViewGeometry& g) {
         g.ZoomAbout(2, {30, 70});
         g.SetPicture(kSquare, false);
     },
     0.1,
     {500, 500},
     true},
};

class PictureViewGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(PictureViewGeometry, GivesZoomCentreAndFit) {
    const GeometryCase& c = GetParam();
    TViewGeometry geometry;
    geometry.Resize(c.View);
    geometry.SetPicture(c.Picture, false);
    c.Act(geometry);
    EXPECT_DOUBLE_EQ(geometry.Zoom(), c.Zoom);
    EXPECT_NEAR(geometry.Centre().x(), c.Centre.x(), 1e-9);
    EXPECT_NEAR(geometry.Centre().y(), c.Centre.y(), 1e-9);
    EXPECT_EQ(geometry.Fitted(), c.Fitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureViewGeometry, testing::ValuesIn(kGeometryCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Fitted, the picture touches two opposite sides of the view and is centred between the others.
TEST(PictureViewGeometryFit, TouchesTwoSidesAndIsCentred) {
    TViewGeometry geometry;
    geometry.Resize({301, 200});
    geometry.SetPicture({400, 100}, false);
    const QRectF extent = geometry.Extent();
    EXPECT_DOUBLE_EQ(extent.left(), 0);
    EXPECT_NEAR(extent.right(), 301, 1e-9);
    EXPECT_NEAR(extent.top() + extent.bottom(), 200, 1);
}

// Along a sweep of zooms about one point, each step keeps the image point drawn under it within
// a device pixel of it; at the aligned zooms among them the origin is a whole device pixel.
TEST(PictureViewGeometryZoom, PointUnderTheCursorStaysWithinADevicePixel) {
    TViewGeometry geometry;
    geometry.Resize({1920, 1080});
    geometry.SetPicture({10848, 10848}, false);
    // From where the picture is larger than the view both ways, so no limit holds it back.
    geometry.ZoomAbout(0.2, {960, 540});
    const QPointF cursor(1234.5, 321.25);
    for (double zoom = 0.2; zoom < 8; zoom *= std::pow(2, 0.125)) {
        const QPointF under = geometry.ImagePoint(cursor);
        geometry.ZoomAbout(zoom, cursor);
        const QPointF drawnAt = geometry.ViewPoint(under);
        EXPECT_LT(std::abs(drawnAt.x() - cursor.x()), 1) << zoom;
        EXPECT_LT(std::abs(drawnAt.y() - cursor.y()), 1) << zoom;
        if (geometry.Aligned()) {
            EXPECT_EQ(geometry.Origin(), geometry.Origin().toPoint()) << zoom;
        }
    }
}

struct LayoutCase {
    const char* Name;
    double Zoom;
    int Factor;
    double Scale;
    bool Unscaled;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.Name;
}

// The finest reduction that is shrunk by no more than half.
const LayoutCase kLayoutCases[] = {
    {"ActualSize", 1, 1, 1, true},
    {"Enlarged", 3, 1, 3, false},
    {"SlightlyShrunk", 0.6, 1, 0.6, false},
    {"Half", 0.5, 2, 1, true},
    {"HalfBySteps", std::pow(std::sqrt(2.0), -2), 2, 1, true},
    {"ThreeTenths", 0.3, 2, 0.6, false},
    {"AnEighth", 0.125, 8, 1, true},
    {"OneSixteenthAndABit", 0.07, 8, 0.56, false},
};

class PictureViewTiles : public testing::TestWithParam<LayoutCase> {};

TEST_P(PictureViewTiles, ComeFromTheReductionThatIsNotEnlarged) {
    const LayoutCase& c = GetParam();
    TViewGeometry geometry;
    geometry.Resize({640, 480});
    geometry.SetPicture({10848, 10848}, false);
    geometry.ZoomAbout(c.Zoom, {320, 240});
    const TTileLayout layout = LayoutFor(geometry);
    EXPECT_EQ(layout.Factor, c.Factor);
    EXPECT_NEAR(layout.Scale, c.Scale, 1e-9);
    EXPECT_EQ(layout.Unscaled(), c.Unscaled);
    // The tiles cover the region the view shows, the one nearest the view's centre first.
    QRect covered;
    for (const TTileKey& key : layout.Tiles)
        covered |= TileRect(key);
    EXPECT_TRUE(covered.contains(layout.Region));
    const QPointF centre = (QPointF(320, 240) - layout.Origin) / layout.Scale;
    EXPECT_TRUE(QRectF(TileRect(layout.Tiles.front())).contains(centre));
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureViewTiles, testing::ValuesIn(kLayoutCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(PictureViewTilesOverview, IsTheReductionThatFitsOneTile) {
    EXPECT_EQ(OverviewFactor({256, 100}), 1);
    EXPECT_EQ(OverviewFactor({257, 100}), 2);
    EXPECT_EQ(OverviewFactor({10848, 10848}), 64);
    EXPECT_EQ(OverviewFactor({100, 5000}), 32);
}

} // namespace
