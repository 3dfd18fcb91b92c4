#include "Pelorin/PictureFrame.h"

#include "Pelorin/PictureSettings.h"

#include "imaging/ImageErrors.h"
#include "imaging/PictureService.h"

TPictureFrame TPictureFrame::Decode(std::span<const std::uint8_t> bytes, QSize drawn) {
    TPictureFrame frame;
    try {
        frame.FPicture =
            imaging::DecodePictureWithin(bytes, DefaultPictureSettings().Decode, drawn);
    } catch (const imaging::EImageError&) {
        // No frame.
    }
    return frame;
}

QSize TPictureFrame::Size() const {
    return FPicture ? FPicture->Size() : QSize(0, 0);
}
