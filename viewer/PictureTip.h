#pragma once
// The image's tooltip while the viewer keeps the shown region current or shows kept pictures: what
// is shown and when it was taken, so that the user sees how old it is.

#include <QDateTime>
#include <QLocale>
#include <QString>

// "Europe, 14:15" in the locale's short time, with its short date when `taken` is not on the
// local day of `now`, and with its age ("Europe, 14:15, 25 min ago") when asked; the region
// alone when the time is not known (invalid).
QString PictureTip(const QString& region, const QDateTime& taken, const QDateTime& now,
                   const QLocale& locale, bool withAge = false);
