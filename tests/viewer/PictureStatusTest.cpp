// The picture window's status line: the picture's size, zoom, time and age, when it is stale, and
// how a download goes or why it failed.

#include "viewer/PictureStatus.h"

#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;
using testsupport::TScopedTimeZone;

namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

QDateTime Utc(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 12, 15), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

TEST(PictureStatusTest, DownloadSaysTheShareOfTheTotalElseTheBytes) {
    const struct {
        const char* Name;
        qint64 Received;
        qint64 Total;
        QString Text;
    } cases[] = {
        {"the first report", 0, 1000, "Downloading 0 %"},
        {"a part, rounded down", 999, 1000, "Downloading 99 %"},
        {"all", 1000, 1000, "Downloading 100 %"},
        {"more than announced", 1500, 1000, "Downloading 100 %"},
        {"beyond 32 bits", 3'000'000'000, 4'000'000'000, "Downloading 75 %"},
        {"100 x received beyond 64 bits", kLargest - 1, kLargest, "Downloading 99 %"},
        {"no total", 12345, 0, "Downloading 12.06 KiB"},
        {"a negative total", 0, -1, "Downloading 0 bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadText(c.Received, c.Total, QLocale::c()), c.Text) << c.Name;
}

TEST(PictureStatusTest, ZoomInPercent) {
    const struct {
        double Zoom;
        QString Text;
    } cases[] = {{1, "100 %"}, {0.25, "25 %"}, {0.1, "10 %"}, {0.0625, "6.3 %"}, {32, "3200 %"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomText(c.Zoom, QLocale::c()), c.Text) << c.Zoom;
}

TEST(PictureStatusTest, AgeAndWhenItIsStale) {
    const struct {
        std::chrono::seconds Age;
        std::chrono::milliseconds Refresh;
        QString Text;
        bool Stale;
    } cases[] = {
        {-30s, 0ms, "just now", false},
        {59s, 0ms, "just now", false},
        {14min + 59s, 0ms, "14 min ago", false},
        {3h, 0ms, "3 h ago", false},
        {3h + 1s, 0ms, "3 h ago", true},
        {3h + 5min, 15min, "3 h 5 min ago", true},
        {30min, 15min, "30 min ago", false},
        {30min + 1s, 15min, "30 min ago", true},
        {5s, 2s, "just now", true},
        {24h, 0ms, "1 day ago", true},
        {50h, 1440min, "2 days ago", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AgeText(c.Age), c.Text) << c.Age.count() << " s";
        EXPECT_EQ(IsStale(c.Age, c.Refresh), c.Stale)
            << c.Age.count() << " s, refresh " << c.Refresh.count() << " ms";
    }
}

TEST(PictureStatusTest, LineTellsThePictureThenTheDownloadOrItsFailure) {
    const TScopedTimeZone zone("CET-1"); // UTC+1 all year
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    TPictureStatus shown;
    shown.Name = "Europe";
    shown.Pixels = {5424, 5424};
    shown.Zoom = 0.25;
    shown.Taken = Utc(2, 0);
    TPictureStatus downloading = shown;
    downloading.Downloading = true;
    downloading.Received = 42;
    downloading.Total = 100;
    downloading.Failure = "Cannot open http connection - Failed to connect";
    TPictureStatus coarse = downloading;
    coarse.Scans = 1;
    TPictureStatus sharpening = downloading;
    sharpening.Scans = 4;
    TPictureStatus failed = downloading;
    failed.Downloading = false;
    TPictureStatus refreshed = shown;
    refreshed.RefreshInterval = 5min;
    TPictureStatus none;
    none.Downloading = true;
    TPictureStatus unknownTime = shown;
    unknownTime.Taken = {};
    TPictureStatus frame = shown;
    frame.Frame = 2;
    frame.Frames = 12;
    frame.Taken = Utc(1, 40);
    TPictureStatus fetching = frame;
    fetching.FramesKept = 7;
    fetching.FramesWanted = 12;

    const QString picture = QString("Europe \u00b7 5424 x 5424 pixels \u00b7 25 % \u00b7 ");
    const struct {
        const char* Name;
        TPictureStatus Status;
        QString Text;
        bool Stale;
    } cases[] = {
        {"shown", shown, picture + "02:00 UTC, 03:00 local, 14 min ago", false},
        {"a download runs", downloading,
         picture + "02:00 UTC, 03:00 local, 14 min ago \u00b7 Downloading 42 %", false},
        {"a progressive picture shows its first scan", coarse,
         picture + "02:00 UTC, 03:00 local, 14 min ago \u00b7 Downloading 42 % \u00b7 coarse",
         false},
        {"and later ones", sharpening,
         picture + "02:00 UTC, 03:00 local, 14 min ago \u00b7 Downloading 42 % \u00b7 sharpening",
         false},
        {"the download failed", failed,
         picture + "02:00 UTC, 03:00 local, 14 min ago \u00b7 Cannot open http connection - Failed "
                   "to connect",
         false},
        {"older than twice the refresh", refreshed,
         picture + "02:00 UTC, 03:00 local, 14 min ago, stale", true},
        {"no time from the server", unknownTime, picture.chopped(3), false},
        {"no picture yet", none, "No picture yet \u00b7 Downloading 0 bytes", false},
        {"a frame of a loop", frame,
         picture + "Frame 3 of 12 \u00b7 01:40 UTC, 02:40 local, 34 min ago", false},
        {"frames being fetched", fetching,
         picture + "Frame 3 of 12 \u00b7 01:40 UTC, 02:40 local, 34 min ago \u00b7 Frames 7 of 12",
         false},
    };
    for (const auto& c : cases) {
        const TStatusLine line = StatusLine(c.Status, Utc(2, 14, 30), locale);
        EXPECT_EQ(line.Text, c.Text) << c.Name;
        EXPECT_EQ(line.Stale, c.Stale) << c.Name;
    }
}
