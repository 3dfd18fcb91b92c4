// Decoding held reduced: a frame of a loop keeps only the pixels it is drawn with, and stands in
// for the whole image.

#include "imaging/ImageErrors.h"
#include "imaging/PictureService.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

using namespace imaging;

namespace {

// The mean difference of the channels of the pixels: libjpeg-turbo's scaling is no mean of the
// pixels, and differs most on sharp edges.
double Difference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count ? sum / count : 0;
}

} // namespace

TEST(ReducedDecodeTest, StandsInForTheWholeImageWithThePixelsItIsDrawnWith) {
    const struct {
        const char* File;
        QSize Within;
        double Tolerance;
    } cases[] = {
        // 45 x 29 decoded at 12 x 8 (an eighth) by libjpeg-turbo, each sampling, and held scaled
        // down to the 10 x 6 it is drawn at: its reductions are scaled from those pixels.
        {"edges-420.jpg", {10, 6}, 24},
        {"edges-422.jpg", {10, 6}, 24},
        {"edges-440.jpg", {10, 6}, 24},
        {"edges-444.jpg", {10, 6}, 24},
        {"edges-gray.jpg", {10, 6}, 24},
        {"edges-420.jpg", {23, 15}, 16},
        // Not reduced as it decodes: decoded whole, then reduced.
        {"cmyk.jpg", {8, 4}, 0.5},
        {"quadrants.png", {8, 4}, 0.5},
        // Damaged: the rows there are, however the decoder fills the rest.
        {"truncated.jpg", {16, 16}, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " within " + std::to_string(c.Within.width()));
        const auto bytes = ReadData(c.File);
        const auto whole = DecodePicture(bytes, {});
        const auto reduced = DecodePictureWithin(bytes, {}, c.Within);
        ASSERT_EQ(reduced->Size(), whole->Size());
        for (const int factor : {2, 4, 8}) {
            const QRect all(QPoint(), ReducedSize(whole->Size(), factor));
            const QImage part = reduced->ReducedPart(factor, all);
            ASSERT_EQ(part.size(), all.size()) << factor;
            // As the whole image at the size it is drawn and below; finer parts are enlarged.
            if (all.width() <= c.Within.width() && all.height() <= c.Within.height()) {
                EXPECT_LE(Difference(part, whole->ReducedPart(factor, all)), c.Tolerance) << factor;
            }
        }
        // Finer than it holds: enlarged, of the size asked, for any part.
        const QRect part(3, 2, 17, 9);
        EXPECT_EQ(reduced->ReducedPart(1, part).size(), part.size());
        EXPECT_TRUE(reduced->ReducedPart(3, part).isNull());
    }
}

TEST(ReducedDecodeTest, WithoutASizeOrAboveTheImageTheWholeIsHeld) {
    const auto bytes = ReadData("edges-420.jpg");
    const auto whole = DecodePicture(bytes, {});
    const QRect all(QPoint(), whole->Size());
    for (const QSize within : {QSize(), QSize(45, 29), QSize(100, 30)})
        EXPECT_EQ(DecodePictureWithin(bytes, {}, within)->ReducedPart(1, all),
                  whole->ReducedPart(1, all))
            << within.width();
    EXPECT_THROW(DecodePictureWithin(ReadData("not-an-image.txt"), {}, {4, 4}), EInvalidImage);
}

// A few hundred bytes that announce 30000 x 30000 pixels: libjpeg would hold a progressive
// file's coefficients at full size whatever the scale, so the image itself must be within the
// limits, not only what is held of it.
TEST(ReducedDecodeTest, AnImageOverTheLimitsIsRefusedFromItsHeaderWhateverIsHeld) {
    TDecodeLimits limits;
    limits.Pixels = 100'000'000; // the held 3750 x 3750 is within, the image is not
    for (const char* file : {"announces-huge.jpg", "announces-huge-progressive.jpg"})
        EXPECT_THROW(DecodePictureWithin(ReadData(file), limits, {1920, 1080}), EImageOutOfMemory)
            << file;
}
