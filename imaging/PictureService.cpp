#include "imaging/PictureService.h"

#include "imaging/ImageErrors.h"
#include "imaging/ImagePicture.h"
#include "imaging/JpegDecoder.h"
#include "imaging/QtImageDecoder.h"

#include <new>

namespace imaging {

std::shared_ptr<const TDecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                                     const TDecodeLimits& limits) {
    try {
        if (IsJpeg(bytes))
            return DecodeJpeg(bytes, limits);
        return std::make_shared<const TImagePicture>(DecodeWithQt(bytes, limits));
    } catch (const std::bad_alloc&) {
        throw EImageOutOfMemory();
    }
}

} // namespace imaging
