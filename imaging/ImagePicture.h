#pragma once
// The decoded picture of a pixel image held as 32-bit pixels: its size in HIMETRIC at 96 pixels
// per inch, and drawing of any part of it, smoothly scaled, with the last scaled results kept
// for repeated paints.

#include "imaging/PartCache.h"
#include "imaging/PictureService.h"

#include <QImage>

namespace imaging {

class TImagePicture final : public TDecodedPicture {
public:
    explicit TImagePicture(QImage image);

    std::int32_t HimetricWidth() const override { return FHimetricWidth; }
    std::int32_t HimetricHeight() const override { return FHimetricHeight; }
    void Render(QPainter& painter, int x, int y, int cx, int cy, std::int32_t xSrc,
                std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
                const classlib::TRect& bounds) const override;

    const QImage& Image() const { return FImage; }

private:
    const QImage FImage;
    const std::int32_t FHimetricWidth;
    const std::int32_t FHimetricHeight;
    mutable TPartCache FCache;
};

} // namespace imaging
