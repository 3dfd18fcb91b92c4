#pragma once
// The decoded picture of a pixel image held as 32-bit pixels, drawn smoothly scaled with the last
// scaled results kept for repeated paints.

#include "imaging/PartCache.h"
#include "imaging/PictureService.h"

#include <QImage>

namespace imaging {

class TImagePicture final : public TDecodedPicture {
public:
    explicit TImagePicture(QImage image) : FImage(std::move(image)) {}

    QSize Size() const override { return FImage.size(); }
    void Render(QPainter& painter, const QRect& target, const QRect& source) const override;
    QImage ReducedPart(int factor, const QRect& part) const override;

    const QImage& Image() const { return FImage; }

private:
    const QImage FImage;
    mutable TPartCache FCache;
};

} // namespace imaging
