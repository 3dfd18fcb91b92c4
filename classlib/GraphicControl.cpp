#include "classlib/GraphicControl.h"

#include <QPaintEvent>
#include <QPainter>

namespace classlib {

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
    FCanvas.SetDevice(this);
}

const TClassInfo& TGraphicControl::StaticClass() {
    static const TClassInfo info{"TGraphicControl", &TControl::StaticClass(), {}, {}};
    return info;
}

void TGraphicControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Clipped to what is repainted, so that a Paint that asks the painter draws only that.
    painter.setClipRegion(event->region() & rect());
    FCanvas.SetHandle(&painter);
    Guarded([this] { Paint(); });
    FCanvas.SetHandle(nullptr);
}

} // namespace classlib
