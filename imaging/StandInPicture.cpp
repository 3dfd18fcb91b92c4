#include "imaging/StandInPicture.h"

#include "imaging/OutOfMemory.h"
#include "imaging/RenderGeometry.h"

#include <QPainter>

namespace imaging {

namespace {

// Held pixels around those behind a part, so that smooth scaling at its edges samples the same
// neighbours as it would across the whole image.
constexpr int kMargin = 2;

} // namespace

void TStandInPicture::Render(QPainter& painter, const QRect& target, const QRect& source) const {
    const QRect cut = source & QRect(QPoint(), FSize);
    if (cut.isEmpty())
        return;
    const QSize held = FHeld->Size();
    const double perX = double(held.width()) / FSize.width();
    const double perY = double(held.height()) / FSize.height();
    const QRect behind =
        QRectF(cut.left() * perX, cut.top() * perY, cut.width() * perX, cut.height() * perY)
            .toAlignedRect() &
        QRect(QPoint(), held);
    FHeld->Render(painter, target, behind);
}

QImage TStandInPicture::ReducedPart(int factor, const QRect& part) const {
    const QRect cut = PartOfReduction(FSize, factor, part);
    if (cut.isEmpty())
        return {};
    // Held pixels per pixel of the reduction; the held picture's own reduction by the largest
    // power of two that keeps at least as many pixels is scaled the rest of the way.
    const QSize held = FHeld->Size();
    const double perX = double(held.width()) * factor / FSize.width();
    const double perY = double(held.height()) * factor / FSize.height();
    int step = 1;
    while (2 * step <= perX && 2 * step <= perY)
        step *= 2;
    const double x = perX / step;
    const double y = perY / step;
    const QRect from = QRectF(cut.left() * x, cut.top() * y, cut.width() * x, cut.height() * y)
                           .toAlignedRect()
                           .adjusted(-kMargin, -kMargin, kMargin, kMargin) &
                       QRect(QPoint(), ReducedSize(held, step));
    const QImage source = FHeld->ReducedPart(step, from);
    if (source.isNull())
        return {};
    return TranslateBadAlloc([&] {
        QImage scaled(cut.size(), source.format());
        if (scaled.isNull())
            return scaled;
        scaled.fill(Qt::black);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(1 / x, 1 / y);
        painter.translate(-cut.left() * x, -cut.top() * y);
        painter.drawImage(QPointF(from.topLeft()), source);
        return scaled;
    });
}

} // namespace imaging
