#include "imaging/PlaneConversion.h"

#include "imaging/ChromaUpsampling.h"
#include "imaging/ImageErrors.h"
#include "imaging/PixelBuffer.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace imaging {

namespace {

// Rows converted at a time: the upsampled chroma of a strip stays in the cache.
constexpr int kStripRows = 64;

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

} // namespace

QImage ConvertPart(const TPlanes& planes, const QRect& part) {
    QImage image = AllocateImage(part.width(), part.height(), QImage::Format_RGB32);
    const int decoded = std::clamp(planes.DecodedRows - part.top(), 0, part.height());
    for (int y = decoded; y < part.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), part.width(), kFillColor);
    if (decoded == 0)
        return image;

    const std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
    if (!handle)
        throw EImageOutOfMemory();
    const std::size_t width = static_cast<std::size_t>(part.width());
    std::vector<std::uint8_t> chroma(planes.Gray() ? 0 : 2 * width * kStripRows);
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TJPF_BGRX is RGB32 on little-endian only");
    for (int top = 0; top < decoded; top += kStripRows) {
        const QRect strip(part.left(), part.top() + top, part.width(),
                          std::min(kStripRows, decoded - top));
        const std::uint8_t* source[3] = {
            planes.Plane[0] + static_cast<std::ptrdiff_t>(strip.top()) * planes.Stride[0] +
                strip.left(),
            nullptr, nullptr};
        int strides[3] = {planes.Stride[0], part.width(), part.width()};
        if (!planes.Gray()) {
            const auto stripBytes = static_cast<std::ptrdiff_t>(width * kStripRows);
            UpsampleChroma(planes, 1, strip, chroma.data(), part.width());
            UpsampleChroma(planes, 2, strip, chroma.data() + stripBytes, part.width());
            source[1] = chroma.data();
            source[2] = chroma.data() + stripBytes;
        }
        if (tjDecodeYUVPlanes(handle.get(), source, strides,
                              planes.Gray() ? TJSAMP_GRAY : TJSAMP_444, image.scanLine(top),
                              part.width(), static_cast<int>(image.bytesPerLine()), strip.height(),
                              TJPF_BGRX, 0) != 0)
            throw EImageOutOfMemory();
    }
    return image;
}

} // namespace imaging
