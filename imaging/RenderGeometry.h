#pragma once
// What every decoded picture's Render works out the same way: the part of the image drawn, the
// painter's set-up, sizes in device pixels and the part of a target that can reach the device.

#include <QPainter>
#include <QRect>
#include <QSize>

namespace imaging {

// The part of an image of that size that Render draws from source into target: source cut down
// to the image; empty when nothing is drawn.
QRect PartToDraw(QSize image, const QRect& target, const QRect& source);

// The part of an image of that size reduced by factor (see TDecodedPicture::ReducedPart) that
// ReducedPart converts: part cut down to the reduction; empty when factor is no power of two.
QRect PartOfReduction(QSize image, int factor, const QRect& part);

// Sets the painter up for drawing into target while it lives: clipped to it, smoothly scaled.
class TRenderScope {
public:
    TRenderScope(QPainter& painter, const QRect& target);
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
