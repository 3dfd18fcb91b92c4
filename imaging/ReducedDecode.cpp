#include "imaging/PictureService.h"

#include "imaging/ImageErrors.h"
#include "imaging/ImagePicture.h"
#include "imaging/ImageScaling.h"
#include "imaging/JpegDecoder.h"
#include "imaging/OutOfMemory.h"
#include "imaging/PlanarPicture.h"
#include "imaging/PlaneReduction.h"
#include "imaging/Planes.h"
#include "imaging/StandInPicture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace imaging {

namespace {

// libjpeg-turbo's DCT scaling goes down to an eighth.
constexpr int kMostJpegReduction = 8;

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// The size the image is drawn at fitted within `within`, never enlarged.
QSize DrawnWithin(QSize image, QSize within) {
    const double scale = std::min(
        {double(within.width()) / image.width(), double(within.height()) / image.height(), 1.0});
    return {static_cast<int>(std::ceil(image.width() * scale)),
            static_cast<int>(std::ceil(image.height() * scale))};
}

// The largest power of two up to `most` by which the image is still as large as it is drawn
// fitted within `within`.
int ReductionWithin(QSize image, QSize within, int most) {
    const QSize drawn = DrawnWithin(image, within);
    int factor = 1;
    while (factor < most && ReducedSize(image, 2 * factor).width() >= drawn.width() &&
           ReducedSize(image, 2 * factor).height() >= drawn.height())
        factor *= 2;
    return factor;
}

// The JPEG's frame in planes reduced by libjpeg-turbo as it decodes, then scaled down to the size
// it is drawn at; null for a file or a sampling that it leaves to the whole decode, or when it
// needs no reduction.
std::shared_ptr<const TDecodedPicture>
DecodeJpegReduced(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits, QSize within) {
    const std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
    int width = 0, height = 0, sampling = 0, colours = 0;
    if (!handle ||
        tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &sampling, &colours) != 0)
        return nullptr;
    const QSize size(width, height);
    const int factor = ReductionWithin(size, within, kMostJpegReduction);
    int hFactor = 0, vFactor = 0;
    switch (sampling) {
    case TJSAMP_444:
        hFactor = vFactor = 1;
        break;
    case TJSAMP_422:
        hFactor = 2, vFactor = 1;
        break;
    case TJSAMP_420:
        hFactor = vFactor = 2;
        break;
    case TJSAMP_440:
        hFactor = 1, vFactor = 2;
        break;
    case TJSAMP_GRAY:
        break;
    default:
        return nullptr;
    }
    if (factor == 1 || (colours != TJCS_YCbCr && colours != TJCS_GRAY))
        return nullptr;
    // libjpeg holds a progressive file's coefficients at full size whatever the scale, so the
    // image itself must be within the limits, as for the whole decode.
    if (ExceedsLimits(limits, static_cast<std::uint64_t>(size.width()),
                      static_cast<std::uint64_t>(size.height()), 4))
        throw EImageOutOfMemory();
    const QSize held = ReducedSize(size, factor);
    if (ExceedsLimits(limits, static_cast<std::uint64_t>(held.width()),
                      static_cast<std::uint64_t>(held.height()), 4))
        throw EImageOutOfMemory();
    TPlanes planes = AllocateReusedPlanes(held.width(), held.height(), hFactor, vFactor);
    unsigned char* destination[3] = {planes.Plane[0], planes.Plane[1], planes.Plane[2]};
    int strides[3] = {planes.Stride[0], planes.Stride[1], planes.Stride[2]};
    // A warning (data that ends early) still gives the rows there were; anything else is left to
    // the whole decode, which says why it fails.
    if (tjDecompressToYUVPlanes(handle.get(), bytes.data(),
                                static_cast<unsigned long>(bytes.size()), destination, held.width(),
                                strides, held.height(), 0) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return nullptr;
    const QSize drawn = DrawnWithin(size, within);
    if (drawn != held)
        planes = ScalePlanes(planes, drawn.width(), drawn.height());
    return std::make_shared<const TStandInPicture>(
        std::make_shared<const TPlanarPicture>(std::move(planes)), size);
}

} // namespace

std::shared_ptr<const TDecodedPicture> DecodePictureWithin(std::span<const std::uint8_t> bytes,
                                                           const TDecodeLimits& limits,
                                                           QSize within) {
    if (within.isEmpty())
        return DecodePicture(bytes, limits);
    return TranslateBadAlloc([&]() -> std::shared_ptr<const TDecodedPicture> {
        if (IsJpeg(bytes))
            if (auto reduced = DecodeJpegReduced(bytes, limits, within))
                return reduced;
        auto whole = DecodePicture(bytes, limits);
        const QSize size = whole->Size();
        const int factor = ReductionWithin(size, within, 1 << 30);
        if (factor == 1)
            return whole;
        const QImage reduced =
            whole->ReducedPart(factor, QRect(QPoint(), ReducedSize(size, factor)));
        const QSize drawn = DrawnWithin(size, within);
        const QImage held =
            reduced.size() == drawn ? reduced : ScaleImage(reduced, reduced.rect(), drawn);
        if (held.isNull())
            throw EImageOutOfMemory();
        return std::make_shared<const TStandInPicture>(std::make_shared<const TImagePicture>(held),
                                                       size);
    });
}

} // namespace imaging
