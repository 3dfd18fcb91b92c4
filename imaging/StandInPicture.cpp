#include "imaging/StandInPicture.h"

#include "imaging/OutOfMemory.h"
#include "imaging/RenderGeometry.h"

namespace imaging {

namespace {

int Up(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

// The pixels of a reduction by `scale` that cover part.
QRect Covering(const QRect& part, int scale) {
    const QPoint topLeft(part.left() / scale, part.top() / scale);
    return {topLeft, QPoint(Up(part.right() + 1, scale) - 1, Up(part.bottom() + 1, scale) - 1)};
}

} // namespace

void TStandInPicture::Render(QPainter& painter, const QRect& target, const QRect& source) const {
    const QRect cut = source & QRect(QPoint(), FSize);
    if (cut.isEmpty())
        return;
    FHeld->Render(painter, target, Covering(cut, FFactor));
}

QImage TStandInPicture::ReducedPart(int factor, const QRect& part) const {
    if (factor < 1 || (factor & (factor - 1)) != 0)
        return {};
    if (factor >= FFactor)
        return FHeld->ReducedPart(factor / FFactor, part);
    const QRect cut = PartOfReduction(FSize, factor, part);
    if (cut.isEmpty())
        return {};
    const int scale = FFactor / factor;
    const QRect held = Covering(cut, scale);
    const QImage coarse = FHeld->ReducedPart(1, held);
    if (coarse.isNull())
        return {};
    return TranslateBadAlloc([&] {
        return coarse.scaled(coarse.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .copy(QRect(cut.topLeft() - held.topLeft() * scale, cut.size()));
    });
}

} // namespace imaging
