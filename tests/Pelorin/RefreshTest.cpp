// The control's refresh: conditional requests on an interval against a server on the loopback
// address that counts them, a 304 that keeps the picture, a changed picture that replaces it, no
// overlap with a running download, and a control destroyed during a refresh.
#include "Pelorin/Pelorin.h"

#include "support/EventLoop.h"
#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include "classlib/Streams.h"
#include "classlib/Thread.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

using testsupport::Head;
using testsupport::JpegBody;
using testsupport::ProcessEventsUntil;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

namespace {

const std::string kData = PELORIN_TEST_DATA;

struct TVersion {
    std::string Body;
    std::string ETag;
    std::string LastModified;
};

const TVersion kFirst{JpegBody(3000, {8, 8}), "\"v1\"", "Tue, 15 Dec 2026 13:15:00 GMT"};
const TVersion kSecond{JpegBody(3000, {16, 16}), "\"v2\"", "Tue, 15 Dec 2026 13:45:00 GMT"};

bool Sends(const std::string& request, const std::string& header) {
    return request.find("\r\n" + header) != std::string::npos;
}

// An image server that answers conditional requests as a real one does: 304 Not Modified when
// If-None-Match names the image it has now, else the image. It can be told to answer slowly, or
// to fail one request.
class TImageServer {
public:
    explicit TImageServer(TVersion version)
        : FVersion(std::move(version)), FServer([this](TRawExchange& e) { Answer(e); }) {}

    std::string Url() const { return FServer.Url(); }
    std::vector<std::string> Requests() const { return FServer.Requests(); }
    void Publish(TVersion version) {
        std::lock_guard lock(FMutex);
        FVersion = std::move(version);
    }
    // The request with this number (from 1) is answered 500.
    void FailRequest(int number) { FFailing = number; }
    // How long each answer waits before it is sent.
    std::atomic<int> DelayMilliseconds{0};
    // The most answers that were under way at once.
    int MostAtOnce() const { return FMostAtOnce; }

private:
    void Answer(TRawExchange& exchange) {
        const int number = ++FAnswered;
        const int atOnce = ++FAtOnce;
        FMostAtOnce = std::max(FMostAtOnce.load(), atOnce);
        exchange.Pause(std::chrono::milliseconds(DelayMilliseconds.load()));
        TVersion version;
        {
            std::lock_guard lock(FMutex);
            version = FVersion;
        }
        const std::vector<std::string> validators{"ETag: " + version.ETag,
                                                  "Last-Modified: " + version.LastModified};
        std::string answer;
        if (number == FFailing)
            answer = Head("HTTP/1.1 500 Internal Server Error", {"Content-Length: 0"});
        else if (Sends(exchange.Request(), "If-None-Match: " + version.ETag + "\r\n"))
            answer = Head("HTTP/1.1 304 Not Modified", validators);
        else {
            auto headers = validators;
            headers.push_back("Content-Type: image/jpeg");
            headers.push_back("Content-Length: " + std::to_string(version.Body.size()));
            answer = Head("HTTP/1.1 200 OK", headers) + version.Body;
        }
        // Under way until its answer goes out: no download can end sooner, so a request that
        // comes meanwhile overlaps a running download. Once the answer is out, the client may end
        // the download and ask again before this thread runs on.
        --FAtOnce;
        exchange.Send(answer);
    }

    std::mutex FMutex;
    TVersion FVersion;
    std::atomic<int> FFailing{0};
    std::atomic<int> FAnswered{0};
    std::atomic<int> FAtOnce{0};
    std::atomic<int> FMostAtOnce{0};
    TRawHttpServer FServer;
};

// How each download of a control ended, and what it changed, in order.
class TRefreshLog {
public:
    explicit TRefreshLog(TPelorin& control) {
        QObject::connect(&control, &TPelorin::pictureChanged,
                         [this] { Entries.push_back("changed"); });
        QObject::connect(&control, &TPelorin::pictureUnchanged,
                         [this] { Entries.push_back("unchanged"); });
        QObject::connect(&control, &TPelorin::downloadProgress,
                         [this](qint64 got, qint64) { Progress += got > 0 ? 1 : 0; });
        QObject::connect(&control, &TPelorin::downloadFinished, [this] { End("finished"); });
        QObject::connect(&control, &TPelorin::downloadFailed, [this](const QString& message) {
            End("failed " + message.toStdString());
        });
        QObject::connect(&control, &TPelorin::downloadCancelled, [this] { End("cancelled"); });
    }

    bool WaitForDownloads(int count) {
        return ProcessEventsUntil([&] { return Downloads >= count; });
    }

    std::vector<std::string> Entries;
    int Downloads = 0;
    int Progress = 0;

private:
    void End(std::string entry) {
        Entries.push_back(std::move(entry));
        ++Downloads;
    }
};

std::string HeldBytes(TWebPicture& picture) {
    classlib::TMemoryStream stream;
    picture.SaveToStream(&stream);
    const auto bytes = stream.Bytes();
    return {bytes.begin(), bytes.end()};
}

// Runs the event loop until a timer of twice the refresh interval, started now, has fired. Qt fires
// timers in the order they fall due, so a refresh count of that interval started before this call
// has come up by then, and a download it started has set the picture's busy flag.
void OutlastARefreshCount(int interval) {
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    timer.start(2 * interval);
    ASSERT_TRUE(ProcessEventsUntil([&] { return fired; }));
}

// A time of kFirst's and kSecond's day.
QDateTime Utc(int hour, int minute) {
    return QDateTime(QDate(2026, 12, 15), QTime(hour, minute), Qt::UTC);
}

} // namespace

TEST(PelorinRefresh, AsksWhetherThePictureChangedAndKeepsItWhenItHasNot) {
    TImageServer server(kFirst);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    int completed = 0;
    control.OnDownLoadComplete = TDownloadCompleteEvent([&](classlib::TObject*) { ++completed; });
    EXPECT_FALSE(control.lastModified().isValid());

    control.setRefreshInterval(20);
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(3));
    control.setRefreshInterval(0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.downloading(); }));

    const std::vector<std::string> requests = server.Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_FALSE(Sends(requests[0], "If-")) << "the first load is unconditional";
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_TRUE(Sends(requests[i], "If-None-Match: \"v1\"\r\n")) << requests[i];
        EXPECT_TRUE(Sends(requests[i], "If-Modified-Since: " + kFirst.LastModified + "\r\n"))
            << requests[i];
    }
    std::vector<std::string> expected{"changed", "finished"};
    for (int i = 1; i < log.Downloads; ++i) {
        expected.push_back("unchanged");
        expected.push_back("finished");
    }
    EXPECT_EQ(log.Entries, expected);
    EXPECT_EQ(completed, log.Downloads);
    EXPECT_EQ(log.Progress, 1) << "a 304 reads no body";
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kFirst.Body);
    EXPECT_EQ(control.lastModified(), Utc(13, 15))
        << control.lastModified().toString().toStdString();
    EXPECT_EQ(control.lastModified().timeSpec(), Qt::UTC);
}

TEST(PelorinRefresh, AChangedPictureIsDownloadedAndShown) {
    TImageServer server(kFirst);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    std::vector<QDateTime> lastModified;
    QObject::connect(&control, &TPelorin::lastModifiedChanged,
                     [&](const QDateTime& time) { lastModified.push_back(time); });

    control.setRefreshInterval(20);
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(2));
    server.Publish(kSecond);
    // Until a refresh after the new picture's download has been answered 304: the size changes
    // before that download's end is counted, so counting from it would not do.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const auto& entries = log.Entries;
        return std::count(entries.begin(), entries.end(), "changed") == 2 && entries.size() >= 2 &&
               entries[entries.size() - 2] == "unchanged" && entries.back() == "finished";
    }));
    control.setRefreshInterval(0);

    EXPECT_EQ(HeldBytes(*control.WebPicture()), kSecond.Body);
    EXPECT_EQ(std::count(log.Entries.begin(), log.Entries.end(), "changed"), 2);
    EXPECT_EQ(lastModified, (std::vector<QDateTime>{Utc(13, 15), Utc(13, 45)}));
    EXPECT_TRUE(Sends(server.Requests().back(), "If-None-Match: \"v2\"\r\n"))
        << "the validators of the new picture";
}

TEST(PelorinRefresh, NeverOverlapsARunningDownload) {
    TImageServer server(kFirst);
    server.DelayMilliseconds = 100;
    TPelorin control(nullptr);
    TRefreshLog log(control);
    control.setRefreshInterval(1);
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(5));
    control.setRefreshInterval(0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.downloading(); }));
    EXPECT_EQ(server.MostAtOnce(), 1);
    EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(log.Downloads));
}

TEST(PelorinRefresh, AFailedRefreshIsTriedAgainAtTheNextInterval) {
    TImageServer server(kFirst);
    server.FailRequest(2);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    control.setRefreshInterval(20);
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(3));
    control.setRefreshInterval(0);
    ASSERT_GE(log.Entries.size(), 5u);
    EXPECT_EQ(
        std::vector(log.Entries.begin(), log.Entries.begin() + 5),
        (std::vector<std::string>{"changed", "finished", "failed Cannot open URL " + server.Url(),
                                  "unchanged", "finished"}));
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kFirst.Body);
}

// The validators go only with the picture they came with, so a 304 can confirm nothing else.
TEST(PelorinRefresh, WhatThePictureCameWithIsForgottenWhenItChangesAnotherWay) {
    TImageServer server(kFirst);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(1));
    ASSERT_TRUE(ProcessEventsUntil([&] { return control.lastModified().isValid(); }));

    TWebPicture other;
    other.LoadFromFile(kData + "/five-by-ten.png");
    control.SetWebPicture(&other);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !control.lastModified().isValid(); }));
    control.setRefreshInterval(20);
    ASSERT_TRUE(log.WaitForDownloads(2));
    EXPECT_FALSE(Sends(server.Requests().at(1), "If-")) << server.Requests().at(1);
    EXPECT_EQ(log.Entries.at(2), "changed") << "the server's picture is shown again";

    // A file location is no http URL: the refresh stops. The load restarts the count.
    control.load(QString::fromStdString("FILE://" + kData + "/five-by-ten.png"));
    ASSERT_FALSE(control.WebPicture()->FThreadBusy);
    const std::size_t asked = server.Requests().size();
    OutlastARefreshCount(20);
    EXPECT_FALSE(control.WebPicture()->FThreadBusy);
    EXPECT_EQ(server.Requests().size(), asked);
    EXPECT_FALSE(control.lastModified().isValid());
}

TEST(PelorinRefresh, TheIntervalNotifiesAndZeroStopsTheRefresh) {
    TImageServer server(kFirst);
    TPelorin control(nullptr);
    std::vector<int> notified;
    QObject::connect(&control, &TPelorin::refreshIntervalChanged,
                     [&](int interval) { notified.push_back(interval); });
    EXPECT_EQ(control.refreshInterval(), 0);
    control.setRefreshInterval(30);
    control.setRefreshInterval(30);
    control.setRefreshInterval(-5);
    EXPECT_EQ(notified, (std::vector<int>{30, 0}));
    EXPECT_EQ(control.property("refreshInterval").toInt(), 0);

    // Without an interval nothing is asked after the first download, not even once the interval
    // that was set for a while would have passed since its end.
    TRefreshLog log(control);
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(1));
    OutlastARefreshCount(30);
    EXPECT_FALSE(control.WebPicture()->FThreadBusy);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Only a sanitizer can fail this: it shows a use after free or a race of a refresh whose control
// is destroyed while it waits for the server.
TEST(PelorinRefresh, SanitizersFindNothingWhenTheControlIsDestroyedDuringARefresh) {
    TImageServer server(kFirst);
    auto control = std::make_unique<TPelorin>(nullptr);
    TRefreshLog log(*control);
    control->setRefreshInterval(1);
    control->load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(1));
    server.DelayMilliseconds = 300;
    ASSERT_TRUE(ProcessEventsUntil([&] { return server.Requests().size() >= 2; }));
    control.reset();
    ASSERT_TRUE(classlib::TThread::WaitForDetached(std::chrono::seconds(30)));
    ASSERT_TRUE(testsupport::ProcessQueuedEvents());
}

namespace {

std::vector<std::uint8_t> Bytes(const std::string& body) {
    return {body.begin(), body.end()};
}

// Where kFirst came from, as an application that kept it would say.
TPictureOrigin FirstOrigin(const std::string& url) {
    return TPictureOrigin::Of(url, {kFirst.ETag, kFirst.LastModified});
}

} // namespace

TEST(PelorinKept, AKeptPictureIsShownAtOnceAndConfirmedWithItsValidators) {
    TImageServer server(kFirst);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    std::vector<QString> locations;
    QObject::connect(&control, &TPelorin::locationChanged,
                     [&](const QString& location) { locations.push_back(location); });
    const QString url = QString::fromStdString(server.Url());

    ASSERT_TRUE(control.loadKept(Bytes(kFirst.Body), FirstOrigin(server.Url())));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !log.Entries.empty(); }));
    EXPECT_EQ(control.pictureSize(), QSize(8, 8)) << "shown before the server answers";
    EXPECT_EQ(control.lastModified(), Utc(13, 15));
    EXPECT_EQ(locations, std::vector<QString>{url});
    ASSERT_TRUE(log.WaitForDownloads(1));
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"changed", "unchanged", "finished"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(Sends(server.Requests()[0], "If-None-Match: \"v1\"\r\n")) << server.Requests()[0];
    EXPECT_EQ(log.Progress, 0);
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kFirst.Body);
    EXPECT_EQ(control.WebPicture()->Origin().Validators.ETag, kFirst.ETag);
}

TEST(PelorinKept, AKeptPictureThatChangedIsReplacedAndAFailureLeavesItShown) {
    TImageServer server(kSecond);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    ASSERT_TRUE(control.loadKept(Bytes(kFirst.Body), FirstOrigin(server.Url())));
    ASSERT_TRUE(log.WaitForDownloads(1));
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"changed", "changed", "finished"}));
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kSecond.Body);
    EXPECT_EQ(control.lastModified(), Utc(13, 45));

    server.FailRequest(2);
    ASSERT_TRUE(control.loadKept(Bytes(kFirst.Body), FirstOrigin(server.Url())));
    ASSERT_TRUE(log.WaitForDownloads(2));
    EXPECT_EQ(log.Entries.at(3), "changed");
    EXPECT_EQ(log.Entries.at(4).rfind("failed", 0), 0u) << log.Entries.at(4);
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kFirst.Body);
    EXPECT_EQ(control.pictureSize(), QSize(8, 8));
}

TEST(PelorinKept, NothingIsKeptWhileADownloadRunsOrOnceAnotherLocationIsLoaded) {
    TImageServer server(kFirst);
    TImageServer other(kSecond);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    server.DelayMilliseconds = 200;
    control.load(QString::fromStdString(server.Url()));
    EXPECT_FALSE(control.loadKept(Bytes(kSecond.Body), FirstOrigin(other.Url())));
    ASSERT_TRUE(log.WaitForDownloads(1));

    // Dropped, unseen: its decode comes back after the load.
    ASSERT_TRUE(control.loadKept(Bytes(kSecond.Body), FirstOrigin(other.Url())));
    control.load(QString::fromStdString(server.Url()));
    ASSERT_TRUE(log.WaitForDownloads(2));
    ASSERT_TRUE(classlib::TThread::WaitForDetached(std::chrono::seconds(30)));
    ASSERT_TRUE(testsupport::ProcessQueuedEvents());
    EXPECT_TRUE(other.Requests().empty());
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kFirst.Body);
    EXPECT_EQ(log.Entries,
              (std::vector<std::string>{"changed", "finished", "changed", "finished"}));
}

TEST(PelorinKept, BytesThatCannotBeDecodedAreNotShownButTheirLocationIsLoaded) {
    TImageServer server(kFirst);
    TPelorin control(nullptr);
    TRefreshLog log(control);
    ASSERT_TRUE(control.loadKept(Bytes("not a picture"), FirstOrigin(server.Url())));
    ASSERT_TRUE(log.WaitForDownloads(1));
    EXPECT_EQ(log.Entries, (std::vector<std::string>{"changed", "finished"}));
    EXPECT_FALSE(Sends(server.Requests().at(0), "If-")) << "nothing kept to confirm";
    EXPECT_EQ(HeldBytes(*control.WebPicture()), kFirst.Body);
}

// Only a sanitizer can fail this: a decode that ends after its control is gone hands over nothing.
TEST(PelorinKept, SanitizersFindNothingWhenTheControlGoesDuringTheDecode) {
    auto control = std::make_unique<TPelorin>(nullptr);
    ASSERT_TRUE(control->loadKept(Bytes(kFirst.Body), FirstOrigin("http://127.0.0.1:1/k.jpg")));
    control.reset();
    ASSERT_TRUE(classlib::TThread::WaitForDetached(std::chrono::seconds(30)));
    ASSERT_TRUE(testsupport::ProcessQueuedEvents());
}
