#include "imaging/PictureService.h"
#include "imaging/ImageErrors.h"
#include "imaging/ImageScaling.h"
#include "imaging/PixelBuffer.h"
#include "imaging/QtAllocationLimit.h"

#include "TestData.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace imaging;

namespace {

// Renders the whole picture upright into a canvas of the given size, on a grey background.
QImage RenderWhole(const TDecodedPicture& picture, QSize size, qreal devicePixelRatio = 1.0) {
    QImage canvas(size * devicePixelRatio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(devicePixelRatio);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    picture.Render(painter, QRect(QPoint(), size), QRect(QPoint(), picture.Size()));
    return canvas;
}

// A file name as a test row name.
std::string RowName(std::string file) {
    for (char& c : file)
        if (c == '.' || c == '-')
            c = '_';
    return file;
}

// Lossy decoding and smooth scaling move colours a little.
bool Near(QColor actual, QColor expected) {
    const int tolerance = 40;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The quadrant test image: red, green / blue, white.
void ExpectQuadrants(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    EXPECT_PRED2(Near, image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_PRED2(Near, image.pixelColor(w - 2, 1), QColor(Qt::green));
    EXPECT_PRED2(Near, image.pixelColor(1, h - 2), QColor(Qt::blue));
    EXPECT_PRED2(Near, image.pixelColor(w - 2, h - 2), QColor(Qt::white));
}

struct DecodeCase {
    const char* File;
    int Width;
    int Height;
};

class DecodesQuadrants : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesQuadrants, UprightWithItsPixelSize) {
    const auto picture = DecodePicture(ReadData(GetParam().File), {});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Size(), QSize(GetParam().Width, GetParam().Height));
    ExpectQuadrants(RenderWhole(*picture, QSize(GetParam().Width, GetParam().Height)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodesQuadrants,
    testing::Values(DecodeCase{"baseline.jpg", 32, 16}, DecodeCase{"progressive.jpg", 32, 16},
                    DecodeCase{"yuv444.jpg", 32, 16}, DecodeCase{"cmyk.jpg", 32, 16},
                    DecodeCase{"quadrants.png", 32, 16}, DecodeCase{"quadrants.bmp", 32, 16}),
    [](const auto& row) { return RowName(row.param.File); });

TEST(DecodePicture, GrayscaleJpegKeepsTheBrightnessOfEachQuadrant) {
    const QImage image = RenderWhole(*DecodePicture(ReadData("grayscale.jpg"), {}), QSize(32, 16));
    const auto gray = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        EXPECT_EQ(c.red(), c.green());
        EXPECT_EQ(c.green(), c.blue());
        return c.red();
    };
    // Luma of blue < red < green < white.
    EXPECT_LT(gray(1, 14), gray(1, 1));
    EXPECT_LT(gray(1, 1), gray(30, 1));
    EXPECT_LT(gray(30, 1), gray(30, 14));
}

TEST(DecodePicture, SmallAndSpecialImages) {
    EXPECT_PRED2(
        Near, RenderWhole(*DecodePicture(ReadData("one-pixel.jpg"), {}), {1, 1}).pixelColor(0, 0),
        QColor(Qt::red));
    // A GIF gives its first frame.
    EXPECT_PRED2(
        Near, RenderWhole(*DecodePicture(ReadData("two-frames.gif"), {}), {8, 8}).pixelColor(4, 4),
        QColor(Qt::red));
    // Transparent pixels let the background through.
    const QImage alpha =
        RenderWhole(*DecodePicture(ReadData("half-transparent.png"), {}), {16, 16});
    EXPECT_PRED2(Near, alpha.pixelColor(2, 8), QColor(Qt::red));
    EXPECT_EQ(alpha.pixelColor(13, 8), QColor(Qt::gray));
}

// Draws the given pixels of the picture at their own size.
QImage RenderPart(const TDecodedPicture& picture, QRect part) {
    QImage canvas(part.size(), QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    picture.Render(painter, QRect(QPoint(), part.size()), part);
    return canvas;
}

std::uint64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// The growth of the process's peak resident memory from the start of a measurement. The
// sanitizers keep shadow memory and quarantines of their own, so there nothing is measured.
class PeakMemoryGrowth {
public:
    PeakMemoryGrowth() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // Writing 5 resets the peak to the current resident size (Linux 4.0 and later).
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush;
        FMeasured = clear.good();
#endif
        FStart = StatusBytes("VmRSS");
    }
    bool Measured() const {
        return FMeasured;
    }
    std::uint64_t Bytes() const {
        return StatusBytes("VmHWM") - FStart;
    }

private:
    bool FMeasured = false;
    std::uint64_t FStart = 0;
};

struct ShortDataCase {
    const char* File;
    int Width;
    int Height;
    QColor TopLeft; // the first rows, at the left and the right
    QColor TopRight;
};

class ShortData : public testing::TestWithParam<ShortDataCase> {};

// Decoding stops where the data ends: the rows decoded show, the rest is black, and a file that
// announces far more pixels than it holds costs memory only for what it holds.
TEST_P(ShortData, ShowsWhatItHoldsAndStaysBounded) {
    const ShortDataCase& row = GetParam();
    const std::vector<std::uint8_t> bytes = ReadData(row.File);
    const PeakMemoryGrowth growth;
    const auto picture = DecodePicture(bytes, {});
    EXPECT_EQ(picture->Size(), QSize(row.Width, row.Height));
    const QImage top = RenderPart(*picture, QRect(0, 0, 64, 8));
    EXPECT_PRED2(Near, top.pixelColor(1, 1), row.TopLeft);
    EXPECT_PRED2(Near, top.pixelColor(62, 1), row.TopRight);
    // Rows far apart: in a large image each lies in pages of its own, never written.
    const int rows = std::min(row.Height / 4, 600);
    const QImage bottom = RenderPart(*picture, QRect(0, row.Height - rows, 64, rows));
    EXPECT_EQ(bottom.pixelColor(1, rows - 2), QColor(Qt::black));
    EXPECT_EQ(bottom.pixelColor(62, rows - 2), QColor(Qt::black));
    if (growth.Measured()) {
        EXPECT_LT(growth.Bytes(), std::uint64_t{64} << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShortData,
    testing::Values(ShortDataCase{"truncated.jpg", 64, 64, Qt::red, Qt::green},
                    ShortDataCase{"truncated-progressive.jpg", 64, 64, Qt::black, Qt::black},
                    ShortDataCase{"announces-huge.jpg", 30000, 30000, Qt::black, Qt::black},
                    ShortDataCase{"announces-huge-progressive.jpg", 30000, 30000, Qt::black,
                                  Qt::black}),
    [](const auto& row) { return RowName(row.param.File); });

struct RefusalCase {
    const char* File;
    const char* Message;
};

class RefusesBytes : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesBytes, WithTheMessage) {
    try {
        DecodePicture(ReadData(GetParam().File), {});
        FAIL() << "decoded " << GetParam().File;
    } catch (const EImageError& e) {
        EXPECT_STREQ(e.what(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesBytes,
    testing::Values(RefusalCase{"corrupt.jpg", "Could not load image. Invalid format"},
                    RefusalCase{"empty.bin", "Could not load image. Invalid format"},
                    RefusalCase{"not-an-image.txt", "Could not load image. Invalid format"},
                    RefusalCase{"huge-header.jpg", "Could not allocate memory for image"},
                    RefusalCase{"huge-header.png", "Could not allocate memory for image"}),
    [](const auto& row) { return RowName(row.param.File); });

TEST(DecodeLimit, RefusesOnePixelOrByteMoreThanTheLimitInEveryDecoder) {
    // 32 x 16 pixels, four bytes each decoded.
    for (const char* file : {"baseline.jpg", "quadrants.png"}) {
        EXPECT_NO_THROW(DecodePicture(ReadData(file), {.Pixels = 32 * 16})) << file;
        EXPECT_THROW(DecodePicture(ReadData(file), {.Pixels = 32 * 16 - 1}), EImageOutOfMemory)
            << file;
        EXPECT_NO_THROW(DecodePicture(ReadData(file), {.Bytes = 32 * 16 * 4})) << file;
        EXPECT_THROW(DecodePicture(ReadData(file), {.Bytes = 32 * 16 * 4 - 1}), EImageOutOfMemory)
            << file;
    }
}

TEST(DecodeLimit, ByDefaultAnImageMayTakeAQuarterOfPhysicalMemory) {
    std::ifstream meminfo("/proc/meminfo");
    std::string field;
    std::uint64_t totalKiB = 0;
    meminfo >> field >> totalKiB;
    ASSERT_EQ(field, "MemTotal:");
    // MemTotal leaves out what the kernel keeps for itself: a few percent.
    const std::uint64_t total = totalKiB * 1024;
    EXPECT_EQ(TDecodeLimits{}.Bytes, QuarterOfPhysicalMemory());
    EXPECT_GE(QuarterOfPhysicalMemory() * 4, total);
    EXPECT_LE(QuarterOfPhysicalMemory() * 4, total + total / 10);
}

// Within the decode limit, but over Qt's default allocation limit for its readers.
const TDecodeLimits kAboveQtDefault{.Pixels = std::uint64_t{1} << 30};

TEST(QtAllocationLimit, DecodingLeavesItAloneAndAnImageItHoldsBackIsRefusedForItsSize) {
    const int before = QImageReader::allocationLimit();
    EXPECT_THROW(DecodePicture(ReadData("over-qt-limit.png"), kAboveQtDefault), EImageOutOfMemory);
    EXPECT_NO_THROW(DecodePicture(ReadData("quadrants.png"), kAboveQtDefault));
    EXPECT_EQ(QImageReader::allocationLimit(), before);
}

// Raising the limit changes the whole process, so it happens in a child process of its own.
TEST(QtAllocationLimitDeathTest, RaisedByTheApplicationQtReadersTakeImagesUpToTheDecodeLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto raised = [] {
        RaiseQtAllocationLimit(kAboveQtDefault);
        const bool fourGiB = QImageReader::allocationLimit() == 4096;
        RaiseQtAllocationLimit({.Pixels = 100}); // never lowers it
        const bool kept = QImageReader::allocationLimit() == 4096;
        try {
            // Now Qt reads on and finds the pixel data cut short.
            DecodePicture(ReadData("over-qt-limit.png"), kAboveQtDefault);
        } catch (const EInvalidImage&) {
            std::_Exit(fourGiB && kept ? 0 : 1);
        } catch (...) {
        }
        std::_Exit(2);
    };
    EXPECT_EXIT(raised(), testing::ExitedWithCode(0), "");
}

// One Render of the quadrants (32 x 16) onto a black 40 x 20 canvas, the painter clipped first
// when a clip is given.
struct SourceCase {
    const char* Name;
    QRect Target;
    QRect Source;
    QRect Clip;
    QPoint At;      // a pixel of the canvas
    QColor Colour;  // its colour once drawn
    QPoint Outside; // a pixel left black
};

class RendersSource : public testing::TestWithParam<SourceCase> {};

TEST_P(RendersSource, IntoTheTargetOnly) {
    const SourceCase& row = GetParam();
    static const auto picture = DecodePicture(ReadData("quadrants.png"), {});
    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        if (!row.Clip.isEmpty())
            painter.setClipRect(row.Clip);
        picture->Render(painter, row.Target, row.Source);
    }
    EXPECT_PRED2(Near, canvas.pixelColor(row.At), row.Colour);
    EXPECT_EQ(canvas.pixelColor(row.Outside), QColor(Qt::black));
}

const QRect kTarget(4, 2, 32, 16);

INSTANTIATE_TEST_SUITE_P(
    Table, RendersSource,
    testing::Values(
        // The right half, stretched over the target: green over white.
        SourceCase{"RightHalf", kTarget, {16, 0, 16, 16}, {}, {6, 16}, Qt::white, {3, 2}},
        // A source reaching past the image is cut down to it.
        SourceCase{"PastTheImage", kTarget, {16, -8, 100, 100}, {}, {6, 3}, Qt::green, {36, 2}},
        SourceCase{"OnePixel", {0, 0, 10, 10}, {0, 15, 1, 1}, {}, {9, 9}, Qt::blue, {10, 10}},
        // The painter's clip holds: only the left half of the target is drawn.
        SourceCase{"Clipped", kTarget, {0, 0, 32, 16}, {0, 0, 20, 20}, {5, 3}, Qt::red, {20, 3}},
        SourceCase{"EmptySource", kTarget, {40, 0, 8, 8}, {}, {5, 3}, Qt::black, {30, 16}},
        SourceCase{"EmptyTarget", {4, 2, 0, 16}, {0, 0, 32, 16}, {}, {4, 2}, Qt::black, {5, 3}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Render, ReductionsKeepEveryQuadrantAndFillTheRectangle) {
    // 600 x 300 into 70 x 30: the block average then the smooth step.
    const QImage big = QImage(std::string(PELORIN_TEST_DATA "/quadrants.png").c_str())
                           .scaled(600, 300)
                           .convertToFormat(QImage::Format_RGB32);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        big.save(&buffer, "PNG");
    }
    const auto picture = DecodePicture(
        std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), png.size()), {});
    for (qreal ratio : {1.0, 2.0}) {
        const QImage drawn = RenderWhole(*picture, QSize(70, 30), ratio);
        ExpectQuadrants(drawn);
        EXPECT_NE(drawn.pixelColor(0, 0), QColor(Qt::gray)) << ratio;
        EXPECT_NE(drawn.pixelColor(drawn.width() - 1, drawn.height() - 1), QColor(Qt::gray))
            << ratio;
    }
}

TEST(ScaleImage, AveragesWholeBlocks) {
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, qRgb((x + y) % 2 ? 200 : 100, x / 2 * 60, y / 2 * 90));
    const QImage scaled = ScaleImage(image, image.rect(), QSize(3, 2));
    ASSERT_EQ(scaled.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(QColor(scaled.pixel(x, y)), QColor(150, x * 60, y * 90)) << x << "," << y;
}

TEST(AllocateImage, LargeImagesLieOnHugePageBoundaries) {
    QImage image = AllocateImage(2000, 1500, QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(2000, 1500));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % (2 << 20), 0u);
    image.fill(Qt::red); // writable without a detaching copy
    EXPECT_EQ(image.pixelColor(1999, 1499), QColor(Qt::red));
    EXPECT_THROW(AllocateImage(0, 10, QImage::Format_RGB32), EImageOutOfMemory);
}

TEST(Render, SharedPictureDrawsFromSeveralThreads) {
    const auto picture = DecodePicture(ReadData("progressive.jpg"), {});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&picture, t] {
            for (int i = 0; i < 20; ++i)
                ExpectQuadrants(RenderWhole(*picture, QSize(16 + t % 2, 8)));
        });
    for (auto& thread : threads)
        thread.join();
}

} // namespace
