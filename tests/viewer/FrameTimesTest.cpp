// The times of a service's pictures by time, and the locations they are fetched from.

#include "viewer/FrameTimes.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <string>
#include <vector>

namespace {

QDateTime Utc(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

std::vector<std::string> Written(const std::vector<QDateTime>& times) {
    std::vector<std::string> written;
    for (const QDateTime& time : times)
        written.push_back(time.toString("yyyy-MM-dd HH:mm").toStdString());
    return written;
}

} // namespace

TEST(FrameTimesTest, TheCountLatestAlignedTimesBeforeTheDelayNewestFirst) {
    // After the location, Frames gives the step and the delay in minutes and the count. The delay
    // comes off before rounding down: 14:25 less 20 minutes is 14:05, which gives 14:00 and then
    // 13:50. Steps are counted from each day's midnight in UTC, so with 7 minutes the last one of
    // a day is 205 * 7 = 1435, or 23:55, and the next is 00:00, only 5 minutes on. In the last
    // case 02:30 at five hours ahead of UTC is 21:30 of the day before, which rounds to 21:00.
    const struct {
        const char* Name;
        TFrames Frames;
        QDateTime Now;
        std::vector<std::string> Times;
    } cases[] = {
        {"on a step",
         {"", 10, 0, 3},
         Utc(2026, 2, 4, 14, 20),
         {"2026-02-04 14:20", "2026-02-04 14:10", "2026-02-04 14:00"}},
        {"between steps",
         {"", 10, 0, 2},
         Utc(2026, 2, 4, 14, 29, 59),
         {"2026-02-04 14:20", "2026-02-04 14:10"}},
        {"a delay",
         {"", 10, 20, 2},
         Utc(2026, 2, 4, 14, 25),
         {"2026-02-04 14:00", "2026-02-04 13:50"}},
        {"back over midnight",
         {"", 15, 0, 3},
         Utc(2026, 2, 4, 0, 14),
         {"2026-02-04 00:00", "2026-02-03 23:45", "2026-02-03 23:30"}},
        {"a delay over midnight",
         {"", 10, 30, 2},
         Utc(2026, 2, 4, 0, 15),
         {"2026-02-03 23:40", "2026-02-03 23:30"}},
        {"a step that does not divide a day",
         {"", 7, 0, 3},
         Utc(2026, 2, 4, 0, 3),
         {"2026-02-04 00:00", "2026-02-03 23:55", "2026-02-03 23:48"}},
        {"and starts again at midnight",
         {"", 7, 0, 2},
         Utc(2026, 2, 4, 0, 8),
         {"2026-02-04 00:07", "2026-02-04 00:00"}},
        {"a day",
         {"", 1440, 0, 2},
         Utc(2026, 2, 4, 23, 59),
         {"2026-02-04 00:00", "2026-02-03 00:00"}},
        {"back over a year's end",
         {"", 10, 0, 2},
         Utc(2027, 1, 1, 0, 5),
         {"2027-01-01 00:00", "2026-12-31 23:50"}},
        {"a leap day",
         {"", 1440, 1440, 2},
         Utc(2028, 3, 1, 12, 0),
         {"2028-02-29 00:00", "2028-02-28 00:00"}},
        {"local time is not asked",
         {"", 60, 0, 1},
         QDateTime(QDate(2026, 7, 1), QTime(2, 30), QTimeZone(3600 * 5)),
         {"2026-06-30 21:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto times = FrameTimes(c.Frames, c.Now);
        EXPECT_EQ(Written(times), c.Times);
        // Written would print the same text for a local time, so the zone is checked apart.
        for (const QDateTime& time : times)
            EXPECT_EQ(time.timeSpec(), Qt::UTC);
    }
}

TEST(FrameTimesTest, TheFieldsAreFilledInFromTheTimeInUtc) {
    // %j is the day of the year in three digits: 31 days of January and 4 of February make 035,
    // and the last day of the leap year 2024 is 366. In %H%%%M the middle pair becomes one percent
    // sign, giving 09%05. 01:00 at two hours ahead of UTC is 23:00 of the day before, hence 23.
    const struct {
        const char* Location;
        QDateTime Time;
        const char* Filled;
    } cases[] = {
        {"https://h/fd/%Y%j%H%M_FD.jpg", Utc(2026, 2, 4, 14, 0), "https://h/fd/20260351400_FD.jpg"},
        {"/%Y/%m/%d/%H-%M.jpg", Utc(2026, 1, 2, 3, 4), "/2026/01/02/03-04.jpg"},
        {"/%j", Utc(2024, 12, 31, 0, 0), "/366"},
        {"/%j", Utc(2025, 12, 31, 0, 0), "/365"},
        {"/%j", Utc(2026, 1, 1, 0, 0), "/001"},
        {"/100%%/%H%%%M", Utc(2026, 1, 1, 9, 5), "/100%/09%05"},
        {"/%H", QDateTime(QDate(2026, 1, 1), QTime(1, 0), QTimeZone(3600 * 2)), "/23"},
        {"/plain.jpg", Utc(2026, 1, 1, 0, 0), "/plain.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameLocation(c.Location, c.Time).toStdString(), c.Filled) << c.Location;
}

TEST(FrameTimesTest, OnlyTheFieldsOfTheTimeAreTaken) {
    // No value means no problem, and a pattern without fields, even an empty one, has none.
    for (const char* good : {"/%Y%m%d%j%H%M%%.jpg", "/plain.jpg", ""})
        EXPECT_EQ(FramePatternProblem(good), std::nullopt) << good;
    // A percent sign must begin a known field or a doubled sign: in /%%% the first two make one
    // sign and the third is left alone at the end.
    for (const char* bad : {"/%S.jpg", "/%y", "/%e", "/%", "/100%.jpg", "/%%%"})
        EXPECT_NE(FramePatternProblem(bad), std::nullopt) << bad;
}
