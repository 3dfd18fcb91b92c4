#include "imaging/PictureService.h"

#include "classlib/SysUtils.h"
#include "imaging/ImageErrors.h"
#include "imaging/ImagePicture.h"
#include "imaging/JpegDecoder.h"
#include "imaging/QtImageDecoder.h"

#include <new>

namespace imaging {

std::shared_ptr<const TDecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                                     const TDecodeLimits& limits) {
    try {
        QImage image = IsJpeg(bytes) ? DecodeJpeg(bytes, limits) : DecodeWithQt(bytes, limits);
        return std::make_shared<const TImagePicture>(std::move(image));
    } catch (const std::bad_alloc&) {
        throw EImageOutOfMemory();
    }
}

} // namespace imaging
