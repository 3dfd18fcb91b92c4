// Parts of a picture's reductions, as a view of a large picture draws them in tiles: at factor 1
// the pixels of the whole RGB decode, bit for bit; reduced, the mean of the blocks they cover,
// from whichever reduced copy the picture keeps.

#include "TestData.h"
#include "TestJpeg.h"

#include "imaging/ImageScaling.h"
#include "imaging/PictureService.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace imaging;

namespace {

class ReducedPartAtFactorOne : public testing::TestWithParam<const char*> {};

TEST_P(ReducedPartAtFactorOne, IsTheDecodeBitForBit) {
    const std::vector<std::uint8_t> bytes = ReadData(GetParam());
    const auto picture = DecodePicture(bytes, {});
    const QImage decode = FullRgbDecode(bytes);
    const int w = decode.width();
    const int h = decode.height();
    for (const QRect part : {QRect(0, 0, w, h), QRect(w / 3, h / 3, (w + 1) / 2, (h + 1) / 2),
                             QRect(w - w / 3 - 1, h - h / 3 - 1, w, h)}) {
        const QRect cut = part & decode.rect();
        EXPECT_EQ(picture->ReducedPart(1, part), decode.copy(cut))
            << cut.x() << "," << cut.y() << " " << cut.width() << "x" << cut.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Subsamplings, ReducedPartAtFactorOne,
                         testing::Values("edges-444.jpg", "edges-422.jpg", "edges-420.jpg",
                                         "edges-440.jpg", "edges-gray.jpg", "narrow-420.jpg",
                                         "progressive.jpg"),
                         [](const auto& row) {
                             std::string name = row.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The largest difference of any channel of any pixel.
int LargestDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// By 2 from the image itself, by 4 and 8 from the copies, by 16 and 32 beyond the smallest copy
// (1/8 of this picture); parts at the edges average the pixels they have. Away from the colours
// that conversion clips, averaging the planes (rounded at each copy) and averaging the decode
// agree within 3.
TEST(ReducedPart, IsTheMeanOfTheBlocksOfTheDecode) {
    QImage source(1203, 901, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(
                x, y, qRgb(32 + x * 190 / 1202, 32 + y * 190 / 900, 32 + (x + y) * 190 / 2102));
    const std::vector<std::uint8_t> bytes = EncodeJpeg(source, TJSAMP_420);
    const auto picture = DecodePicture(bytes, {});
    const QImage decode = FullRgbDecode(bytes);
    for (const int factor : {2, 4, 8, 16, 32}) {
        const QSize reduced = ReducedSize(decode.size(), factor);
        for (const QRect part : {QRect(QPoint(), reduced), QRect(3, 5, 17, 9),
                                 QRect(reduced.width() - 6, reduced.height() - 4, 6, 4)}) {
            const QImage expected = ReduceImage(
                decode, QRect(part.topLeft() * factor, part.size() * factor) & decode.rect(),
                factor, factor);
            EXPECT_LE(LargestDifference(picture->ReducedPart(factor, part), expected), 3)
                << factor << ": " << part.x() << "," << part.y();
        }
    }
}

TEST(ReducedPart, IsNullForNoPartOrAFactorThatIsNoPowerOfTwo) {
    const auto picture = DecodePicture(ReadData("edges-420.jpg"), {});
    EXPECT_TRUE(picture->ReducedPart(3, QRect(0, 0, 4, 4)).isNull());
    EXPECT_TRUE(picture->ReducedPart(0, QRect(0, 0, 4, 4)).isNull());
    EXPECT_TRUE(picture->ReducedPart(2, QRect(500, 0, 4, 4)).isNull());
    EXPECT_EQ(ReducedSize({45, 29}, 4), QSize(12, 8));
}

} // namespace
