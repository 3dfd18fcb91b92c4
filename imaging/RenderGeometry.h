#pragma once
// What every decoded picture's Render works out the same way: the source part in image pixels,
// the destination and its mirroring, the painter's set-up, sizes in device pixels and the part
// of a destination that can reach the device.

#include "classlib/Graphics.h"

#include <QPainter>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

namespace imaging {

struct TRenderPlan {
    QRect Part; // in image pixels, inside the image
    QRect Dest; // in the painter's logical pixels, drawn upright once the painter is set up
    bool MirrorX = false;
    bool MirrorY = false;
};

// The plan of a TDecodedPicture::Render call on an image of that many pixels and HIMETRIC
// units; nothing when it draws nothing.
std::optional<TRenderPlan> PlanRender(QSize pixels, std::int32_t himetricWidth,
                                      std::int32_t himetricHeight, int x, int y, int cx, int cy,
                                      std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc,
                                      std::int32_t cySrc);

// Sets the painter up for a plan while it lives: clipped to bounds, mirrored, smoothly scaled.
class TRenderScope {
public:
    TRenderScope(QPainter& painter, const TRenderPlan& plan, const classlib::TRect& bounds);
    ~TRenderScope();
    TRenderScope(const TRenderScope&) = delete;
    TRenderScope& operator=(const TRenderScope&) = delete;

private:
    QPainter& FPainter;
};

// A size in the painter's logical pixels as device pixels, rounded.
QSize DeviceSize(const QPainter& painter, QSizeF logical);

// Whether drawing part at target device pixels is a reduction worth scaling ahead: smaller in
// area and not the same size.
bool IsReduction(QSize part, QSize target);

// The part of rect (logical pixels) that can reach the device: inside the clip and the device.
QRectF VisibleArea(const QPainter& painter, const QRectF& rect);

} // namespace imaging
