#include "imaging/RenderGeometry.h"

#include "imaging/PictureService.h"

#include <QPaintDevice>
#include <QTransform>

#include <cmath>
#include <cstdint>

namespace imaging {

namespace {

// Scale from logical to device pixels along each axis, with the device's pixel ratio.
QSizeF DeviceScale(const QPainter& painter) {
    const QTransform t = painter.combinedTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return {std::hypot(t.m11(), t.m12()) * ratio, std::hypot(t.m21(), t.m22()) * ratio};
}

} // namespace

QRect PartToDraw(QSize image, const QRect& target, const QRect& source) {
    return target.isEmpty() ? QRect() : source & QRect(QPoint(), image);
}

QRect PartOfReduction(QSize image, int factor, const QRect& part) {
    if (factor <= 0 || (factor & (factor - 1)) != 0)
        return {};
    return part & QRect(QPoint(), ReducedSize(image, factor));
}

TRenderScope::TRenderScope(QPainter& painter, const QRect& target) : FPainter(painter) {
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

TRenderScope::~TRenderScope() {
    FPainter.restore();
}

QSize DeviceSize(const QPainter& painter, QSizeF logical) {
    const QSizeF scale = DeviceScale(painter);
    return {static_cast<int>(std::lround(logical.width() * scale.width())),
            static_cast<int>(std::lround(logical.height() * scale.height()))};
}

bool IsReduction(QSize part, QSize target) {
    return !target.isEmpty() && target != part &&
           std::int64_t{target.width()} * target.height() <=
               std::int64_t{part.width()} * part.height();
}

QRectF VisibleArea(const QPainter& painter, const QRectF& rect) {
    QRectF visible = rect;
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    if (const QPaintDevice* device = painter.device()) {
        // Widgets measure themselves in logical pixels, images and pixmaps in device pixels:
        // taken at the larger of the two readings, the extent covers the device either way.
        const qreal ratio = device->devicePixelRatioF();
        const qreal spread = ratio > 0 && ratio < 1 ? 1 / ratio : 1.0;
        const QRectF extent(0, 0, device->width() * spread, device->height() * spread);
        visible &= painter.combinedTransform().inverted().mapRect(extent);
    }
    return visible;
}

} // namespace imaging
