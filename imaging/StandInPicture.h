#pragma once
// A decoded picture held reduced, standing in for the whole image: it has the image's size, and
// draws and gives reduced parts from the fewer pixels it holds, smoothly scaled (parts finer than
// those are enlarged). What a loop of frames holds of each frame.

#include "imaging/PictureService.h"

#include <memory>

namespace imaging {

class TStandInPicture final : public TDecodedPicture {
public:
    // held is the image of `size` scaled down to held's own size.
    TStandInPicture(std::shared_ptr<const TDecodedPicture> held, QSize size)
        : FHeld(std::move(held)), FSize(size) {}

    QSize Size() const override { return FSize; }
    void Render(QPainter& painter, const QRect& target, const QRect& source) const override;
    QImage ReducedPart(int factor, const QRect& part) const override;

private:
    const std::shared_ptr<const TDecodedPicture> FHeld;
    const QSize FSize;
};

} // namespace imaging
