#include "viewer/PictureTip.h"

QString PictureTip(const QString& region, const QDateTime& taken, const QDateTime& now,
                   const QLocale& locale) {
    if (!taken.isValid())
        return region;
    const QDateTime local = taken.toLocalTime();
    const QString when = local.date() == now.toLocalTime().date()
                             ? locale.toString(local.time(), QLocale::ShortFormat)
                             : locale.toString(local, QLocale::ShortFormat);
    return region + ", " + when;
}
