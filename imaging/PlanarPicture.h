#pragma once
// The decoded picture of a YCbCr or greyscale JPEG, held as the image's own planes. Only the
// pixels drawn are converted to RGB; a few reduced copies, made when the picture is made, let a
// large image be drawn small without reading all of it.

#include "imaging/PartCache.h"
#include "imaging/PictureService.h"
#include "imaging/Planes.h"

#include <memory>
#include <vector>

namespace imaging {

class TPlanarPicture final : public TDecodedPicture {
public:
    // A copy of the image, reduced by Factor.
    struct TLevel {
        int Factor; // image pixels per pixel of this copy, across and down: 1 for the image
        TPlanes Planes;
    };

    // Takes the planes and makes the reduced copies, on the calling (decoding) thread. Raises
    // EImageOutOfMemory when their memory cannot be had.
    explicit TPlanarPicture(TPlanes planes);
    // A picture of an image of that size drawn from copies made elsewhere, the finest first (not
    // always the image itself), whose memory owner keeps; their rows are read only as far as
    // they count as decoded. For a picture that is still being decoded.
    TPlanarPicture(QSize size, std::vector<TLevel> levels, std::shared_ptr<const void> owner);

    QSize Size() const override { return FSize; }
    // Draws as TImagePicture would draw the RGB decode of the same JPEG.
    void Render(QPainter& painter, const QRect& target, const QRect& source) const override;
    QImage ReducedPart(int factor, const QRect& part) const override;

    // The finest copy: the image's own planes, unless the picture was made of coarser copies.
    const TPlanes& Planes() const { return FLevels.front().Planes; }

private:
    // The coarsest copy that still has as many pixels as target across part of the image.
    std::size_t LevelFor(QSize part, QSize target) const;
    QImage EnlargedPart(const TLevel& level, int factor, const QRect& cut) const;

    QSize FSize;
    std::vector<TLevel> FLevels; // the image, then copies smaller by 4, 8, 16 ...
    std::shared_ptr<const void> FOwner;
    mutable TPartCache FCache;
};

} // namespace imaging
