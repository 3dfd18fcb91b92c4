#include "imaging/ImagePicture.h"

#include "classlib/SysUtils.h"
#include "imaging/ImageScaling.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace imaging {

using classlib::MulDiv;
using classlib::TRect;

namespace {

constexpr std::size_t kCacheEntries = 2;

// Scale from logical to device pixels along each axis, with the device's pixel ratio.
QSizeF DeviceScale(const QPainter& painter) {
    const QTransform t = painter.combinedTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return {std::hypot(t.m11(), t.m12()) * ratio, std::hypot(t.m21(), t.m22()) * ratio};
}

int ToPixels(std::int64_t himetric, int pixels, std::int32_t himetricSize) {
    const double exact = static_cast<double>(himetric) * pixels / himetricSize;
    return static_cast<int>(std::clamp<double>(std::round(exact), -pixels, 2.0 * pixels));
}

} // namespace

TImagePicture::TImagePicture(QImage image)
    : FImage(std::move(image)), FHimetricWidth(MulDiv(FImage.width(), 2540, 96)),
      FHimetricHeight(MulDiv(FImage.height(), 2540, 96)) {}

void TImagePicture::Render(QPainter& painter, int x, int y, int cx, int cy, std::int32_t xSrc,
                           std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
                           const TRect& bounds) const {
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0 || FHimetricWidth <= 0 ||
        FHimetricHeight <= 0)
        return;
    // The HIMETRIC source in image pixels, each edge rounded to the nearest pixel.
    const std::int64_t srcLeft = std::min<std::int64_t>(xSrc, std::int64_t{xSrc} + cxSrc);
    const std::int64_t srcTop = std::min<std::int64_t>(ySrc, std::int64_t{ySrc} + cySrc);
    const int left = ToPixels(srcLeft, FImage.width(), FHimetricWidth);
    const int top = ToPixels(srcTop, FImage.height(), FHimetricHeight);
    const int right =
        ToPixels(srcLeft + std::abs(std::int64_t{cxSrc}), FImage.width(), FHimetricWidth);
    const int bottom =
        ToPixels(srcTop + std::abs(std::int64_t{cySrc}), FImage.height(), FHimetricHeight);
    const QRect part = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & FImage.rect();
    if (part.isEmpty())
        return;

    // Upright means the destination runs up from (x, y) when the source runs down the image.
    const bool mirrorX = (cx < 0) != (cxSrc < 0);
    const bool mirrorY = (cy < 0) == (cySrc < 0);
    const QRect dest(std::min(x, x + cx), std::min(y, y + cy), std::abs(cx), std::abs(cy));

    painter.save();
    painter.setClipRect(QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()),
                        Qt::IntersectClip);
    if (mirrorX || mirrorY) {
        QTransform mirror;
        mirror.translate(mirrorX ? 2 * dest.left() + dest.width() : 0,
                         mirrorY ? 2 * dest.top() + dest.height() : 0);
        mirror.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
        painter.setTransform(mirror, true);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QSizeF scale = DeviceScale(painter);
    const QSize target(static_cast<int>(std::lround(dest.width() * scale.width())),
                       static_cast<int>(std::lround(dest.height() * scale.height())));
    // Reductions are scaled once to device pixels and kept; enlargements are left to the
    // painter, which only fills the visible device pixels.
    QImage scaled;
    if (!target.isEmpty() && target != part.size() &&
        std::int64_t{target.width()} * target.height() <=
            std::int64_t{part.width()} * part.height())
        scaled = Scaled(part, target);
    if (!scaled.isNull())
        painter.drawImage(QRectF(dest), scaled);
    else
        painter.drawImage(QRectF(dest), FImage, QRectF(part));
    painter.restore();
}

QImage TImagePicture::Scaled(const QRect& part, const QSize& size) const {
    std::lock_guard lock(FCacheLock);
    const auto hit = std::find_if(FCache.begin(), FCache.end(), [&](const TScaled& entry) {
        return entry.Part == part && entry.Size == size;
    });
    if (hit != FCache.end()) {
        std::rotate(FCache.begin(), hit, hit + 1);
        return FCache.front().Image;
    }
    QImage scaled = ScaleImage(FImage, part, size);
    if (scaled.isNull())
        return scaled;
    FCache.insert(FCache.begin(), TScaled{part, size, scaled});
    if (FCache.size() > kCacheEntries)
        FCache.pop_back();
    return scaled;
}

} // namespace imaging
