// Where a centred window's frame goes, given the frame the window system reports.

#include "classlib/ScreenCentring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CentringCase {
    const char* Name;
    QRect Area;
    QSize Client;
    QMargins Frame;
    QPoint FrameTopLeft;
};

class CentredFramePositionTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(CentredFramePositionTest, CentresTheWindowWithItsFrame) {
    const CentringCase& row = GetParam();
    EXPECT_EQ(classlib::CentredFramePosition(row.Area, row.Client, row.Frame), row.FrameTopLeft);
}

const CentringCase kCases[] = {
    // Without a frame the client area is centred, as on a virtual X server without a window
    // manager.
    {"NoFrame", {0, 0, 1024, 768}, {626, 453}, {}, {199, 157}},
    // A title bar 20 high and 1-pixel borders: the whole window is centred, not the client area
    // with the frame hanging below it.
    {"TitleBar", {0, 0, 1024, 768}, {626, 453}, {1, 20, 1, 1}, {198, 147}},
    {"AreaBesidePanels", {64, 30, 960, 700}, {600, 400}, {4, 30, 4, 4}, {240, 163}},
    {"SecondScreen", {1920, 0, 1280, 1024}, {626, 453}, {1, 20, 1, 1}, {2246, 275}},
    // Larger than the area: centred all the same, overhanging on both sides.
    {"LargerThanTheArea", {0, 0, 800, 600}, {1000, 700}, {0, 20, 0, 0}, {-100, -60}},
};
INSTANTIATE_TEST_SUITE_P(Cases, CentredFramePositionTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
