/*
 * Words the status line and decides its warning flag from values passed in, the current time and
 * the locale among them, so the same input gives the same line. StatusLine gathers the parts in
 * the order shown and leaves the wording of download, zoom and age to the functions below it.
 * IsStale is asked once, and its answer goes into both the text and the flag.
 */
#include "viewer/PictureStatus.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// "02:00 UTC, 03:00 local, 14 min ago", with ", stale" when it is.
QString TakenText(const QDateTime& taken, seconds age, bool stale, const QLocale& locale) {
    const QString utc = locale.toString(taken.toUTC().time(), QLocale::ShortFormat);
    const QString local = locale.toString(taken.toLocalTime().time(), QLocale::ShortFormat);
    return utc + " UTC, " + local + " local, " + AgeText(age) + (stale ? ", stale" : "");
}

} // namespace

TStatusLine StatusLine(const TPictureStatus& status, const QDateTime& now, const QLocale& locale) {
    TStatusLine line;
    // A part that does not apply is left out, not added empty, so no separator stands alone.
    QStringList parts;
    if (!status.Name.isEmpty())
        parts << status.Name;
    if (status.Pixels.isEmpty()) {
        parts << QStringLiteral("No picture yet");
    } else {
        parts << QStringLiteral("%1 x %2 pixels")
                     .arg(status.Pixels.width())
                     .arg(status.Pixels.height())
              << ZoomText(status.Zoom, locale);
        if (status.Frame >= 0)
            parts << QStringLiteral("Frame %1 of %2").arg(status.Frame + 1).arg(status.Frames);
        if (status.Taken.isValid()) {
            // Negative for a time ahead of `now`: AgeText then says "just now" and IsStale says
            // no.
            const seconds age{status.Taken.secsTo(now)};
            line.Stale = IsStale(age, status.RefreshInterval);
            parts << TakenText(status.Taken, age, line.Stale, locale);
        }
    }
    // A running download hides the failure of the one before.
    if (status.Downloading) {
        parts << DownloadText(status.Received, status.Total, locale);
        if (status.Scans > 0)
            parts << (status.Scans == 1 ? QStringLiteral("coarse") : QStringLiteral("sharpening"));
    } else if (!status.Failure.isEmpty())
        parts << status.Failure;
    if (status.FramesWanted > 0)
        parts << QStringLiteral("Frames %1 of %2").arg(status.FramesKept).arg(status.FramesWanted);
    line.Text = parts.join(QStringLiteral(" \u00b7 "));
    return line;
}

QString DownloadText(qint64 received, qint64 total, const QLocale& locale) {
    received = std::max<qint64>(received, 0);
    if (total <= 0)
        return "Downloading " + locale.formattedDataSize(received);
    // Also takes in more bytes than were announced.
    if (received >= total)
        return QStringLiteral("Downloading 100 %");
    // Below the total the share is under 100 %; 100 x received overflows 64 bits only past 92
    // petabytes, where the share is taken in steps of a hundredth of the total.
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max() / 100;
    // Division rounds down: 999 of 1000 bytes give 99 %. In the other branch total / 100 is itself
    // rounded down, so the quotient could reach 100; hence the cap.
    const qint64 percent = received <= kLargest ? 100 * received / total
                                                : std::min<qint64>(received / (total / 100), 99);
    return QStringLiteral("Downloading %1 %").arg(percent);
}

QString ZoomText(double zoom, const QLocale& locale) {
    const double percent = zoom * 100;
    // 9.95 is where one decimal would round to "10.0": 9.94 gives "9.9 %", 9.96 gives "10 %".
    return locale.toString(percent, 'f', percent < 9.95 ? 1 : 0) + " %";
}

QString AgeText(seconds age) {
    if (age < minutes(1))
        return QStringLiteral("just now");
    if (age < hours(1))
        return QStringLiteral("%1 min ago").arg(std::chrono::floor<minutes>(age).count());
    if (age < hours(24)) {
        // 11159 s are 3 whole hours and 359 s, which make 5 whole minutes: "3 h 5 min ago".
        const auto whole = std::chrono::floor<hours>(age);
        const auto rest = std::chrono::floor<minutes>(age - whole);
        return rest.count() == 0
                   ? QStringLiteral("%1 h ago").arg(whole.count())
                   : QStringLiteral("%1 h %2 min ago").arg(whole.count()).arg(rest.count());
    }
    const auto days = std::chrono::floor<std::chrono::days>(age).count();
    return days == 1 ? QStringLiteral("1 day ago") : QStringLiteral("%1 days ago").arg(days);
}

bool IsStale(seconds age, std::chrono::milliseconds refreshInterval) {
    // With a 10 minute interval, 1200 s is still fresh and 1201 s is stale.
    if (refreshInterval.count() > 0)
        return age > 2 * refreshInterval;
    return age > hours(3);
}
