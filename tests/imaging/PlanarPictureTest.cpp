// A JPEG kept as its planes draws what the RGB decode of the same bytes draws, in every
// placement, scale and subsampling.

#include "TestData.h"
#include "TestJpeg.h"

#include "imaging/ImagePicture.h"
#include "imaging/PictureService.h"
#include "imaging/PlanarPicture.h"
#include "imaging/PlaneConversion.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace imaging;

namespace {

// One Render call onto a grey canvas: the target, the source in fractions of the image, the
// painter's clip (none when empty), the canvas's size and pixel ratio.
struct Placement {
    const char* Name;
    QRect Target;
    QRectF Source;
    QRect Clip;
    QSize Canvas;
    qreal Ratio;
};

const QRectF kWhole(0, 0, 1, 1);

QImage Draw(const TDecodedPicture& picture, const Placement& p) {
    QImage canvas(p.Canvas * p.Ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(p.Ratio);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    if (!p.Clip.isEmpty())
        painter.setClipRect(p.Clip);
    const QSize size = picture.Size();
    const auto pixels = [](double fraction, int extent) {
        return static_cast<int>(std::lround(fraction * extent));
    };
    picture.Render(
        painter, p.Target,
        QRect(pixels(p.Source.left(), size.width()), pixels(p.Source.top(), size.height()),
              pixels(p.Source.width(), size.width()), pixels(p.Source.height(), size.height())));
    return canvas;
}

// The largest difference of any channel of any pixel.
int LargestDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Placements of a w x h image (the fixtures are 45 x 29): at its own size, centred, partly off
// the canvas, enlarged, reduced, a source part, clipped, and on a high-density canvas.
std::vector<Placement> Placements(int w, int h) {
    const QSize half(std::max(1, w / 2), std::max(1, h / 2));
    const int third = std::max(1, w / 3);
    const int thirdDown = std::max(1, h / 3);
    return {
        {"OwnSize", {0, 0, w, h}, kWhole, {}, {w, h}, 1},
        {"Centred", {7, 4, w, h}, kWhole, {}, {w + 14, h + 8}, 1},
        {"PartlyOff", {-9, -6, w, h}, kWhole, {}, half, 1},
        {"Enlarged", {0, 0, 3 * w, 3 * h}, kWhole, {}, {3 * w, 3 * h}, 1},
        {"EnlargedPartlyOff", {-20, -10, 3 * w, 3 * h}, kWhole, {}, {w, h}, 1},
        {"Reduced", {0, 0, third, thirdDown}, kWhole, {}, {third, thirdDown}, 1},
        {"SourcePart", {0, 0, w, h}, {0.5, 0.25, 0.5, 0.5}, {}, {w, h}, 1},
        {"Clipped", {0, 0, w, h}, kWhole, {5, 3, w - 13, h - 7}, {w, h}, 1},
        {"HighDensity", {0, 0, w, h}, kWhole, {}, {w, h}, 2},
    };
}

class DrawsAsRgbDecode : public testing::TestWithParam<const char*> {};

TEST_P(DrawsAsRgbDecode, InEveryPlacement) {
    const std::vector<std::uint8_t> bytes = ReadData(GetParam());
    const auto planar = DecodePicture(bytes, {});
    ASSERT_NE(dynamic_cast<const TPlanarPicture*>(planar.get()), nullptr) << "kept as RGB";
    const TImagePicture rgb(FullRgbDecode(bytes));
    const QSize size = rgb.Size();
    ASSERT_EQ(planar->Size(), size);
    for (const Placement& placement : Placements(size.width(), size.height()))
        EXPECT_LE(LargestDifference(Draw(*planar, placement), Draw(rgb, placement)), 2)
            << placement.Name;
}

INSTANTIATE_TEST_SUITE_P(Subsamplings, DrawsAsRgbDecode,
                         testing::Values("edges-444.jpg", "edges-422.jpg", "edges-420.jpg",
                                         "edges-440.jpg", "edges-gray.jpg", "narrow-420.jpg",
                                         "one-pixel.jpg", "progressive.jpg"),
                         [](const auto& row) {
                             std::string name = row.param;
                             name.resize(name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(PlanarPicture, HoldsFourTwoZeroInOneAndAHalfBytesAPixel) {
    const auto picture = DecodePicture(ReadData("edges-420.jpg"), {});
    const TPlanes& planes = dynamic_cast<const TPlanarPicture&>(*picture).Planes();
    // Y padded to whole chroma samples, as TurboJPEG writes it, then Cb and Cr.
    EXPECT_EQ(planes.Memory.get_deleter().Size, 46 * 30 + 2 * 23 * 15);
    // CMYK keeps the RGB representation.
    EXPECT_NE(dynamic_cast<const TImagePicture*>(DecodePicture(ReadData("cmyk.jpg"), {}).get()),
              nullptr);
}

// Drawn much smaller, a large picture comes from its reduced copies, averaged before colour
// conversion. Away from the colours that conversion clips, that stays within the tolerance of
// reducing the RGB decode.
TEST(PlanarPicture, LargeReductionsMatchTheRgbDecode) {
    QImage source(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(
                x, y, qRgb(32 + x * 190 / 1199, 32 + y * 190 / 899, 32 + (x + y) * 190 / 2098));
    const std::vector<std::uint8_t> bytes = EncodeJpeg(source, TJSAMP_420);
    const auto planar = DecodePicture(bytes, {});
    const TImagePicture rgb(FullRgbDecode(bytes));
    for (const QSize target : {QSize(100, 75), QSize(290, 220), QSize(610, 300)}) {
        const Placement stretched{"Stretched", QRect(QPoint(), target), kWhole, {}, target, 1};
        EXPECT_LE(LargestDifference(Draw(*planar, stretched), Draw(rgb, stretched)), 2)
            << target.width();
    }
}

TEST(PlanarPicture, RowsATruncatedFileLacksAreTheFillColour) {
    const std::vector<std::uint8_t> bytes = ReadData("truncated.jpg");
    const auto picture = DecodePicture(bytes, {});
    const auto& planar = dynamic_cast<const TPlanarPicture&>(*picture);
    const int decoded = planar.Planes().DecodedRows;
    ASSERT_GT(decoded, 0);
    ASSERT_LT(decoded, 64);
    const Placement whole{"Whole", {0, 0, 64, 64}, kWhole, {}, {64, 64}, 1};
    const QImage drawn = Draw(planar, whole);
    // The rows above the last decoded one are as the RGB decode gives them.
    const QImage reference = Draw(TImagePicture(FullRgbDecode(bytes)), whole);
    EXPECT_LE(
        LargestDifference(drawn.copy(0, 0, 64, decoded - 1), reference.copy(0, 0, 64, decoded - 1)),
        2);
    for (int y = decoded; y < 64; ++y)
        EXPECT_EQ(drawn.pixel(5, y), kFillColor) << y;
}

// A JPEG whose planes take memory of their own (over 4 MiB), with colour in every row; the seed
// shifts the pattern.
std::vector<std::uint8_t> LargeJpeg(int width, int height, int seed) {
    QImage source(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            source.setPixel(x, y, qRgb((x + seed * 97) % 251, (y + seed * 31) % 241, 200 - seed));
    return EncodeJpeg(source, TJSAMP_420);
}

const TPlanes& PlanesOf(const std::shared_ptr<const TDecodedPicture>& picture) {
    return dynamic_cast<const TPlanarPicture&>(*picture).Planes();
}

// A whole decode may reuse the memory of the large picture released before it, which holds that
// picture's samples: decoding must overwrite every byte, the padding included (odd sizes).
TEST(PlanarPicture, WholeDecodeInReusedMemoryEqualsOneInFreshMemory) {
    const std::vector<std::uint8_t> first = LargeJpeg(2047, 1535, 0);
    const std::vector<std::uint8_t> second = LargeJpeg(2047, 1535, 1);
    auto held = DecodePicture(first, {});
    std::vector<std::uint8_t> fresh;
    {
        const auto picture = DecodePicture(second, {});
        const TPlanes& planes = PlanesOf(picture);
        fresh.assign(planes.Memory.get(), planes.Memory.get() + planes.Memory.get_deleter().Size);
    }
    held.reset(); // released last, so the next decode takes its memory
    const auto reused = DecodePicture(second, {});
    const TPlanes& planes = PlanesOf(reused);
    ASSERT_EQ(planes.Memory.get_deleter().Size, fresh.size());
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), planes.Memory.get()));
}

// A file that ends early, decoded where a whole picture was, is decoded once, into that
// picture's memory: the rows it holds are the reference's, and below them it shows the fill
// colour although the memory there still holds the earlier picture.
TEST(PlanarPicture, TruncatedFileInReusedMemoryIsDecodedOnceAndShowsTheFillColour) {
    const std::vector<std::uint8_t> bytes = LargeJpeg(2048, 1536, 0);
    const std::uint8_t* released = nullptr;
    {
        const auto whole = DecodePicture(bytes, {});
        released = PlanesOf(whole).Memory.get();
    }

    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    const auto picture = DecodePicture(truncated, {});
    const TPlanes& planes = PlanesOf(picture);
    EXPECT_EQ(planes.Memory.get(), released);
    ASSERT_GT(planes.DecodedRows, 0);
    ASSERT_LT(planes.DecodedRows, 1536 - 64);
    ExpectAsReference(picture, TJpegReference(truncated));
    // The bottom left corner at its own size.
    const Placement corner{"Corner", {0, 0, 64, 64}, {0, 1 - 64.0 / 1536, 64.0 / 2048, 64.0 / 1536},
                           {},       {64, 64},       1};
    const QImage drawn = Draw(*picture, corner);
    for (const QPoint at : {QPoint(0, 0), QPoint(31, 40), QPoint(63, 63)})
        EXPECT_EQ(drawn.pixel(at), kFillColor) << at.x() << ", " << at.y();
}

} // namespace
