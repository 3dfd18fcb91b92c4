#include "imaging/PictureService.h"

#include "imaging/ImagePicture.h"
#include "imaging/JpegDecoder.h"
#include "imaging/OutOfMemory.h"
#include "imaging/QtImageDecoder.h"

namespace imaging {

std::shared_ptr<const TDecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                                     const TDecodeLimits& limits) {
    return TranslateBadAlloc([&]() -> std::shared_ptr<const TDecodedPicture> {
        if (IsJpeg(bytes))
            return DecodeJpeg(bytes, limits);
        return std::make_shared<const TImagePicture>(DecodeWithQt(bytes, limits));
    });
}

QSize ReducedSize(QSize size, int factor) {
    return {(size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor};
}

} // namespace imaging
