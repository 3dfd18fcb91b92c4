// A JPEG decodes to what TurboJPEG makes of the same bytes, whether its bytes are all there or
// arrive in pieces of any size: the same planes, missing rows included, the same RGB, the same
// failure. Bytes that are no JPEG arrive and go to Qt's readers once they are all in.

#include "TestData.h"
#include "TestJpeg.h"

#include "imaging/ArrivingBytes.h"
#include "imaging/ArrivingPicture.h"
#include "imaging/ImageErrors.h"
#include "imaging/ImagePicture.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureService.h"
#include "imaging/PictureStream.h"
#include "imaging/PlanarPicture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace imaging;

namespace {

using TBytes = std::vector<std::uint8_t>;

// What a decode gave: the picture, or the failure's message.
struct TResult {
    std::shared_ptr<const TDecodedPicture> Picture;
    std::string Failure;
};

template <typename F> TResult Outcome(F decode) {
    try {
        return {decode(), {}};
    } catch (const EImageError& e) {
        return {nullptr, e.what()};
    }
}

TResult WholeDecode(const TBytes& bytes) {
    return Outcome([&] { return DecodePicture(bytes, {}); });
}

// Appends the bytes in pieces ending at each cut, then the rest, with room reserved for
// `expected` bytes, publishing what is finished to `arriving` when given.
TResult StreamDecode(const TBytes& bytes, const std::vector<std::size_t>& cuts,
                     std::size_t expected, std::shared_ptr<TArrivingPicture> arriving = nullptr) {
    TPictureStream stream({}, expected, std::move(arriving));
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        stream.Append({bytes.data() + at, cut - at});
        at = cut;
    }
    stream.Append({bytes.data() + at, bytes.size() - at});
    EXPECT_EQ(stream.Size(), bytes.size());
    TResult result = Outcome([&] { return stream.Finish(); });
    EXPECT_EQ(stream.TakeBytes(), bytes);
    return result;
}

// The decoder alone, on a thread of its own, told to take every byte as it comes.
TResult DecoderAlone(const TBytes& bytes) {
    TArrivingBytes arriving(0);
    TJpegDecoder decoder(arriving, {}, 1);
    std::thread thread([&] { decoder.Run(); });
    for (const std::uint8_t byte : bytes)
        arriving.Append({&byte, 1});
    arriving.End();
    thread.join();
    return Outcome([&] { return decoder.TakePicture(); });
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

// What a JPEG must give: TurboJPEG's decode; any other bytes: what DecodePicture gives.
struct TExpected {
    explicit TExpected(const TBytes& bytes) {
        if (IsJpeg(bytes))
            Jpeg.emplace(bytes);
        else
            Whole = WholeDecode(bytes);
    }
    std::optional<TJpegReference> Jpeg;
    TResult Whole;
};

void ExpectResult(const TResult& actual, const TExpected& expected) {
    if (expected.Jpeg) {
        ASSERT_EQ(actual.Failure, expected.Jpeg->Failure);
        if (expected.Jpeg->Failure.empty())
            ExpectAsReference(actual.Picture, *expected.Jpeg);
        return;
    }
    const TResult& whole = expected.Whole;
    ASSERT_EQ(actual.Failure, whole.Failure);
    if (!whole.Picture)
        return;
    const auto* image = dynamic_cast<const TImagePicture*>(whole.Picture.get());
    const auto* other = dynamic_cast<const TImagePicture*>(actual.Picture.get());
    ASSERT_TRUE(image && other);
    EXPECT_TRUE(other->Image() == image->Image());
}

// Every way of giving the bytes gives the expected result.
void ExpectEveryWay(const TBytes& bytes, unsigned seed) {
    const TExpected expected(bytes);
    {
        SCOPED_TRACE("all at once");
        ExpectResult(WholeDecode(bytes), expected);
    }
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        ExpectResult(StreamDecode(bytes, EveryPiece(bytes.size(), piece), bytes.size()), expected);
    }
    {
        SCOPED_TRACE("random cuts, no room reserved");
        ExpectResult(StreamDecode(bytes, RandomCuts(bytes.size(), seed), 0), expected);
    }
    {
        SCOPED_TRACE("pieces of 7, published while they arrive");
        ExpectResult(StreamDecode(bytes, EveryPiece(bytes.size(), 7), bytes.size(),
                                  std::make_shared<TArrivingPicture>()),
                     expected);
    }
    if (expected.Jpeg) {
        SCOPED_TRACE("the decoder alone, byte by byte");
        ExpectResult(DecoderAlone(bytes), expected);
    }
}

class EveryTestFile : public testing::TestWithParam<std::string> {};

TEST_P(EveryTestFile, DecodesAsTheReferenceEveryWay) {
    ExpectEveryWay(ReadData(GetParam()), 1);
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

struct TMadeCase {
    const char* Name;
    int Width;
    int Height;
    int Subsampling;
    int Flags;
    int PixelFormat;
};

class MadeJpeg : public testing::TestWithParam<TMadeCase> {};

// Files of many pieces, in whole blocks and not, complete, cut short and damaged in their data.
TEST_P(MadeJpeg, DecodesAsTheReferenceWhetherWholeCutOrDamaged) {
    const TMadeCase& c = GetParam();
    const TBytes bytes =
        EncodeJpeg(Pattern(c.Width, c.Height), c.Subsampling, c.Flags, c.PixelFormat);
    {
        SCOPED_TRACE("whole");
        ExpectEveryWay(bytes, 2);
    }
    {
        SCOPED_TRACE("cut short");
        ExpectEveryWay(TBytes(bytes.begin(), bytes.begin() + bytes.size() * 3 / 5), 3);
    }
    for (const std::uint8_t garbage : {0x00, 0x5A, 0xFF}) {
        SCOPED_TRACE("damaged with " + std::to_string(garbage));
        TBytes damaged = bytes;
        std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(damaged.size() / 2), 24, garbage);
        ExpectEveryWay(damaged, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, MadeJpeg,
    testing::Values(
        TMadeCase{"Odd420", 203, 157, TJSAMP_420, 0, TJPF_BGRX},
        TMadeCase{"Blocks420", 192, 160, TJSAMP_420, 0, TJPF_BGRX},
        TMadeCase{"Odd422", 203, 157, TJSAMP_422, 0, TJPF_BGRX},
        TMadeCase{"Odd440", 203, 157, TJSAMP_440, 0, TJPF_BGRX},
        TMadeCase{"Blocks444", 192, 160, TJSAMP_444, 0, TJPF_BGRX},
        TMadeCase{"OddGray", 203, 157, TJSAMP_GRAY, 0, TJPF_BGRX},
        TMadeCase{"Odd411", 203, 157, TJSAMP_411, 0, TJPF_BGRX},
        TMadeCase{"OddCmyk", 203, 157, TJSAMP_420, 0, TJPF_CMYK},
        TMadeCase{"ProgressiveOdd420", 203, 157, TJSAMP_420, TJFLAG_PROGRESSIVE, TJPF_BGRX},
        TMadeCase{"ProgressiveBlocks444", 192, 160, TJSAMP_444, TJFLAG_PROGRESSIVE, TJPF_BGRX},
        TMadeCase{"ProgressiveGray", 192, 160, TJSAMP_GRAY, TJFLAG_PROGRESSIVE, TJPF_BGRX},
        TMadeCase{"ProgressiveCmyk", 192, 160, TJSAMP_444, TJFLAG_PROGRESSIVE, TJPF_CMYK}),
    [](const testing::TestParamInfo<TMadeCase>& row) { return std::string(row.param.Name); });

// Headers written in the less common ways: sampling factors that name a known subsampling in
// another way, ones that name none, and stray bytes between the header's segments. Each file
// is decoded, or refused, as the reference does it.
struct THeaderCase {
    const char* Name;
    std::array<std::uint8_t, 3> Sampling; // each component's factors, 0xHV; 0 leaves them
    bool StrayBytes;                      // two bytes before the third segment
};

class HeaderVariant : public testing::TestWithParam<THeaderCase> {};

TEST_P(HeaderVariant, DecodesOrIsRefusedAsTheReference) {
    const THeaderCase& c = GetParam();
    TBytes bytes = EncodeJpeg(Pattern(48, 32), TJSAMP_444);
    const std::array<std::uint8_t, 2> startOfFrame{0xFF, 0xC0};
    const auto frame =
        std::search(bytes.begin(), bytes.end(), startOfFrame.begin(), startOfFrame.end());
    ASSERT_NE(frame, bytes.end());
    for (std::size_t i = 0; i < c.Sampling.size(); ++i)
        if (c.Sampling[i] != 0)
            frame[static_cast<std::ptrdiff_t>(11 + 3 * i)] = c.Sampling[i];
    if (c.StrayBytes) {
        const std::size_t second = 4 + (std::size_t{bytes[4]} << 8 | bytes[5]);
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(second), {0x12, 0x34});
    }
    ExpectEveryWay(bytes, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderVariant,
    testing::Values(THeaderCase{"Plain", {}, false},
                    THeaderCase{"AllTwoByOne", {0x21, 0x21, 0x21}, false},
                    THeaderCase{"AllOneByThree", {0x13, 0x13, 0x13}, false},
                    THeaderCase{"AllTwoByTwo", {0x22, 0x22, 0x22}, false},
                    THeaderCase{"FourTwoTwoFromTwoByTwo", {0x22, 0x12, 0x12}, false},
                    THeaderCase{"FourFourZeroFromTwoByTwo", {0x22, 0x21, 0x21}, false},
                    THeaderCase{"FourOneOne", {0x41, 0x11, 0x11}, false},
                    THeaderCase{"FourOneZero", {0x42, 0x11, 0x11}, false},
                    THeaderCase{"ChromaFinerThanLuma", {0x11, 0x22, 0x22}, false},
                    THeaderCase{"StrayBytes", {}, true}),
    [](const testing::TestParamInfo<THeaderCase>& row) { return std::string(row.param.Name); });

// A large file cut short right after a large picture was released: the stream's planes lie in
// that picture's memory, where the rows never written still hold its samples, and still come out
// as the reference.
TEST(PictureStream, CutShortInReusedMemoryAsTheReference) {
    const TBytes first = EncodeJpeg(Pattern(2047, 1535), TJSAMP_420);
    const TBytes cut(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(first.size() / 2));
    DecodePicture(first, {});
    const TResult streamed = StreamDecode(cut, EveryPiece(cut.size(), 4096), cut.size());
    ASSERT_EQ(streamed.Failure, "");
    ExpectAsReference(streamed.Picture, TJpegReference(cut));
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

// Stopped while it runs, or before, the decoder gives no picture and raises nothing.
TEST(JpegDecoder, StoppedGivesNoPicture) {
    const TBytes bytes = EncodeJpeg(Pattern(64, 48), TJSAMP_420);
    {
        const std::span<const std::uint8_t> all(bytes);
        TJpegDecoder decoder(all, {});
        decoder.Stop();
        decoder.Run();
        EXPECT_EQ(decoder.TakePicture(), nullptr);
    }
    TArrivingBytes arriving(0);
    TJpegDecoder decoder(arriving, {}, 1);
    std::thread thread([&] { decoder.Run(); });
    arriving.Append({bytes.data(), bytes.size() / 2});
    decoder.Stop();
    arriving.Stop();
    thread.join();
    EXPECT_EQ(decoder.TakePicture(), nullptr);
}

} // namespace
