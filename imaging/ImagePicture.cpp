#include "imaging/ImagePicture.h"

#include "imaging/ImageScaling.h"
#include "imaging/OutOfMemory.h"
#include "imaging/RenderGeometry.h"

#include <QPainter>

namespace imaging {

void TImagePicture::Render(QPainter& painter, const QRect& target, const QRect& source) const {
    const QRect part = PartToDraw(FImage.size(), target, source);
    if (part.isEmpty())
        return;
    const TRenderScope scope(painter, target);
    const QSize size = DeviceSize(painter, target.size());
    // Reductions are scaled once to device pixels and kept; enlargements are left to the
    // painter, which only fills the visible device pixels.
    QImage scaled;
    if (IsReduction(part.size(), size)) {
        try {
            scaled = TranslateBadAlloc([&] {
                return FCache.Get({0, part, size}, [&] { return ScaleImage(FImage, part, size); });
            });
        } catch (const EImageOutOfMemory&) {
            // Without memory for the reduction the painter scales as it draws.
        }
    }
    if (!scaled.isNull())
        painter.drawImage(QRectF(target), scaled);
    else
        painter.drawImage(QRectF(target), FImage, QRectF(part));
}

QImage TImagePicture::ReducedPart(int factor, const QRect& part) const {
    const QRect cut = PartOfReduction(FImage.size(), factor, part);
    if (cut.isEmpty())
        return {};
    return ReducePart(FImage, QRect(cut.topLeft() * factor, cut.size() * factor) & FImage.rect(),
                      factor);
}

} // namespace imaging
