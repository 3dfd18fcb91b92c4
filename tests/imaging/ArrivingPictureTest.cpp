// While a JPEG arrives, what its decoder publishes belongs to the finished picture: a single-scan
// file's rows from the top, pixel for pixel as TurboJPEG decodes the whole file; a progressive
// file's whole area as libjpeg itself gives it after the same scan. The finished picture is the
// one a decode that publishes nothing gives, and nothing is published of what is refused.

#include "TestJpeg.h"

#include "imaging/ArrivingBytes.h"
#include "imaging/ArrivingPicture.h"
#include "imaging/ImageErrors.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureService.h"
#include "imaging/PictureStream.h"
#include "imaging/PlanarPicture.h"
#include "imaging/PlaneReduction.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace imaging;
using TSight = TArrivingPicture::TSight;
using TKind = TArrivingPicture::TKind;

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::size_t kPieces[] = {1, 61, 4096};

// The picture drawn at its own size on a grey canvas.
QImage DrawnWhole(const TDecodedPicture& picture) {
    QImage canvas(picture.Size(), QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    picture.Render(painter, canvas.rect(), canvas.rect());
    return canvas;
}

// The picture drawn at a size that reads its reduced copies.
QImage DrawnSmall(const TDecodedPicture& picture, int divisor) {
    QImage canvas(std::max(1, picture.Size().width() / divisor),
                  std::max(1, picture.Size().height() / divisor), QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    picture.Render(painter, canvas.rect(), QRect(QPoint(), picture.Size()));
    return canvas;
}

bool SameRow(const QImage& a, const QImage& b, int y) {
    for (int x = 0; x < a.width(); ++x)
        if ((a.pixel(x, y) & RGB_MASK) != (b.pixel(x, y) & RGB_MASK))
            return false;
    return true;
}

bool BlackRow(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != qRgb(0, 0, 0))
            return false;
    return true;
}

// Every plane's rows counted as decoded are the same.
bool SamePlanes(const TPlanes& a, const TPlanes& b) {
    if (a.Width != b.Width || a.Height != b.Height || a.HFactor != b.HFactor ||
        a.VFactor != b.VFactor || a.DecodedRows != b.DecodedRows)
        return false;
    for (int c = 0; c < (a.Gray() ? 1 : 3); ++c)
        for (int row = 0; row < PlaneRows(a, c); ++row)
            if (std::memcmp(a.Plane[c] + static_cast<std::ptrdiff_t>(row) * a.Stride[c],
                            b.Plane[c] + static_cast<std::ptrdiff_t>(row) * b.Stride[c],
                            static_cast<std::size_t>(c == 0 ? a.Width : a.ChromaWidth())) != 0)
                return false;
    return true;
}

const TPlanes& PlanesOf(const std::shared_ptr<const TDecodedPicture>& picture) {
    const auto* planar = dynamic_cast<const TPlanarPicture*>(picture.get());
    EXPECT_NE(planar, nullptr);
    return planar->Planes();
}

// The same picture: the same planes, drawn the same at its own size and small.
void ExpectSamePicture(const std::shared_ptr<const TDecodedPicture>& actual,
                       const std::shared_ptr<const TDecodedPicture>& expected) {
    ASSERT_TRUE(actual && expected);
    EXPECT_TRUE(SamePlanes(PlanesOf(actual), PlanesOf(expected)));
    for (const int divisor : {1, 5, 9})
        EXPECT_TRUE(DrawnSmall(*actual, divisor) == DrawnSmall(*expected, divisor))
            << "drawn at 1/" << divisor;
}

// Waits, with a generous time-out, until the sight satisfies done, and gives the last one.
TSight WaitForSight(const TArrivingPicture& arriving,
                    const std::function<bool(const TSight&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        TSight sight = arriving.Sight();
        if (done(sight) || std::chrono::steady_clock::now() > deadline)
            return sight;
        std::this_thread::yield();
    }
}

// A publishing decoder on a thread of its own, given the bytes of a file a piece at a time;
// every sight seen on the way goes to a check.
class TFeed {
public:
    TFeed(const TBytes& bytes, double passShare)
        : FBytes(bytes), FArriving(std::make_shared<TArrivingPicture>()),
          FDecoder(FIncoming, {}, 1, {FArriving, bytes.size(), passShare}),
          FThread([this] { FDecoder.Run(); }) {}
    ~TFeed() {
        FDecoder.Stop();
        FIncoming.Stop();
        if (FThread.joinable())
            FThread.join();
    }
    TFeed(const TFeed&) = delete;
    TFeed& operator=(const TFeed&) = delete;

    const TArrivingPicture& Arriving() const { return *FArriving; }

    void GiveTo(std::size_t end, std::size_t piece,
                const std::function<void(const TSight&)>& check) {
        while (FGiven < end) {
            const std::size_t size = std::min(piece, end - FGiven);
            FIncoming.Append({FBytes.data() + FGiven, size});
            FGiven += size;
            check(FArriving->Sight());
        }
    }
    std::shared_ptr<const TDecodedPicture> Finish() {
        FIncoming.End();
        FThread.join();
        return FDecoder.TakePicture();
    }

private:
    const TBytes& FBytes;
    std::size_t FGiven = 0;
    TArrivingBytes FIncoming{0};
    std::shared_ptr<TArrivingPicture> FArriving;
    TJpegDecoder FDecoder;
    std::thread FThread;
};

std::shared_ptr<const TDecodedPicture> DecodedWithoutPublishing(const TBytes& bytes) {
    TPictureStream stream({}, bytes.size());
    stream.Append(bytes);
    return stream.Finish();
}

// Gives the feed the rest of the bytes and checks how it ends: with the picture a decode without
// publishing makes, shown complete. Returns what is shown last.
TSight ExpectFinishedAsWithoutPublishing(TFeed& feed, const TBytes& bytes, std::size_t piece,
                                         const std::function<void(const TSight&)>& check) {
    feed.GiveTo(bytes.size(), piece, check);
    const auto finished = feed.Finish();
    ExpectSamePicture(finished, DecodedWithoutPublishing(bytes));
    const TSight last = feed.Arriving().Sight();
    EXPECT_TRUE(last.Complete);
    EXPECT_EQ(last.Picture, finished);
    EXPECT_EQ(last.Percent, 100);
    return last;
}

// Where each scan's start-of-scan segment ends.
std::vector<std::size_t> ScanStarts(const TBytes& bytes) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 2; at + 4 <= bytes.size(); ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xDA)
            ends.push_back(at + 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]));
    return ends;
}

struct TMadeCase {
    const char* Name;
    int Width;
    int Height;
    int Subsampling;
};

std::string CaseName(const testing::TestParamInfo<TMadeCase>& row) {
    return row.param.Name;
}

// Sizes with and without reduced copies, in whole blocks and not.
const TMadeCase kCases[] = {
    {"Odd420WithACopy", 333, 301, TJSAMP_420},
    {"Odd422WithTwoCopies", 613, 523, TJSAMP_422},
    {"Odd440", 203, 157, TJSAMP_440},
    {"Blocks444", 192, 160, TJSAMP_444},
    {"OddGrayWithACopy", 301, 299, TJSAMP_GRAY},
    {"Narrow420", 3, 157, TJSAMP_420},
};

class ArrivingRows : public testing::TestWithParam<TMadeCase> {};

// Every sight draws the whole decode's rows above its count and black below; the count only
// grows, and at a third and two thirds of the scan's data it comes within one row of the rows
// that those bytes hold. The finished picture is the one decoded without publishing.
TEST_P(ArrivingRows, AreTheWholeDecodesRowsFromTheTop) {
    const TMadeCase& c = GetParam();
    const TBytes bytes = EncodeJpeg(Pattern(c.Width, c.Height), c.Subsampling);
    const QImage whole = FullRgbDecode(bytes);
    for (const std::size_t piece : kPieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        TFeed feed(bytes, 0.25);
        int shown = 0;
        const auto check = [&](const TSight& sight) {
            if (!sight.Picture || sight.Rows == shown)
                return;
            ASSERT_EQ(sight.Kind, TKind::Rows);
            ASSERT_GT(sight.Rows, shown);
            ASSERT_EQ(sight.Picture->Size(), whole.size());
            shown = sight.Rows;
            const QImage drawn = DrawnWhole(*sight.Picture);
            for (int y = 0; y < whole.height(); ++y)
                ASSERT_TRUE(y < sight.Rows ? SameRow(drawn, whole, y) : BlackRow(drawn, y))
                    << "row " << y << " of " << sight.Rows;
        };
        const std::size_t data = ScanStarts(bytes).front();
        for (const std::size_t cut :
             {data + (bytes.size() - data) / 3, data + (bytes.size() - data) * 2 / 3}) {
            feed.GiveTo(cut, piece, check);
            const int held =
                PlanesOf(DecodePicture(TBytes(bytes.begin(), bytes.begin() + cut), {})).DecodedRows;
            const TSight sight =
                WaitForSight(feed.Arriving(), [&](const TSight& s) { return s.Rows + 1 >= held; });
            EXPECT_GE(sight.Rows + 1, held);
            EXPECT_LE(sight.Rows, held);
            check(sight);
        }
        EXPECT_EQ(ExpectFinishedAsWithoutPublishing(feed, bytes, piece, check).Rows, c.Height);
    }
}

INSTANTIATE_TEST_SUITE_P(Made, ArrivingRows, testing::ValuesIn(kCases), CaseName);

// What libjpeg itself gives after each scan of a progressive file, as a pass that shows it:
// buffered-image mode, the fast integer transform and no smoothing between blocks, the rows as
// planes. Scan k is taken when the next scan begins, as it is shown.
std::vector<TPlanes> ScansByLibjpeg(const TBytes& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.buffered_image = TRUE;
    info.raw_data_out = TRUE;
    info.dct_method = JDCT_IFAST;
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    const int components = info.num_components;
    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    const int hFactor =
        components == 1 ? 0 : info.max_h_samp_factor / info.comp_info[1].h_samp_factor;
    const int vFactor =
        components == 1 ? 0 : info.max_v_samp_factor / info.comp_info[1].v_samp_factor;
    const int step = info.max_v_samp_factor * DCTSIZE;
    // Each row of blocks into rows of its own, then the planes' part of them.
    std::vector<std::vector<std::uint8_t>> band(static_cast<std::size_t>(components));
    std::vector<std::vector<JSAMPROW>> rows(static_cast<std::size_t>(components));
    for (int k = 0; k < components; ++k) {
        const auto blockWidth =
            static_cast<std::size_t>(info.comp_info[k].width_in_blocks) * DCTSIZE;
        const int bandRows = info.comp_info[k].v_samp_factor * DCTSIZE;
        band[k].resize(blockWidth * static_cast<std::size_t>(bandRows));
        for (int r = 0; r < bandRows; ++r)
            rows[k].push_back(band[k].data() + blockWidth * static_cast<std::size_t>(r));
    }
    std::vector<TPlanes> scans;
    for (;;) {
        const int got = jpeg_consume_input(&info);
        if (got == JPEG_REACHED_EOI)
            break;
        if (got != JPEG_REACHED_SOS || info.input_scan_number == 1)
            continue;
        TPlanes planes = AllocatePlanes(width, height, hFactor, vFactor);
        jpeg_start_output(&info, info.input_scan_number - 1);
        for (int top = 0; top < height; top += step) {
            std::vector<JSAMPARRAY> arrays;
            for (auto& r : rows)
                arrays.push_back(r.data());
            jpeg_read_raw_data(&info, arrays.data(), static_cast<JDIMENSION>(step));
            for (int k = 0; k < components; ++k) {
                const int first = top * info.comp_info[k].v_samp_factor / info.max_v_samp_factor;
                const int count = std::min(info.comp_info[k].v_samp_factor * DCTSIZE,
                                           planes.PlaneHeight(k) - first);
                for (int r = 0; r < count; ++r)
                    std::memcpy(planes.Plane[k] +
                                    static_cast<std::ptrdiff_t>(first + r) * planes.Stride[k],
                                rows[k][static_cast<std::size_t>(r)],
                                static_cast<std::size_t>(planes.Stride[k]));
            }
        }
        jpeg_finish_output(&info);
        scans.push_back(std::move(planes));
    }
    jpeg_destroy_decompress(&info);
    return scans;
}

class ArrivingScans : public testing::TestWithParam<TMadeCase> {};

// Shown after every scan, the picture is libjpeg's own output after that scan (reduced, for an
// image that keeps copies, as its copy is), over the whole area, once the next scan has begun to
// arrive.
// The finished picture is the one decoded without publishing.
TEST_P(ArrivingScans, AreLibjpegsOutputAfterEachScan) {
    const TMadeCase& c = GetParam();
    const TBytes bytes = EncodeJpeg(Pattern(c.Width, c.Height), c.Subsampling, TJFLAG_PROGRESSIVE);
    const std::vector<TPlanes> scans = ScansByLibjpeg(bytes);
    const std::vector<std::size_t> starts = ScanStarts(bytes);
    ASSERT_EQ(scans.size() + 1, starts.size());
    for (const std::size_t piece : kPieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        // Every scan is shown.
        TFeed feed(bytes, std::numeric_limits<double>::infinity());
        int shown = 0;
        const auto check = [&](const TSight& sight) {
            if (!sight.Picture)
                return;
            ASSERT_EQ(sight.Kind, TKind::Scans);
            ASSERT_GE(sight.Scans, shown);
            ASSERT_EQ(sight.Rows, c.Height);
            ASSERT_EQ(sight.Picture->Size(), QSize(c.Width, c.Height));
            if (sight.Scans == shown)
                return;
            shown = sight.Scans;
            const TPlanes& scan = scans[static_cast<std::size_t>(shown - 1)];
            const TPlanes& copy = PlanesOf(sight.Picture);
            const int factor = (c.Width + copy.Width - 1) / copy.Width;
            ASSERT_TRUE(
                SamePlanes(copy, factor == 1 ? scan.View(scan.Height) : ReducePlanes(scan, factor)))
                << "scan " << shown << ", reduced by " << factor;
        };
        for (std::size_t next = 1; next < starts.size(); ++next) {
            feed.GiveTo(starts[next], piece, check);
            const int scan = static_cast<int>(next);
            const TSight sight =
                WaitForSight(feed.Arriving(), [&](const TSight& s) { return s.Scans >= scan; });
            ASSERT_EQ(sight.Scans, scan);
            check(sight);
        }
        ExpectFinishedAsWithoutPublishing(feed, bytes, piece, check);
    }
}

INSTANTIATE_TEST_SUITE_P(Made, ArrivingScans, testing::ValuesIn(kCases), CaseName);

// Percent of a progressive file: the bytes of the scans shown, of those announced.
TEST(ArrivingPicture, ScansCountTheBytesOfTheScansShown) {
    const TBytes bytes = EncodeJpeg(Pattern(333, 301), TJSAMP_420, TJFLAG_PROGRESSIVE);
    const std::vector<std::size_t> starts = ScanStarts(bytes);
    TFeed feed(bytes, std::numeric_limits<double>::infinity());
    feed.GiveTo(starts[2], 4096, [](const TSight&) {});
    const TSight sight =
        WaitForSight(feed.Arriving(), [](const TSight& s) { return s.Scans >= 2; });
    EXPECT_EQ(sight.Percent, static_cast<int>(starts[2] * 100 / bytes.size()));
}

// What is refused from its header, held as RGB or no JPEG publishes nothing at all.
TEST(ArrivingPicture, NothingIsPublishedOfWhatIsRefusedOrNotPlanes) {
    struct TCase {
        const char* Name;
        TBytes Bytes;
        TDecodeLimits Limits;
    };
    TDecodeLimits tiny;
    tiny.Pixels = 100;
    const TCase cases[] = {
        {"over the limits", EncodeJpeg(Pattern(64, 48), TJSAMP_420), tiny},
        {"progressive over the limits", EncodeJpeg(Pattern(64, 48), TJSAMP_420, TJFLAG_PROGRESSIVE),
         tiny},
        {"CMYK", EncodeJpeg(Pattern(64, 48), TJSAMP_420, 0, TJPF_CMYK), {}},
        {"no JPEG", TBytes(500, 0x42), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto arriving = std::make_shared<TArrivingPicture>();
        TPictureStream stream(c.Limits, c.Bytes.size(), arriving);
        stream.Append(c.Bytes);
        try {
            stream.Finish();
        } catch (const EImageError&) {
        }
        const TSight sight = arriving->Sight();
        EXPECT_EQ(sight.Kind, TKind::None);
        EXPECT_EQ(sight.Picture, nullptr);
    }
}

// A view paints what is published while the decoder writes the rows and copies below it, of a
// baseline and a progressive file. Only ThreadSanitizer sees a race here.
TEST(ArrivingPicture, PaintedWhileDecodedWithoutARace_ThreadSanitizer) {
    for (const int flags : {0, TJFLAG_PROGRESSIVE}) {
        const TBytes bytes = EncodeJpeg(Pattern(613, 523), TJSAMP_420, flags);
        auto arriving = std::make_shared<TArrivingPicture>();
        std::atomic<bool> done = false;
        std::atomic<int> paints = 0;
        std::thread view([&] {
            while (!done) {
                const TSight sight = arriving->Sight();
                if (!sight.Picture)
                    continue;
                DrawnSmall(*sight.Picture, 7);
                QImage part(200, 200, QImage::Format_RGB32);
                QPainter painter(&part);
                sight.Picture->Render(painter, part.rect(), QRect(0, sight.Rows / 2, 200, 200));
                ++paints;
            }
        });
        TPictureStream stream({}, bytes.size(), arriving);
        for (std::size_t at = 0; at < bytes.size(); at += 997)
            stream.Append({bytes.data() + at, std::min<std::size_t>(997, bytes.size() - at)});
        const auto finished = stream.Finish();
        WaitForSight(*arriving, [&](const TSight&) { return paints > 0; });
        done = true;
        view.join();
        EXPECT_GT(paints, 0);
        ExpectSamePicture(finished, DecodedWithoutPublishing(bytes));
    }
}

} // namespace
