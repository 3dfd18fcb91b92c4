#pragma once
// A decoded picture held reduced, standing in for the whole image: it has the image's size, and
// draws and gives reduced parts from the fewer pixels it holds (parts finer than those are
// enlarged, each held pixel a square). What a loop of frames holds of each frame.

#include "imaging/PictureService.h"

#include <memory>

namespace imaging {

class TStandInPicture final : public TDecodedPicture {
public:
    // held is the image of `size` reduced by factor, a power of two: ReducedSize(size, factor).
    TStandInPicture(std::shared_ptr<const TDecodedPicture> held, QSize size, int factor)
        : FHeld(std::move(held)), FSize(size), FFactor(factor) {}

    QSize Size() const override { return FSize; }
    void Render(QPainter& painter, const QRect& target, const QRect& source) const override;
    QImage ReducedPart(int factor, const QRect& part) const override;

private:
    const std::shared_ptr<const TDecodedPicture> FHeld;
    const QSize FSize;
    const int FFactor;
};

} // namespace imaging
