#include "imaging/ImagePicture.h"

#include "classlib/SysUtils.h"
#include "imaging/ImageScaling.h"
#include "imaging/RenderGeometry.h"

#include <QPainter>

namespace imaging {

using classlib::MulDiv;

TImagePicture::TImagePicture(QImage image)
    : FImage(std::move(image)), FHimetricWidth(MulDiv(FImage.width(), 2540, 96)),
      FHimetricHeight(MulDiv(FImage.height(), 2540, 96)) {}

void TImagePicture::Render(QPainter& painter, int x, int y, int cx, int cy, std::int32_t xSrc,
                           std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
                           const classlib::TRect& bounds) const {
    const auto plan = PlanRender(FImage.size(), FHimetricWidth, FHimetricHeight, x, y, cx, cy, xSrc,
                                 ySrc, cxSrc, cySrc);
    if (!plan)
        return;
    const TRenderScope scope(painter, *plan, bounds);
    const QRect& part = plan->Part;
    const QSize target = DeviceSize(painter, plan->Dest.size());
    // Reductions are scaled once to device pixels and kept; enlargements are left to the
    // painter, which only fills the visible device pixels.
    QImage scaled;
    if (IsReduction(part.size(), target))
        scaled = FCache.Get({0, part, target}, [&] { return ScaleImage(FImage, part, target); });
    if (!scaled.isNull())
        painter.drawImage(QRectF(plan->Dest), scaled);
    else
        painter.drawImage(QRectF(plan->Dest), FImage, QRectF(part));
}

} // namespace imaging
