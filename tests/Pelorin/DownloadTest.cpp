#include "Pelorin/WebPicture.h"

#include "classlib/SysUtils.h"
#include "classlib/Thread.h"
#include "net/Internet.h"

#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace classlib;
using namespace net;
using testsupport::Chunked;
using testsupport::Head;
using testsupport::JpegBody;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

using testsupport::ProcessEventsUntil;

namespace {

const std::string kData = PELORIN_TEST_DATA;

// The events of a download as text, in the order the worker raised them.
class TEventLog {
public:
    void Add(std::string entry) {
        std::lock_guard lock(FMutex);
        FEntries.push_back(std::move(entry));
    }
    std::vector<std::string> Entries() const {
        std::lock_guard lock(FMutex);
        return FEntries;
    }

private:
    mutable std::mutex FMutex;
    std::vector<std::string> FEntries;
};

std::string Progress(std::uint32_t size, std::uint32_t total) {
    return "progress " + std::to_string(size) + " " + std::to_string(total);
}

// Binds every event of the picture to the log; the cancel handler sets Cancel at its nth call.
void Observe(TWebPicture& picture, TEventLog& log, int cancelAt = 0) {
    TObject* const self = &picture;
    picture.OnDownLoadError =
        TDownloadErrorEvent([&log, self](TObject* sender, const std::string& err) {
            EXPECT_EQ(sender, self);
            log.Add("error " + err);
        });
    picture.OnDownLoadProgress = TDownloadProgressEvent(
        [&log, self](TObject* sender, std::uint32_t size, std::uint32_t total) {
            EXPECT_EQ(sender, self);
            log.Add(Progress(size, total));
        });
    picture.OnDownLoadCancel = TDownloadCancelEvent(
        [&log, self, cancelAt, calls = 0](TObject* sender, bool& cancel) mutable {
            EXPECT_EQ(sender, self);
            log.Add("cancel");
            if (++calls == cancelAt)
                cancel = true;
        });
    picture.OnChange = TNotifyEvent([&log, self](TObject* sender) {
        EXPECT_EQ(sender, self);
        log.Add("change");
    });
    picture.OnDownLoadComplete = TDownloadCompleteEvent([&log, self](TObject* sender) {
        EXPECT_EQ(sender, self);
        log.Add("complete");
    });
}

bool WaitUntilIdle(const TWebPicture& picture) {
    return ProcessEventsUntil([&] { return !picture.FThreadBusy; });
}

std::string ImageHead(const std::string& type, const std::string& length) {
    return Head("HTTP/1.1 200 OK", {"Content-Type: " + type, "Content-Length: " + length});
}

std::vector<std::string> Loaded(std::uint32_t size, std::uint32_t total) {
    std::vector<std::string> events{Progress(0, total)};
    for (std::uint32_t read = 4096;; read += 4096) {
        events.push_back(Progress(std::min(read, size), total));
        events.push_back("cancel");
        if (read > size)
            break;
    }
    events.push_back("change");
    events.push_back("complete");
    return events;
}

class Download : public testing::Test {
protected:
    TEventLog log;
};

enum class TEnding { KeepAlive, Close, Stall };

struct TCase {
    const char* name;
    std::string head{};
    std::size_t jpeg = 0; // the body: a JPEG of this size, or else the text
    std::string text{};
    std::vector<std::string> events{}; // "{url}" stands for the URL
    TEnding ending = TEnding::KeepAlive;
    int cancelAt = 0;
    bool chunked = false;
    std::string url{}; // empty: the server's
    std::uint64_t limit = 0;
};

class DownloadCases : public Download, public testing::WithParamInterface<TCase> {};

TEST_P(DownloadCases, RaisesItsEventsInOrderAndEndsIdle) {
    const TCase& c = GetParam();
    const std::string body = c.jpeg ? JpegBody(c.jpeg) : c.text;
    TRawHttpServer server([&](TRawExchange& exchange) {
        exchange.Send(c.head);
        exchange.Send(c.chunked ? Chunked(body, 1000) : body);
        if (c.ending == TEnding::Stall)
            exchange.Stall();
        if (c.ending == TEnding::Close)
            exchange.Close();
    });
    const std::string url = c.url.empty() ? server.Url() : c.url;

    TWebPicture picture;
    TPictureSettings settings = picture.Settings();
    settings.Download.StallTime = std::chrono::seconds(1);
    if (c.limit)
        settings.Download.DownloadLimit = c.limit;
    picture.SetSettings(settings);
    Observe(picture, log, c.cancelAt);
    picture.SetURL(url);
    ASSERT_TRUE(WaitUntilIdle(picture));

    std::vector<std::string> expected;
    for (std::string event : c.events) {
        if (const auto at = event.find("{url}"); at != std::string::npos)
            event.replace(at, 5, url);
        expected.push_back(event);
    }
    EXPECT_EQ(log.Entries(), expected);
    const bool loaded = !c.events.empty() && c.events.back() == "complete";
    EXPECT_EQ(picture.Empty(), !loaded);
}

const std::string kNotOpened = "error Cannot open http connection";
const std::string kNotOk = "error Cannot open URL {url}";
const std::string kNotImage = "error Resource is not of image type : {url}";
const std::string kNoSize = "error Image size is 0";

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadCases,
    testing::Values(
        TCase{.name = "TenThousandBytes",
              .head = ImageHead("image/jpeg", "10000"),
              .jpeg = 10000,
              .events = {Progress(0, 10000), Progress(4096, 10000), "cancel", Progress(8192, 10000),
                         "cancel", Progress(10000, 10000), "cancel", "change", "complete"}},
        TCase{.name = "ExactlyTwoChunksTakeThreeReads",
              .head = ImageHead("image/jpeg", "8192"),
              .jpeg = 8192,
              .events = {Progress(0, 8192), Progress(4096, 8192), "cancel", Progress(8192, 8192),
                         "cancel", Progress(8192, 8192), "cancel", "change", "complete"}},
        TCase{.name = "NotFound",
              .head = Head("HTTP/1.1 404 Not Found",
                           {"Content-Type: image/jpeg", "Content-Length: 0"}),
              .events = {kNotOk}},
        TCase{.name = "ServerError",
              .head = Head("HTTP/1.1 500 Internal Server Error", {"Content-Length: 0"}),
              .events = {kNotOk}},
        TCase{.name = "TextHtml",
              .head = ImageHead("text/html", "4"),
              .text = "<p/>",
              .events = {kNotImage}},
        TCase{.name = "ImageTypeInAnyCase",
              .head = ImageHead("Image/GIF", "2000"),
              .jpeg = 2000,
              .events = Loaded(2000, 2000)},
        TCase{.name = "TypeThatMerelyContainsImage",
              .head = ImageHead("application/x-image", "2000"),
              .jpeg = 2000,
              .events = Loaded(2000, 2000)},
        TCase{.name = "NoContentType",
              .head = Head("HTTP/1.1 200 OK", {"Content-Length: 2000"}),
              .jpeg = 2000,
              .events = {kNotImage}},
        TCase{
            .name = "ContentLengthZero", .head = ImageHead("image/jpeg", "0"), .events = {kNoSize}},
        TCase{.name = "ContentLengthMissing",
              .head = Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "Connection: close"}),
              .jpeg = 2000,
              .events = {kNoSize},
              .ending = TEnding::Close},
        TCase{.name = "ContentLengthWithLetters",
              .head = ImageHead("image/jpeg", "12abc"),
              .jpeg = 2000,
              .events = {kNoSize}},
        // Not decimal digits, or negative: no valid HTTP response, so the client refuses it before
        // the checks.
        TCase{.name = "ContentLengthInHex",
              .head = ImageHead("image/jpeg", "$7D0"),
              .jpeg = 2000,
              .events = {kNotOpened}},
        TCase{.name = "ContentLengthNegative",
              .head = ImageHead("image/jpeg", "-5"),
              .jpeg = 2000,
              .events = {kNotOpened}},
        TCase{.name = "BodyShorterThanAnnounced",
              .head = ImageHead("image/jpeg", "10000"),
              .jpeg = 5000,
              .events = Loaded(5000, 10000),
              .ending = TEnding::Close},
        TCase{.name = "StalledBodyLoadsWhatArrived",
              .head = ImageHead("image/jpeg", "10000"),
              .jpeg = 5000,
              .events = Loaded(5000, 10000),
              .ending = TEnding::Stall},
        TCase{.name = "ChunkedBody",
              .head = Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "Content-Length: 10000",
                                               "Transfer-Encoding: chunked"}),
              .jpeg = 10000,
              .events = Loaded(10000, 10000),
              .chunked = true},
        TCase{.name = "CancelAtTheFirstQuery",
              .head = ImageHead("image/jpeg", "10000"),
              .jpeg = 10000,
              .events = {Progress(0, 10000), Progress(4096, 10000), "cancel"},
              .cancelAt = 1},
        TCase{.name = "CancelDuringTheLastShortRead",
              .head = ImageHead("image/jpeg", "10000"),
              .jpeg = 10000,
              .events = {Progress(0, 10000), Progress(4096, 10000), "cancel", Progress(8192, 10000),
                         "cancel", Progress(10000, 10000), "cancel"},
              .cancelAt = 3},
        TCase{.name = "UnreachableHost", .events = {kNotOpened}, .url = "http://127.0.0.1:1/x.jpg"},
        TCase{.name = "NotAUrl", .events = {kNotOpened}, .url = "no url at all"},
        TCase{.name = "RedirectToAFile",
              .head = Head("HTTP/1.1 302 Found",
                           {"Location: file:///etc/hostname", "Content-Length: 0"}),
              .events = {kNotOpened}},
        TCase{.name = "RedirectLoop",
              .head = Head("HTTP/1.1 301 Moved Permanently",
                           {"Location: /image.jpg", "Content-Length: 0"}),
              .events = {kNotOpened}},
        TCase{.name = "OverTheDownloadLimit",
              .head = ImageHead("image/jpeg", "10000"),
              .jpeg = 10000,
              .events = {Progress(0, 10000), Progress(4096, 10000), "cancel", Progress(8192, 10000),
                         "cancel", "error Image larger than the download limit of 8192 bytes"},
              .limit = 8192},
        TCase{.name = "UndecodableBody",
              .head = ImageHead("image/jpeg", "3000"),
              .text = std::string(3000, 'x'),
              .events = {Progress(0, 3000), Progress(3000, 3000), "cancel",
                         "error Could not load image. Invalid format"}}),
    [](const testing::TestParamInfo<TCase>& row) { return std::string(row.param.name); });

TEST_F(Download, WithoutHandlersAFailureLeavesNoTraceButTheBusyFlag) {
    TRawHttpServer server(
        TRawHttpServer::Reply(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}), ""));
    TWebPicture picture;
    picture.SetURL(server.Url());
    EXPECT_TRUE(picture.FThreadBusy);
    ASSERT_TRUE(WaitUntilIdle(picture));
    EXPECT_TRUE(picture.Empty());
}

TEST_F(Download, AfterAnUndecodableBodyTheNextUrlIsAccepted) {
    const std::string image = JpegBody(3000);
    TRawHttpServer server([&](TRawExchange& exchange) {
        const bool good = exchange.Request().starts_with("GET /good");
        exchange.Send(ImageHead("image/jpeg", "3000"));
        exchange.Send(good ? image : std::string(3000, 'x'));
    });
    TWebPicture picture;
    Observe(picture, log);
    picture.SetURL(server.Url("/bad"));
    ASSERT_TRUE(WaitUntilIdle(picture));
    picture.SetURL(server.Url("/good"));
    ASSERT_TRUE(WaitUntilIdle(picture));
    EXPECT_EQ(log.Entries().back(), "complete");
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 8);
}

TEST_F(Download, AHandlerThatThrowsEndsTheDownloadWithItsMessage) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead("image/jpeg", "10000"), JpegBody(10000)));
    TWebPicture picture;
    Observe(picture, log);
    picture.OnDownLoadCancel =
        TDownloadCancelEvent([](TObject*, bool&) { throw Exception("handler failed"); });
    picture.SetURL(server.Url());
    ASSERT_TRUE(WaitUntilIdle(picture));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{Progress(0, 10000), Progress(4096, 10000),
                                                       "error handler failed"}));
    EXPECT_TRUE(picture.Empty());
}

TEST_F(Download, AUrlWhileBusyIsDropped) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead("image/jpeg", "5000"), JpegBody(5000)));
    TWebPicture picture;
    Observe(picture, log);
    // The second at once, the third from inside a handler of the running download.
    picture.OnDownLoadProgress = TDownloadProgressEvent(
        [&](TObject*, std::uint32_t, std::uint32_t) { picture.SetURL(server.Url("/third")); });
    picture.SetURL(server.Url("/first"));
    picture.SetURL(server.Url("/second"));
    ASSERT_TRUE(WaitUntilIdle(picture));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("GET /first "));
    EXPECT_EQ(log.Entries().back(), "complete");
}

TEST_F(Download, AFileLocationShowsAtOnceAndTheDownloadReplacesIt) {
    std::atomic<bool> release{false};
    const std::string wide = JpegBody(6000, {40, 10});
    TRawHttpServer server([&](TRawExchange& exchange) {
        exchange.Send(ImageHead("image/jpeg", "6000"));
        exchange.Send(wide.substr(0, 4096));
        while (!release && exchange.Pause(std::chrono::milliseconds(5))) {
        }
        exchange.Send(wide.substr(4096));
    });
    TWebPicture picture;
    Observe(picture, log);
    picture.SetURL(server.Url());
    ASSERT_TRUE(ProcessEventsUntil([&] { return log.Entries().size() >= 2; }));

    picture.SetURL("file://" + kData + "/baseline.jpg");
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_TRUE(picture.FThreadBusy);

    release = true;
    ASSERT_TRUE(WaitUntilIdle(picture));
    EXPECT_EQ(picture.Width(), 40);
}

// The picture is destroyed while its download waits for the server, half of the time while the
// worker waits for the UI thread inside a handler. The destructor must not wait for the network,
// and no event may follow it.
TEST_F(Download, DestroyingThePictureDuringItsDownloadDetachesTheWorker) {
    const std::string part = JpegBody(10000).substr(0, 5000);
    TRawHttpServer server([&](TRawExchange& exchange) {
        exchange.Send(ImageHead("image/jpeg", "10000"));
        exchange.Send(part);
        exchange.Stall();
    });
    for (int round = 0; round < 50; ++round) {
        const bool blockedOnUi = round % 2 == 1;
        auto picture = std::make_unique<TWebPicture>();
        std::atomic<int> progress{0};
        std::atomic<bool> destroyed{false};
        std::atomic<bool> eventAfterDestruction{false};
        picture->OnDownLoadProgress =
            TDownloadProgressEvent([&](TObject*, std::uint32_t, std::uint32_t) {
                eventAfterDestruction = eventAfterDestruction || destroyed;
                ++progress;
                TThread::Synchronize(nullptr, [] {});
            });
        picture->OnDownLoadCancel = TDownloadCancelEvent(
            [&](TObject*, bool&) { eventAfterDestruction = eventAfterDestruction || destroyed; });
        picture->OnDownLoadError = TDownloadErrorEvent([&](TObject*, const std::string&) {
            eventAfterDestruction = eventAfterDestruction || destroyed;
        });
        picture->SetURL(server.Url());
        if (blockedOnUi) {
            // Without processing events: the worker waits inside Synchronize, or is about to.
            ASSERT_TRUE(testsupport::WaitUntil([&] { return progress > 0; }));
        } else {
            ASSERT_TRUE(ProcessEventsUntil([&] { return progress >= 2; }));
        }
        picture.reset();
        destroyed = true;
        // Only the stop ends the stalled transfer well within the stall time.
        ASSERT_TRUE(TThread::WaitForDetached(std::chrono::seconds(20))) << "round " << round;
        QCoreApplication::processEvents();
        EXPECT_FALSE(eventAfterDestruction) << "round " << round;
    }
}

// No lock of the download is held while a handler runs, so a handler on the worker may destroy its
// own picture: the download then stops and raises nothing more.
TEST_F(Download, AHandlerMayDestroyItsOwnPicture) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead("image/jpeg", "10000"), JpegBody(10000)));
    auto picture = std::make_unique<TWebPicture>();
    std::atomic<int> events{0};
    picture->OnDownLoadProgress =
        TDownloadProgressEvent([&](TObject*, std::uint32_t size, std::uint32_t) {
            ++events;
            if (size > 0)
                picture.reset(); // the last thing this handler does: it goes with the picture
        });
    picture->OnDownLoadCancel = TDownloadCancelEvent([&](TObject*, bool&) { ++events; });
    picture->OnDownLoadError = TDownloadErrorEvent([&](TObject*, const std::string&) { ++events; });
    picture->SetURL(server.Url());
    ASSERT_TRUE(TThread::WaitForDetached(std::chrono::seconds(20)));
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(events, 2) << "progress 0, then the progress whose handler destroyed the picture";
}

// A download reports its end after clearing the busy flag, so the next one can be started while
// the report is still under way. The start waits for it: whoever holds the picture may destroy it
// (and what its handlers use) as soon as the call returns. So that this wait cannot deadlock, the
// start first tells the last download's worker to give up waiting, as a kill does; the first
// handler below holds its report until then.
TEST_F(Download, TheNextDownloadStartsOnlyOnceTheLastHasReportedItsEnd) {
    TRawHttpServer server(
        TRawHttpServer::Reply(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}), ""));
    TWebPicture picture;
    std::atomic<int> endsBegun{0};
    std::atomic<int> endsReturned{0};
    picture.OnDownloadEnd = TDownloadEndEvent([&](TObject*, const TDownloadResult&) {
        if (++endsBegun == 1) {
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait_for(lock, TThread::CurrentStopToken(), std::chrono::seconds(30),
                           [] { return false; });
        }
        ++endsReturned;
    });
    picture.SetURL(server.Url("/first"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return endsBegun == 1; }));
    ASSERT_FALSE(picture.FThreadBusy);

    picture.SetURL(server.Url("/second"));
    EXPECT_EQ(endsReturned, 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return endsReturned == 2; }));
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Everything the pelorin.* logging categories write while it lives.
class TPelorinLog {
public:
    TPelorinLog() {
        gLog = this;
        FPrevious = qInstallMessageHandler(&TPelorinLog::Handle);
    }
    ~TPelorinLog() {
        qInstallMessageHandler(FPrevious);
        gLog = nullptr;
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(FMutex);
        return FLines;
    }

private:
    static void Handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (!std::string_view(context.category).starts_with("pelorin."))
            return;
        std::lock_guard lock(gLog->FMutex);
        gLog->FLines.push_back(std::string(context.category) + ": " + text.toStdString());
    }

    static inline TPelorinLog* gLog = nullptr;
    QtMessageHandler FPrevious;
    mutable std::mutex FMutex;
    std::vector<std::string> FLines;
};

TEST_F(Download, LogsAFailureWithItsReasonOnlyOnceTheCategoriesAreTurnedOn) {
    const std::string url = "http://127.0.0.1:1/x.jpg";
    TPelorinLog pelorinLog;
    TWebPicture picture;
    picture.SetURL(url);
    ASSERT_TRUE(WaitUntilIdle(picture));
    EXPECT_EQ(pelorinLog.Lines(), std::vector<std::string>{});

    QLoggingCategory::setFilterRules("pelorin.*.info=true");
    picture.SetURL(url);
    ASSERT_TRUE(WaitUntilIdle(picture));
    QLoggingCategory::setFilterRules({});
    const auto lines = pelorinLog.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("pelorin.net: Cannot open " + url + " - Failed to connect"))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("pelorin.component: Download of " + url +
                                     " failed: Cannot open http connection - Failed to connect"))
        << lines[1];
}

TEST_F(Download, LeavesUserAndPasswordOutOfTheLog) {
    TRawHttpServer server(
        TRawHttpServer::Reply(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}), ""));
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(server.Port()) + "/";
    TPelorinLog pelorinLog;
    QLoggingCategory::setFilterRules("pelorin.*.info=true");
    TWebPicture picture;
    picture.SetURL(url);
    ASSERT_TRUE(WaitUntilIdle(picture));
    QLoggingCategory::setFilterRules({});
    const auto lines = pelorinLog.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "pelorin.component: Download of http://127.0.0.1:" + std::to_string(server.Port()) +
                  "/ failed: Cannot open URL http://127.0.0.1:" + std::to_string(server.Port()) +
                  "/");
}

struct TLocation {
    const char* name;
    std::string location;
    int width; // 0: the picture stays empty
};

class Locations : public Download, public testing::WithParamInterface<TLocation> {};

TEST_P(Locations, LoadFilesAndResourcesAtOnceByTheirPrefixInAnyCase) {
    const TLocation& c = GetParam();
    TWebPicture picture;
    Observe(picture, log);
    picture.SetURL(c.location);
    EXPECT_FALSE(picture.FThreadBusy);
    EXPECT_EQ(picture.Empty(), c.width == 0);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(log.Entries(),
              c.width ? std::vector<std::string>{"change"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Locations,
    testing::Values(TLocation{"FileInCapitals", "FILE://" + kData + "/baseline.jpg", 32},
                    TLocation{"FileInLowerCase", "file://" + kData + "/one-pixel.jpg", 1},
                    TLocation{"FileWithoutPath", "FILE://", 0},
                    TLocation{"MissingFile", "FILE://" + kData + "/no-such.jpg", 0},
                    TLocation{"ResourceInLowerCase", "res://Logo", 32},
                    TLocation{"ResourceNameKeepsItsCase", "RES://logo", 0},
                    TLocation{"ResourceWithoutName", "RES://", 0}),
    [](const testing::TestParamInfo<TLocation>& row) { return std::string(row.param.name); });

TEST_F(Download, AnyOtherLocationIsHandedToTheDownloadExactlyAsWritten) {
    TRawHttpServer server(
        TRawHttpServer::Reply(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}), ""));
    const std::string capitals =
        "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/Sat/IMAGE.JPG";
    const std::string blankFirst = " FILE://" + kData + "/baseline.jpg";
    TWebPicture picture;
    Observe(picture, log);
    for (const std::string& location : {capitals, blankFirst}) {
        picture.SetURL(location);
        ASSERT_TRUE(WaitUntilIdle(picture));
    }
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"error Cannot open URL " + capitals,
                                                       "error Cannot open http connection"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].starts_with("GET /Sat/IMAGE.JPG "));
}

} // namespace
