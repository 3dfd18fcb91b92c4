#include "classlib/GraphicControl.h"

#include <QPainter>

namespace classlib {

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
    FCanvas.SetDevice(this);
}

const TClassInfo& TGraphicControl::StaticClass() {
    static const TClassInfo info{"TGraphicControl", &TControl::StaticClass(), {}, {}};
    return info;
}

void TGraphicControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    FCanvas.SetHandle(&painter);
    Guarded([this] { Paint(); });
    FCanvas.SetHandle(nullptr);
}

} // namespace classlib
