// With progressive true the image control, or a picture view of it, draws a JPEG while it
// arrives, where the finished picture goes: a single-scan picture's rows from the top and the rest
// of its place in the window colour, or a progressive picture's whole place. Everything else is
// as without it: the same signals in the same order, no pictureChanged before the end, the same
// picture in the end. A cancelled or failed download shows the picture held before again.

#include "Pelorin/Pelorin.h"
#include "Pelorin/PictureView.h"

#include "support/ControlGrab.h"
#include "support/EventLoop.h"
#include "support/JpegBody.h"
#include "support/RawHttpServer.h"
#include "support/SignalLog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

using testsupport::Grab;
using testsupport::Head;
using testsupport::kBackground;
using testsupport::ProcessEventsUntil;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;
using testsupport::TSignalLog;

namespace {

const std::string kData = PELORIN_TEST_DATA;
constexpr QRgb kWindow = 0xffffff00; // yellow: the control's window colour
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A JPEG of noise, large enough that its decoder starts long before its end.
std::string NoiseJpeg(bool progressive) {
    return testsupport::NoiseJpeg({kWidth, kHeight}, 7, progressive).toStdString();
}

// Answers each request with the head and the first `first` bytes of the body at once, and the
// rest once let go.
class TGatedServer {
public:
    TGatedServer(const std::string& body, std::size_t first)
        : FServer([this, body, first](TRawExchange& exchange) {
              exchange.Send(
                  Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg",
                                           "Content-Length: " + std::to_string(body.size())}));
              exchange.Send(body.substr(0, first));
              while (!FGo && exchange.Pause(std::chrono::milliseconds(1))) {
              }
              exchange.Send(body.substr(first));
          }) {}

    std::string Url() const { return FServer.Url(); }
    void Go() { FGo = true; }
    void Hold() { FGo = false; }

private:
    std::atomic<bool> FGo = false;
    TRawHttpServer FServer;
};

// A control with a picture already held, of a window colour of its own.
void Prepare(TPelorin& control) {
    control.SetBounds(0, 0, kWidth + 40, kHeight + 30);
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kWindow));
    control.setPalette(palette);
    control.load(QString::fromStdString("FILE://" + kData + "/baseline.jpg"));
}

// The rows from the top of the picture's place that show what arrived, the rest of the place
// being the window colour; -1 when the place is anything else.
int RowsShown(const QImage& grab, const QImage& finished) {
    int rows = 0;
    while (rows < kHeight && grab.copy(0, rows, kWidth, 1) == finished.copy(0, rows, kWidth, 1))
        ++rows;
    for (int y = rows; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (grab.pixel(x, y) != kWindow)
                return -1;
    return rows;
}

class ArrivalCases : public testing::TestWithParam<bool> {};

TEST_P(ArrivalCases, DrawnWhileItArrivesAndNothingElseChanges) {
    const bool progressive = GetParam();
    const std::string body = NoiseJpeg(progressive);
    TGatedServer server(body, body.size() * 3 / 5);

    // Without progressive, the finished picture and the signals on the way.
    TPelorin plain(nullptr);
    Prepare(plain);
    TSignalLog plainLog(plain);
    int plainArriving = 0;
    QObject::connect(&plain, &TPelorin::pictureArriving, [&] { ++plainArriving; });
    server.Go();
    plain.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(plainLog.WaitForIdle());
    const QImage finished = Grab(plain);
    EXPECT_EQ(plainArriving, 0);

    server.Hold();
    TPelorin control(nullptr);
    EXPECT_FALSE(control.progressive());
    std::vector<bool> changed;
    QObject::connect(&control, &TPelorin::progressiveChanged,
                     [&](bool value) { changed.push_back(value); });
    control.setProgressive(true);
    control.setProgressive(true);
    EXPECT_EQ(changed, std::vector<bool>{true});
    Prepare(control);
    TSignalLog log(control);
    std::vector<int> percents;
    QObject::connect(&control, &TPelorin::pictureArriving,
                     [&](int percent) { percents.push_back(percent); });
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !percents.empty(); }));

    const QImage partial = Grab(control);
    EXPECT_EQ(std::count(log.Entries.begin(), log.Entries.end(), "changed"), 0);
    EXPECT_EQ(control.pictureSize(), QSize(32, 16));
    if (progressive) {
        // The whole place, drawn from the scans so far.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_NE(partial.pixel(x, y), kWindow) << x << ", " << y;
    } else {
        const int rows = RowsShown(partial, finished);
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, kHeight);
    }

    server.Go();
    ASSERT_TRUE(log.WaitForIdle());
    EXPECT_TRUE(Grab(control) == finished);
    EXPECT_EQ(log.Entries, plainLog.Entries);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LE(percents.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArrivalCases, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "Progressive" : "Baseline";
                         });

// A download cancelled or failed after part of its picture was drawn shows the picture held
// before.
TEST(Arrival, CancelledOrFailedPutsBackThePictureShownBefore) {
    const std::string body = NoiseJpeg(false);
    const std::size_t first = body.size() * 3 / 5;
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        TGatedServer server(body, first);
        TPelorin control(nullptr);
        control.setProgressive(true);
        Prepare(control);
        const QImage before = Grab(control);
        std::atomic<bool> cancelNow = false;
        control.OnDownLoadCancel = TDownloadCancelEvent(
            [&](classlib::TObject*, bool& stop) { stop = cancel && cancelNow; });
        if (!cancel) {
            TPictureSettings settings = control.WebPicture()->Settings();
            settings.Download.DownloadLimit = first + 8192;
            control.WebPicture()->SetSettings(settings);
        }
        TSignalLog log(control);
        bool arriving = false;
        QObject::connect(&control, &TPelorin::pictureArriving, [&] { arriving = true; });
        control.load(QString::fromStdString(server.Url()));
        ASSERT_TRUE(ProcessEventsUntil([&] { return arriving; }));
        EXPECT_FALSE(Grab(control) == before);

        cancelNow = true;
        server.Go();
        ASSERT_TRUE(log.WaitForIdle());
        EXPECT_EQ(log.Entries[log.Entries.size() - 2].substr(0, 6), cancel ? "cancel" : "failed");
        EXPECT_TRUE(Grab(control) == before);
    }
}

// A view (progressive by default) of a control that is not shows the picture arriving while the
// control draws the one it holds; after a failure the view shows that one again.
TEST_P(ArrivalCases, AViewShowsItWhileItsControlKeepsThePictureHeld) {
    const bool progressive = GetParam();
    const std::string body = NoiseJpeg(progressive);
    const std::size_t first = body.size() * 3 / 5;
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed" : "finished");
        TGatedServer server(body, first);
        TPelorin control(nullptr);
        Prepare(control);
        if (fail) {
            TPictureSettings settings = control.WebPicture()->Settings();
            settings.Download.DownloadLimit = first + 8192;
            control.WebPicture()->SetSettings(settings);
        }
        const QImage held = Grab(control);
        auto view = std::make_unique<TPictureView>();
        EXPECT_TRUE(view->progressive());
        QPalette palette;
        palette.setColor(QPalette::Window, QColor::fromRgb(kWindow));
        view->setPalette(palette);
        // Fitted at one image pixel per device pixel.
        view->resize(kWidth, kHeight);
        view->show();
        view->setControl(&control);
        std::vector<int> scans;
        QObject::connect(view.get(), &TPictureView::pictureArriving,
                         [&](int, int shown) { scans.push_back(shown); });
        TSignalLog log(control);
        control.load(QString::fromStdString(server.Url()));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !scans.empty(); }));
        EXPECT_EQ(view->pictureSize(), QSize(kWidth, kHeight));
        // Once the tiles of what arrived have come: the rows from the top, or the whole area.
        QImage partial;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            partial = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int window = 0;
            for (int y = 0; y < kHeight; ++y)
                window += partial.pixel(kWidth / 2, y) == kWindow;
            return progressive
                       ? window == 0 && partial.pixel(kWidth / 2, 0) != kBackground
                       : window > 0 && window < kHeight && partial.pixel(kWidth / 2, 0) != kWindow;
        }));
        EXPECT_TRUE(Grab(control) == held);
        EXPECT_EQ(scans.front() > 0, progressive);

        server.Go();
        ASSERT_TRUE(log.WaitForIdle());
        if (fail) {
            EXPECT_EQ(view->pictureSize(), QSize(32, 16));
            continue;
        }
        QImage finished;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            finished = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return finished.pixel(kWidth / 2, kHeight - 1) != kWindow &&
                   finished == view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }));
        if (!progressive) {
            const int rows = RowsShown(partial, finished);
            EXPECT_GT(rows, 0);
            EXPECT_LT(rows, kHeight);
        }
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
}

} // namespace
