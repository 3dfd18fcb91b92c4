#include "classlib/PictureService.h"

#include "classlib/ImagePicture.h"
#include "classlib/JpegDecoder.h"
#include "classlib/QtImageDecoder.h"
#include "classlib/SysUtils.h"

#include <new>

namespace classlib {

TPictureServiceSettings& PictureServiceSettings() {
    static TPictureServiceSettings settings;
    return settings;
}

std::shared_ptr<const TDecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes) {
    const std::uint64_t limit = PictureServiceSettings().DecodeLimitPixels;
    try {
        QImage image = IsJpeg(bytes) ? DecodeJpeg(bytes, limit) : DecodeWithQt(bytes, limit);
        return std::make_shared<const TImagePicture>(std::move(image));
    } catch (const std::bad_alloc&) {
        throw Exception("Could not allocate memory for image");
    }
}

} // namespace classlib
