#include "viewer/AppIdentity.h"

#include <QApplication>
#include <QIcon>
#include <QString>

void SetApplicationIdentity() {
    // The desktop matches windows to the entry (and so to its name and icon) by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(PELORIN_APP_ID));
    QIcon icon;
    for (const int size : {PELORIN_ICON_SIZES})
        icon.addFile(QStringLiteral(":/viewer/icons/%1/" PELORIN_APP_ID ".png").arg(size));
    QApplication::setWindowIcon(icon);
}
