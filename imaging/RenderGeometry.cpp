#include "imaging/RenderGeometry.h"

#include <QPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace imaging {

namespace {

int ToPixels(std::int64_t himetric, int pixels, std::int32_t himetricSize) {
    const double exact = static_cast<double>(himetric) * pixels / himetricSize;
    return static_cast<int>(std::clamp<double>(std::round(exact), -pixels, 2.0 * pixels));
}

// Scale from logical to device pixels along each axis, with the device's pixel ratio.
QSizeF DeviceScale(const QPainter& painter) {
    const QTransform t = painter.combinedTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return {std::hypot(t.m11(), t.m12()) * ratio, std::hypot(t.m21(), t.m22()) * ratio};
}

} // namespace

std::optional<TRenderPlan> PlanRender(QSize pixels, std::int32_t himetricWidth,
                                      std::int32_t himetricHeight, int x, int y, int cx, int cy,
                                      std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc,
                                      std::int32_t cySrc) {
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0 || himetricWidth <= 0 || himetricHeight <= 0)
        return std::nullopt;
    // The HIMETRIC source in image pixels, each edge rounded to the nearest pixel.
    const std::int64_t srcLeft = std::min<std::int64_t>(xSrc, std::int64_t{xSrc} + cxSrc);
    const std::int64_t srcTop = std::min<std::int64_t>(ySrc, std::int64_t{ySrc} + cySrc);
    const int left = ToPixels(srcLeft, pixels.width(), himetricWidth);
    const int top = ToPixels(srcTop, pixels.height(), himetricHeight);
    const int right =
        ToPixels(srcLeft + std::abs(std::int64_t{cxSrc}), pixels.width(), himetricWidth);
    const int bottom =
        ToPixels(srcTop + std::abs(std::int64_t{cySrc}), pixels.height(), himetricHeight);
    TRenderPlan plan;
    plan.Part = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(), pixels);
    if (plan.Part.isEmpty())
        return std::nullopt;
    // Upright means the destination runs up from (x, y) when the source runs down the image.
    plan.MirrorX = (cx < 0) != (cxSrc < 0);
    plan.MirrorY = (cy < 0) == (cySrc < 0);
    plan.Dest = QRect(std::min(x, x + cx), std::min(y, y + cy), std::abs(cx), std::abs(cy));
    return plan;
}

TRenderScope::TRenderScope(QPainter& painter, const TRenderPlan& plan,
                           const classlib::TRect& bounds)
    : FPainter(painter) {
    painter.save();
    painter.setClipRect(QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()),
                        Qt::IntersectClip);
    if (plan.MirrorX || plan.MirrorY) {
        const QRect& dest = plan.Dest;
        QTransform mirror;
        mirror.translate(plan.MirrorX ? 2 * dest.left() + dest.width() : 0,
                         plan.MirrorY ? 2 * dest.top() + dest.height() : 0);
        mirror.scale(plan.MirrorX ? -1 : 1, plan.MirrorY ? -1 : 1);
        painter.setTransform(mirror, true);
    }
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
