// The tooltip that tells when the shown picture was taken, in the user's local time.

#include "viewer/PictureTip.h"

#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

using testsupport::TScopedTimeZone;

namespace {

QDateTime Utc(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

TEST(PictureTipTest, SaysWhenThePictureWasTakenInLocalTimeWithTheDateWhenNotToday) {
    const TScopedTimeZone zone("CET-1"); // UTC+1 all year, in POSIX form: no time zone data needed
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const struct {
        const char* Name;
        QDateTime Taken;
        QDateTime Now;
        QString Tip;
    } cases[] = {
        {"today", Utc(15, 13, 15), Utc(15, 13, 40), "Europe, 14:15"},
        {"today by local time only", Utc(14, 23, 30), Utc(15, 8, 0), "Europe, 00:30"},
        {"yesterday", Utc(14, 13, 15), Utc(15, 13, 40), "Europe, 14/12/2026 14:15"},
        {"not known", QDateTime(), Utc(15, 13, 40), "Europe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureTip("Europe", c.Taken, c.Now, locale), c.Tip) << c.Name;
    // A kept picture's tip says how old it is.
    EXPECT_EQ(PictureTip("Europe", Utc(15, 13, 15), Utc(15, 13, 40), locale, true),
              "Europe, 14:15, 25 min ago");
    EXPECT_EQ(PictureTip("Europe", QDateTime(), Utc(15, 13, 40), locale, true), "Europe");
}
