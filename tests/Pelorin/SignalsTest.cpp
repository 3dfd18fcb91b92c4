// The image control's Qt face: its signals come on the UI thread in the order of the download's
// events, its slots load and cancel, its properties notify, and its size hint follows the picture.
#include "Pelorin/Pelorin.h"

#include "classlib/Thread.h"

#include "support/EventLoop.h"
#include "support/JpegBody.h"
#include "support/RawHttpServer.h"
#include "support/SignalLog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using testsupport::Head;
using testsupport::JpegBody;
using testsupport::ProcessEventsUntil;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;
using testsupport::TSignalLog;

namespace {

const std::string kData = PELORIN_TEST_DATA;

std::string ImageHead(const std::string& type, const std::string& length) {
    return Head("HTTP/1.1 200 OK", {"Content-Type: " + type, "Content-Length: " + length});
}

struct TSignalCase {
    const char* name;
    std::string head{};
    std::string body{};
    std::string url{};           // empty: the server's
    int cancelAt = 0;            // the control's OnDownLoadCancel sets Cancel at this call
    bool completeThrows = false; // the control's OnDownLoadComplete throws
    std::vector<std::string> expected{};
    std::string error{}; // errorString afterwards; ending in " - ": the reason follows
};

class SignalCases : public testing::TestWithParam<TSignalCase> {};

TEST_P(SignalCases, ComeOnTheUiThreadInTheOrderOfTheEvents) {
    const TSignalCase& c = GetParam();
    TRawHttpServer server(TRawHttpServer::Reply(c.head, c.body));
    const std::string url = c.url.empty() ? server.Url() : c.url;
    TPelorin control(nullptr);
    TSignalLog log(control);
    control.OnDownLoadCancel = TDownloadCancelEvent(
        [cancelAt = c.cancelAt, calls = 0](classlib::TObject*, bool& cancel) mutable {
            cancel = ++calls == cancelAt;
        });
    if (c.completeThrows)
        control.OnDownLoadComplete = TDownloadCompleteEvent(
            [](classlib::TObject*) { throw classlib::Exception("handler failed"); });

    control.load(QString::fromStdString(url));
    ASSERT_TRUE(log.WaitForIdle());

    std::vector<std::string> expected{"location " + url, "downloading"};
    for (std::string entry : c.expected) {
        if (const auto at = entry.find("{url}"); at != std::string::npos)
            entry.replace(at, 5, url);
        expected.push_back(entry);
    }
    expected.push_back("idle");
    EXPECT_EQ(log.Entries, expected);
    EXPECT_FALSE(log.OffUiThread);
    EXPECT_FALSE(control.downloading());

    std::string error = c.error;
    if (const auto at = error.find("{url}"); at != std::string::npos)
        error.replace(at, 5, url);
    const std::string given = control.errorString().toStdString();
    if (error.ends_with(" - "))
        EXPECT_TRUE(given.starts_with(error) && given.size() > error.size()) << given;
    else
        EXPECT_EQ(given, error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalCases,
    testing::Values(TSignalCase{.name = "Success",
                                .head = ImageHead("image/jpeg", "10000"),
                                .body = JpegBody(10000),
                                .expected = {"progress 0 10000", "progress 4096 10000",
                                             "progress 8192 10000", "progress 10000 10000",
                                             "size 8x8", "changed", "finished"}},
                    TSignalCase{.name = "CompleteHandlerThrows",
                                .head = ImageHead("image/jpeg", "3000"),
                                .body = JpegBody(3000),
                                .completeThrows = true,
                                .expected = {"progress 0 3000", "progress 3000 3000", "size 8x8",
                                             "changed", "failed handler failed"},
                                .error = "handler failed"},
                    TSignalCase{.name = "Unreachable",
                                .url = "http://127.0.0.1:1/x.jpg",
                                .expected = {"failed Cannot open http connection (with a reason)"},
                                .error = "Cannot open http connection - "},
                    TSignalCase{.name = "NotFound",
                                .head = Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}),
                                .expected = {"failed Cannot open URL {url}"},
                                .error = "Cannot open URL {url}"},
                    TSignalCase{.name = "NotAnImage",
                                .head = ImageHead("text/html", "4"),
                                .body = "<p/>",
                                .expected = {"failed Resource is not of image type : {url}"},
                                .error = "Resource is not of image type : {url}"},
                    TSignalCase{.name = "SizeZero",
                                .head = ImageHead("image/jpeg", "0"),
                                .expected = {"failed Image size is 0"},
                                .error = "Image size is 0"},
                    TSignalCase{.name = "Undecodable",
                                .head = ImageHead("image/jpeg", "3000"),
                                .body = std::string(3000, 'x'),
                                .expected = {"progress 0 3000", "progress 3000 3000",
                                             "failed Could not load image. Invalid format"},
                                .error = "Could not load image. Invalid format"},
                    TSignalCase{.name = "CancelledByTheEvent",
                                .head = ImageHead("image/jpeg", "10000"),
                                .body = JpegBody(10000),
                                .cancelAt = 2,
                                .expected = {"progress 0 10000", "progress 4096 10000",
                                             "progress 8192 10000", "cancelled"}}),
    [](const testing::TestParamInfo<TSignalCase>& row) { return std::string(row.param.name); });

// The worker never waits for the UI thread, so the server holds the body back until the cancel
// has been asked for from a slot; the read under way then completes and the download stops.
TEST(PelorinSignals, CancelSlotStopsTheDownloadAtTheNextRead) {
    const std::string body = JpegBody(10000);
    std::atomic<bool> release{false};
    TRawHttpServer server([&](TRawExchange& exchange) {
        exchange.Send(ImageHead("image/jpeg", "10000"));
        exchange.Send(body.substr(0, 2000));
        while (!release && exchange.Pause(std::chrono::milliseconds(5))) {
        }
        exchange.Send(body.substr(2000));
    });
    TPelorin control(nullptr);
    TSignalLog log(control);
    QObject::connect(&control, &TPelorin::downloadProgress, [&](qint64 got, qint64) {
        if (got == 0 && !release) {
            control.cancelDownload();
            release = true;
        }
    });

    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForIdle());
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"location " + server.Url(), "downloading",
                                                     "progress 0 10000", "progress 4096 10000",
                                                     "cancelled", "idle"}));
    EXPECT_TRUE(control.WebPicture()->Empty());

    // Idle, it does nothing: the next download runs to its end.
    control.cancelDownload();
    log.Entries.clear();
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForIdle());
    EXPECT_EQ(log.Entries.at(log.Entries.size() - 2), "finished");
}

// The signal that ends a download comes once the picture is idle again, so a slot can start the
// next download from there.
TEST(PelorinSignals, ALocationLoadedWhenADownloadEndsIsAccepted) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead("image/jpeg", "3000"), JpegBody(3000)));
    TPelorin control(nullptr);
    TSignalLog log(control);
    int finished = 0;
    QObject::connect(&control, &TPelorin::downloadFinished, [&] {
        if (++finished == 1)
            control.load(QString::fromStdString(server.Url("/second")));
    });
    control.load(QString::fromStdString(server.Url("/first")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished == 2 && !control.downloading(); }));
    EXPECT_EQ(server.Requests().size(), 2u);
}

// downloadFailed's reason has a default: connections made for the message alone, by name or to a
// functor, get the signal too.
TEST(PelorinSignals, ConnectionsForTheMessageAloneStillGetDownloadFailed) {
    TPelorin control(nullptr);
    QTimer byName;
    ASSERT_TRUE(
        QObject::connect(&control, SIGNAL(downloadFailed(QString)), &byName, SLOT(start())));
    QString message;
    QObject::connect(&control, &TPelorin::downloadFailed,
                     [&](const QString& text) { message = text; });
    control.load("http://127.0.0.1:1/x.jpg");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.downloading() && !message.isEmpty(); }));
    EXPECT_EQ(message, "Cannot open http connection");
    EXPECT_TRUE(byName.isActive());
}

TEST(PelorinSignals, DestroyingTheControlOrAReceiverWithSignalsQueuedIsSafe) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead("image/jpeg", "10000"), JpegBody(10000)));
    for (const bool destroyControl : {true, false}) {
        auto control = std::make_unique<TPelorin>(nullptr);
        auto receiver = std::make_unique<QObject>();
        int received = 0;
        QObject::connect(control.get(), &TPelorin::downloadProgress, receiver.get(),
                         [&](qint64, qint64) { ++received; });
        std::atomic<int> raised{0};
        control->OnDownLoadProgress = TDownloadProgressEvent(
            [&](classlib::TObject*, std::uint32_t, std::uint32_t) { ++raised; });
        control->load(QString::fromStdString(server.Url()));
        // Signals pile up on the worker while this thread runs no events.
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return raised >= 2 || !control->WebPicture()->FThreadBusy; }));
        if (destroyControl)
            control.reset();
        else
            receiver.reset();
        // Until the download has ended and everything it queued has come up.
        if (control) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return !control->downloading(); }));
        }
        ASSERT_TRUE(classlib::TThread::WaitForDetached(std::chrono::seconds(30)));
        ASSERT_TRUE(testsupport::ProcessQueuedEvents());
        EXPECT_EQ(received, 0);
    }
}

// A control whose download has failed on its worker while this thread ran no events, so that the
// end is still queued.
class QueuedEnd : public testing::Test {
protected:
    QueuedEnd()
        : server([this](TRawExchange& exchange) {
              if (exchange.Request().starts_with("GET /missing"))
                  exchange.Send(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}));
              else
                  exchange.Send(ImageHead("image/jpeg", "3000") + image);
          }) {
        TWebPicture& picture = *control.WebPicture();
        picture.OnDownloadEnd =
            TDownloadEndEvent([controls = picture.OnDownloadEnd,
                               this](classlib::TObject* sender, const TDownloadResult& result) {
                controls(sender, result);
                endQueued = true;
            });
    }

    void FailWithTheEndQueued() {
        endQueued = false;
        control.load(QString::fromStdString(server.Url("/missing")));
        ASSERT_TRUE(testsupport::WaitUntil([this] { return endQueued.load(); }));
    }

    const std::string image = JpegBody(3000);
    TRawHttpServer server;
    std::atomic<bool> endQueued{false};
    TPelorin control{nullptr};
};

// As with Qt's own widgets, a setter emits its notification before it returns, and the signals
// of a download reach the slots from the event loop, never from inside a setter.
TEST_F(QueuedEnd, ASetterEmitsItsOwnSignalAndRunsNothingQueued) {
    TSignalLog log(control);
    bool inSetter = false;
    int failedInSetter = 0;
    QObject::connect(&control, &TPelorin::downloadFailed, [&] { failedInSetter += inSetter; });
    FailWithTheEndQueued();

    inSetter = true;
    control.SetPicturePosition(TPicturePosition::bpCenter);
    const std::string file = "FILE://" + kData + "/five-by-ten.png";
    control.load(QString::fromStdString(file));
    inSetter = false;
    const std::string missing = server.Url("/missing");
    EXPECT_EQ(log.Entries,
              (std::vector<std::string>{"location " + missing, "downloading", "position",
                                        "location " + file, "size 5x10", "changed"}));

    ASSERT_TRUE(log.WaitForIdle());
    EXPECT_EQ(failedInSetter, 0);
    EXPECT_EQ(log.Entries.at(6), "failed Cannot open URL " + missing);
}

TEST_F(QueuedEnd, ErrorStringIsTheLastDownloadsFailureUntilTheNextStarts) {
    FailWithTheEndQueued();
    EXPECT_EQ(control.errorString().toStdString(), "");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.downloading(); }));
    EXPECT_EQ(control.errorString().toStdString(), "Cannot open URL " + server.Url("/missing"));

    // Each start clears it; the end of an earlier download, still queued, leaves it alone.
    FailWithTheEndQueued();
    EXPECT_EQ(control.errorString().toStdString(), "");
    int finished = 0;
    QObject::connect(&control, &TPelorin::downloadFinished, [&] { ++finished; });
    control.load(QString::fromStdString(server.Url("/image")));
    EXPECT_EQ(control.errorString().toStdString(), "");
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished == 1 && !control.downloading(); }));
    EXPECT_EQ(control.errorString().toStdString(), "");
}

TEST(PelorinProperties, PlacementIsAnEnumerationThatNotifies) {
    TPelorin control(nullptr);
    TSignalLog log(control);
    const QMetaObject& meta = *control.metaObject();
    const QMetaProperty placement = meta.property(meta.indexOfProperty("picturePosition"));
    ASSERT_TRUE(placement.isEnumType());
    EXPECT_EQ(placement.enumerator().keyCount(), 7);
    EXPECT_STREQ(placement.enumerator().key(4), "bpCenter");

    EXPECT_TRUE(
        control.setProperty("picturePosition", QVariant::fromValue(TPicturePosition::bpCenter)));
    EXPECT_EQ(control.PicturePosition(), TPicturePosition::bpCenter);
    control.SetPicturePosition(TPicturePosition::bpCenter); // unchanged: no signal
    EXPECT_EQ(log.Entries, std::vector<std::string>{"position"});

    for (const char* readOnly : {"downloading", "pictureSize"})
        EXPECT_FALSE(meta.property(meta.indexOfProperty(readOnly)).isWritable()) << readOnly;
}

TEST(PelorinProperties, AFileLocationSetsSizeAndSizeHintAtOnce) {
    TPelorin control(nullptr);
    TSignalLog log(control);
    EXPECT_FALSE(control.sizeHint().isValid()); // empty: no preference
    const QString location = QString::fromStdString("FILE://" + kData + "/five-by-ten.png");

    control.setProperty("location", location);
    EXPECT_EQ(control.location(), location);
    EXPECT_EQ(control.pictureSize(), QSize(5, 10));
    EXPECT_EQ(control.sizeHint(), QSize(5, 10));
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"location " + location.toStdString(),
                                                     "size 5x10", "changed"}));

    control.load(QString::fromStdString("FILE://" + kData + "/not-an-image.txt"));
    EXPECT_EQ(control.pictureSize(), QSize(0, 0));
    EXPECT_EQ(log.Entries.back(), "size 0x0");
}

TEST(PelorinProperties, ANewPictureResizesTheControlInALayout) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* control = new TPelorin(&window);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(control);
    window.show();
    control->load(QString::fromStdString("FILE://" + kData + "/five-by-ten.png"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return control->size() == QSize(5, 10); }))
        << control->width() << "x" << control->height();
}

} // namespace
