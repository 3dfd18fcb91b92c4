/*
 * Turns a frame schedule into moments and a location pattern into URLs, in UTC throughout so that
 * no local clock change shifts a slot. FrameTimes walks backwards from the newest slot, and
 * FrameLocation fills one time into the pattern. FrameLocation reports no error, so
 * FramePatternProblem has to accept the pattern first.
 */
#include "viewer/FrameTimes.h"

namespace {

constexpr int kMinutesADay = 24 * 60;
const QString kFields = QStringLiteral("YmdjHM%");

// Pads on the left but does not cut a longer number: Digits(35, 3) gives "035".
QString Digits(int value, int width) {
    return QString::number(value).rightJustified(width, '0');
}

QDateTime At(QDate day, int minuteOfDay) {
    return QDateTime(day, QTime(minuteOfDay / 60, minuteOfDay % 60), Qt::UTC);
}

} // namespace

std::optional<QString> FramePatternProblem(const QString& location) {
    for (qsizetype i = 0; i < location.size(); ++i) {
        if (location[i] != '%')
            continue;
        if (i + 1 == location.size())
            return "it ends in a lone \"%\"";
        if (!kFields.contains(location[i + 1]))
            return "it has the field \"%" + QString(location[i + 1]) +
                   "\"; only %Y %m %d %j %H %M and %% are allowed";
        // Steps over the field's letter, so that the second "%" of "%%" is not taken for the start
        // of another field.
        ++i;
    }
    return std::nullopt;
}

QString FrameLocation(const QString& location, const QDateTime& time) {
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    QString filled;
    filled.reserve(location.size() + 8);
    for (qsizetype i = 0; i < location.size(); ++i) {
        if (location[i] != '%' || i + 1 == location.size()) {
            filled += location[i];
            continue;
        }
        switch (location[++i].unicode()) {
        case 'Y':
            filled += Digits(date.year(), 4);
            break;
        case 'm':
            filled += Digits(date.month(), 2);
            break;
        case 'd':
            filled += Digits(date.day(), 2);
            break;
        case 'j':
            filled += Digits(date.dayOfYear(), 3);
            break;
        case 'H':
            filled += Digits(utc.time().hour(), 2);
            break;
        case 'M':
            filled += Digits(utc.time().minute(), 2);
            break;
        // "%%" ends up here and leaves a single "%".
        default:
            filled += location[i];
            break;
        }
    }
    return filled;
}

// Every must be above zero, since it divides, and Count must not be negative, since it sizes the
// reserve. With Every 10, Delay 10 and now at 00:25, latest is 00:15 and the times are 00:10,
// 00:00, then 23:50 of the day before.
std::vector<QDateTime> FrameTimes(const TFrames& frames, const QDateTime& now) {
    const QDateTime latest = now.toUTC().addSecs(-60 * qint64{frames.Delay});
    QDate day = latest.date();
    const int minute = latest.time().hour() * 60 + latest.time().minute();
    // Each day starts again at midnight: a step that does not divide a day ends it early.
    const int lastOfDay = (kMinutesADay - 1) / frames.Every * frames.Every;
    int slot = minute / frames.Every * frames.Every;
    std::vector<QDateTime> times;
    times.reserve(static_cast<std::size_t>(frames.Count));
    for (int i = 0; i < frames.Count; ++i) {
        times.push_back(At(day, slot));
        slot -= frames.Every;
        // With Every 50, lastOfDay is 1439 / 50 * 50 = 1400, so the slot before midnight is 23:20,
        // only 40 minutes earlier.
        if (slot < 0) {
            day = day.addDays(-1);
            slot = lastOfDay;
        }
    }
    return times;
}
