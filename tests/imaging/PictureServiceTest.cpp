#include "imaging/PictureService.h"
#include "classlib/SysUtils.h"
#include "imaging/ImageErrors.h"
#include "imaging/ImageScaling.h"
#include "imaging/PixelBuffer.h"
#include "imaging/QtAllocationLimit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace classlib;
using namespace imaging;

namespace {

std::vector<std::uint8_t> ReadData(const std::string& name) {
    QFile file(QString::fromStdString(std::string(PELORIN_TEST_DATA) + "/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// Renders the whole picture upright into a canvas of the given size, on a grey background.
QImage RenderWhole(const TDecodedPicture& picture, QSize size, qreal devicePixelRatio = 1.0) {
    QImage canvas(size * devicePixelRatio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(devicePixelRatio);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    picture.Render(painter, 0, size.height(), size.width(), -size.height(), 0, 0,
                   picture.HimetricWidth(), picture.HimetricHeight(),
                   TRect{0, 0, size.width(), size.height()});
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

TEST_P(DecodesQuadrants, UprightWithItsHimetricSize) {
    const auto picture = DecodePicture(ReadData(GetParam().File), {});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->HimetricWidth(), MulDiv(GetParam().Width, 2540, 96));
    EXPECT_EQ(picture->HimetricHeight(), MulDiv(GetParam().Height, 2540, 96));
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

TEST(DecodePicture, TruncatedJpegStillGivesItsImage) {
    const auto picture = DecodePicture(ReadData("truncated.jpg"), {});
    EXPECT_EQ(picture->HimetricWidth(), MulDiv(64, 2540, 96));
    EXPECT_EQ(picture->HimetricHeight(), MulDiv(64, 2540, 96));
}

struct RefusalCase {
    const char* File;
    const char* Message;
};

class RefusesBytes : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesBytes, WithTheMessage) {
    try {
        DecodePicture(ReadData(GetParam().File), {});
        FAIL() << "decoded " << GetParam().File;
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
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

TEST(DecodeLimit, RefusesOnePixelMoreThanTheLimitInEveryDecoder) {
    for (const char* file : {"baseline.jpg", "quadrants.png"}) {
        EXPECT_NO_THROW(DecodePicture(ReadData(file), {.Pixels = 32 * 16})) << file;
        EXPECT_THROW(DecodePicture(ReadData(file), {.Pixels = 32 * 16 - 1}), EImageOutOfMemory)
            << file;
    }
}

// Within the decode limit, but over Qt's default allocation limit for its readers.
constexpr TDecodeLimits kAboveQtDefault{.Pixels = std::uint64_t{1} << 30};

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

TEST(Render, SourcePartAndMirroring) {
    const auto picture = DecodePicture(ReadData("quadrants.png"), {});
    const std::int32_t hw = picture->HimetricWidth();
    const std::int32_t hh = picture->HimetricHeight();
    QImage canvas(32, 16, QImage::Format_RGB32);
    QPainter painter(&canvas);
    // The right half only, upright: green over white.
    canvas.fill(Qt::black);
    picture->Render(painter, 0, 16, 32, -16, hw / 2, 0, hw - hw / 2, hh, TRect{0, 0, 32, 16});
    EXPECT_PRED2(Near, canvas.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_PRED2(Near, canvas.pixelColor(1, 14), QColor(Qt::white));
    // A positive height turns the picture upside down; a negative width mirrors it.
    canvas.fill(Qt::black);
    picture->Render(painter, 32, 0, -32, 16, 0, 0, hw, hh, TRect{0, 0, 32, 16});
    EXPECT_PRED2(Near, canvas.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_PRED2(Near, canvas.pixelColor(30, 14), QColor(Qt::red));
    // The bounds clip: only their left half is drawn.
    canvas.fill(Qt::black);
    picture->Render(painter, 0, 16, 32, -16, 0, 0, hw, hh, TRect{0, 0, 16, 16});
    EXPECT_PRED2(Near, canvas.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(20, 1), QColor(Qt::black));
}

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
    EXPECT_THROW(AllocateImage(0, 10, QImage::Format_RGB32), Exception);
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
