#include "viewer/PictureTip.h"

#include "viewer/PictureStatus.h"

#include <chrono>

QString PictureTip(const QString& region, const QDateTime& taken, const QDateTime& now,
                   const QLocale& locale, bool withAge) {
    if (!taken.isValid())
        return region;
    const QDateTime local = taken.toLocalTime();
    const QString when = local.date() == now.toLocalTime().date()
                             ? locale.toString(local.time(), QLocale::ShortFormat)
                             : locale.toString(local, QLocale::ShortFormat);
    const QString tip = region + ", " + when;
    return withAge ? tip + ", " + AgeText(std::chrono::seconds(taken.secsTo(now))) : tip;
}
