// A picture decoded while its bytes arrive is the one the whole decode of the same bytes gives,
// whatever the pieces the bytes come in: the same planes, missing rows included, the same
// picture of another kind, the same failure.

#include "TestData.h"
#include "TestJpeg.h"

#include "imaging/ArrivingBytes.h"
#include "imaging/ImagePicture.h"
#include "imaging/JpegStreamDecoder.h"
#include "imaging/PictureService.h"
#include "imaging/PictureStream.h"
#include "imaging/PlanarPicture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using namespace imaging;

namespace {

using TBytes = std::vector<std::uint8_t>;

// What a decode gave: the picture, or the failure's type and message.
struct TResult {
    std::shared_ptr<const TDecodedPicture> Picture;
    std::string Failure;
};

template <typename F> TResult Outcome(F decode) {
    try {
        return {decode(), {}};
    } catch (const std::exception& e) {
        return {nullptr, std::string(typeid(e).name()) + ": " + e.what()};
    }
}

TResult WholeDecode(const TBytes& bytes) {
    return Outcome([&] { return DecodePicture(bytes, {}); });
}

// Appends the bytes in pieces ending at each cut, then the rest, with room reserved for
// `expected` bytes.
TResult StreamDecode(const TBytes& bytes, const std::vector<std::size_t>& cuts,
                     std::size_t expected) {
    TPictureStream stream({}, expected);
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        stream.Append({bytes.data() + at, cut - at});
        at = cut;
    }
    stream.Append({bytes.data() + at, bytes.size() - at});
    TResult result = Outcome([&] { return stream.Finish(); });
    EXPECT_EQ(stream.TakeBytes(), bytes);
    return result;
}

// The stream's decoder alone, given the bytes in pieces and told to take each as it comes; null
// where it leaves the bytes to the whole decode.
TResult DecoderAlone(const TBytes& bytes, std::size_t piece) {
    TArrivingBytes arriving(0);
    TJpegStreamDecoder decoder(arriving, {}, 1);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        arriving.Append({bytes.data() + at, std::min(piece, bytes.size() - at)});
    arriving.End();
    return Outcome([&] { return decoder.Finish(); });
}

std::vector<std::size_t> EveryPiece(std::size_t size, std::size_t piece) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = piece; cut < size; cut += piece)
        cuts.push_back(cut);
    return cuts;
}

std::vector<std::size_t> RandomCuts(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::size_t> cuts;
    if (size > 1)
        for (int i = 0; i < 24; ++i)
            cuts.push_back(std::uniform_int_distribution<std::size_t>(1, size - 1)(random));
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

int PlaneRows(const TPlanes& planes, int plane) {
    if (plane > 0)
        return planes.ChromaHeight();
    return planes.Gray() ? planes.Height : planes.ChromaHeight() * planes.VFactor;
}

// Planes equal in every row a decode may have written: those decoded and the row of 8-sample
// blocks after them. Below that, an image that announces more than it holds has only zeros in
// memory of which it never commits a page.
void ExpectSamePlanes(const TPlanes& actual, const TPlanes& expected) {
    ASSERT_EQ(actual.Width, expected.Width);
    ASSERT_EQ(actual.Height, expected.Height);
    ASSERT_EQ(actual.HFactor, expected.HFactor);
    ASSERT_EQ(actual.VFactor, expected.VFactor);
    EXPECT_EQ(actual.DecodedRows, expected.DecodedRows);
    for (int c = 0; c < (expected.Gray() ? 1 : 3); ++c) {
        ASSERT_EQ(actual.Stride[c], expected.Stride[c]);
        const int decoded = c == 0 ? expected.DecodedRows : expected.DecodedChromaRows();
        const int rows = std::min(PlaneRows(expected, c), decoded + 16);
        for (int row = 0; row < rows; ++row) {
            const std::ptrdiff_t at = std::ptrdiff_t{row} * expected.Stride[c];
            ASSERT_EQ(std::memcmp(actual.Plane[c] + at, expected.Plane[c] + at,
                                  static_cast<std::size_t>(expected.Stride[c])),
                      0)
                << "plane " << c << ", row " << row;
        }
    }
}

void ExpectSameResult(const TResult& actual, const TResult& expected) {
    ASSERT_EQ(actual.Failure, expected.Failure);
    if (!expected.Picture)
        return;
    ASSERT_NE(actual.Picture, nullptr);
    if (const auto* planar = dynamic_cast<const TPlanarPicture*>(expected.Picture.get())) {
        const auto* other = dynamic_cast<const TPlanarPicture*>(actual.Picture.get());
        ASSERT_NE(other, nullptr);
        ExpectSamePlanes(other->Planes(), planar->Planes());
        return;
    }
    const auto* image = dynamic_cast<const TImagePicture*>(expected.Picture.get());
    const auto* other = dynamic_cast<const TImagePicture*>(actual.Picture.get());
    ASSERT_TRUE(image && other);
    EXPECT_TRUE(other->Image() == image->Image());
}

// Every way of cutting the bytes gives the whole decode's result.
void ExpectAsWholeDecode(const TBytes& bytes, unsigned seed) {
    const TResult whole = WholeDecode(bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        ExpectSameResult(StreamDecode(bytes, EveryPiece(bytes.size(), piece), bytes.size()), whole);
    }
    {
        SCOPED_TRACE("random cuts, no room reserved");
        ExpectSameResult(StreamDecode(bytes, RandomCuts(bytes.size(), seed), 0), whole);
    }
    SCOPED_TRACE("the decoder alone, byte by byte");
    const TResult alone = DecoderAlone(bytes, 1);
    if (alone.Picture || !alone.Failure.empty())
        ExpectSameResult(alone, whole);
}

class EveryTestFile : public testing::TestWithParam<std::string> {};

TEST_P(EveryTestFile, DecodesAsTheWholeDecode) {
    ExpectAsWholeDecode(ReadData(GetParam()), 1);
}

std::vector<std::string> TestFiles() {
    std::vector<std::string> files;
    for (const QString& name :
         QDir(PELORIN_TEST_DATA).entryList({"*.jpg", "*.png", "*.gif", "*.bmp", "*.bin", "*.txt"}))
        files.push_back(name.toStdString());
    return files;
}

std::string RowName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Data, EveryTestFile, testing::ValuesIn(TestFiles()), RowName);

// Colour and detail in every block.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + y) % 256, (y * 5 + x * x / 64) % 256, (x ^ y) % 256));
    return image;
}

struct TMadeCase {
    const char* Name;
    int Width;
    int Height;
    int Subsampling;
    int Flags;
};

class MadeJpeg : public testing::TestWithParam<TMadeCase> {};

// Files of many pieces, in whole blocks and not, complete, cut short and damaged in their data.
TEST_P(MadeJpeg, DecodesAsTheWholeDecodeWhetherWholeCutOrDamaged) {
    const TMadeCase& c = GetParam();
    const TBytes bytes = EncodeJpeg(Pattern(c.Width, c.Height), c.Subsampling, c.Flags);
    {
        SCOPED_TRACE("whole");
        ExpectAsWholeDecode(bytes, 2);
    }
    {
        SCOPED_TRACE("cut short");
        ExpectAsWholeDecode(TBytes(bytes.begin(), bytes.begin() + bytes.size() * 3 / 5), 3);
    }
    for (const std::uint8_t garbage : {0x00, 0x5A, 0xFF}) {
        SCOPED_TRACE("damaged with " + std::to_string(garbage));
        TBytes damaged = bytes;
        std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(damaged.size() / 2), 24, garbage);
        ExpectAsWholeDecode(damaged, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, MadeJpeg,
    testing::Values(TMadeCase{"Odd420", 203, 157, TJSAMP_420, 0},
                    TMadeCase{"Blocks420", 192, 160, TJSAMP_420, 0},
                    TMadeCase{"Odd422", 203, 157, TJSAMP_422, 0},
                    TMadeCase{"Odd440", 203, 157, TJSAMP_440, 0},
                    TMadeCase{"Blocks444", 192, 160, TJSAMP_444, 0},
                    TMadeCase{"OddGray", 203, 157, TJSAMP_GRAY, 0},
                    TMadeCase{"Odd411", 203, 157, TJSAMP_411, 0},
                    TMadeCase{"ProgressiveOdd420", 203, 157, TJSAMP_420, TJFLAG_PROGRESSIVE},
                    TMadeCase{"ProgressiveBlocks444", 192, 160, TJSAMP_444, TJFLAG_PROGRESSIVE},
                    TMadeCase{"ProgressiveGray", 192, 160, TJSAMP_GRAY, TJFLAG_PROGRESSIVE}),
    [](const testing::TestParamInfo<TMadeCase>& row) { return std::string(row.param.Name); });

// A large file cut short after a large picture was released: the stream's planes may lie in that
// picture's memory, where the rows never written cannot be told, and still come out as the whole
// decode's.
TEST(PictureStream, CutShortInReusedMemoryAsTheWholeDecode) {
    const TBytes first = EncodeJpeg(Pattern(2047, 1535), TJSAMP_420);
    const TBytes cut(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(first.size() / 2));
    DecodePicture(first, {});
    const TResult streamed = StreamDecode(cut, EveryPiece(cut.size(), 4096), cut.size());
    DecodePicture(first, {});
    ExpectSameResult(streamed, WholeDecode(cut));
}

// Given up at any point, the stream stops its decoding and frees what it holds (the sanitizers
// watch the memory).
TEST(PictureStream, GivenUpAtAnyPointStopsDecoding) {
    const TBytes bytes = EncodeJpeg(Pattern(1024, 768), TJSAMP_420, TJFLAG_PROGRESSIVE);
    for (const std::size_t given :
         {std::size_t{0}, std::size_t{2}, std::size_t{700}, bytes.size() / 2, bytes.size()}) {
        TPictureStream stream({}, bytes.size());
        std::size_t at = 0;
        for (const std::size_t cut : EveryPiece(given, 4096)) {
            stream.Append({bytes.data() + at, cut - at});
            at = cut;
        }
        stream.Append({bytes.data() + at, given - at});
    }
}

// What the stream's own decoder makes of the bytes given in pieces, taking each as it comes.
std::string StreamDecoderResult(const TBytes& bytes) {
    const TResult result = DecoderAlone(bytes, 7);
    if (!result.Failure.empty())
        return result.Failure;
    return result.Picture ? "planes" : "whole";
}

// Every variant kept as planes is decoded as it arrives, whole or cut short; the others are not.
TEST(JpegStreamDecoder, DecodesTheVariantsKeptAsPlanesItself) {
    for (const char* name :
         {"baseline.jpg", "progressive.jpg", "yuv444.jpg", "grayscale.jpg", "edges-420.jpg",
          "edges-422.jpg", "edges-440.jpg", "edges-444.jpg", "edges-gray.jpg", "narrow-420.jpg",
          "edges-arithmetic.jpg", "edges-restart.jpg", "edges-progressive-arithmetic.jpg",
          "one-pixel.jpg", "truncated.jpg", "truncated-progressive.jpg"})
        EXPECT_EQ(StreamDecoderResult(ReadData(name)), "planes") << name;
    for (const char* name : {"cmyk.jpg", "corrupt.jpg"})
        EXPECT_EQ(StreamDecoderResult(ReadData(name)), "whole") << name;
    EXPECT_EQ(StreamDecoderResult(EncodeJpeg(Pattern(40, 24), TJSAMP_411)), "whole");
    EXPECT_NE(StreamDecoderResult(ReadData("huge-header.jpg"))
                  .find("Could not allocate memory for image"),
              std::string::npos);
}

} // namespace
