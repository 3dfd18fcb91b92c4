#pragma once
// The decoded picture of a YCbCr or greyscale JPEG, held as the image's own planes. Only the
// pixels drawn are converted to RGB; a few reduced copies, made when the picture is made, let a
// large image be drawn small without reading all of it.

#include "imaging/PartCache.h"
#include "imaging/PictureService.h"
#include "imaging/Planes.h"

#include <vector>

namespace imaging {

class TPlanarPicture final : public TDecodedPicture {
public:
    // Takes the planes and makes the reduced copies, on the calling (decoding) thread. Raises
    // EImageOutOfMemory when their memory cannot be had.
    explicit TPlanarPicture(TPlanes planes);

    QSize Size() const override { return {Planes().Width, Planes().Height}; }
    // Draws as TImagePicture would draw the RGB decode of the same JPEG.
    void Render(QPainter& painter, const QRect& target, const QRect& source) const override;
    QImage ReducedPart(int factor, const QRect& part) const override;

    const TPlanes& Planes() const { return FLevels.front().Planes; }

private:
    struct TLevel {
        int Factor; // image pixels per pixel of this copy, across and down
        TPlanes Planes;
    };
    // The coarsest copy that still has as many pixels as target across part of the image.
    std::size_t LevelFor(QSize part, QSize target) const;

    std::vector<TLevel> FLevels; // the image, then copies smaller by 4, 8, 16 ...
    mutable TPartCache FCache;
};

} // namespace imaging
