#pragma once
// An image control grabbed as the user sees it.

#include "Pelorin/Pelorin.h"

#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace testsupport {

inline constexpr QRgb kBackground = 0xff0000ff; // blue

// The control inside a blue parent, grabbed as the user would see it.
inline QImage Grab(TPelorin& control) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    parent.setPalette(palette);
    parent.resize(control.Width() + 20, control.Height() + 20);
    control.setParent(&parent);
    control.move(0, 0);
    control.show();
    QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    control.setParent(nullptr);
    return image.copy(0, 0, std::max(control.Width(), 1), std::max(control.Height(), 1));
}

} // namespace testsupport
