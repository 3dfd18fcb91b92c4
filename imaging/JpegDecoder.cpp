#include "imaging/JpegDecoder.h"

#include "imaging/DecodeLimits.h"
#include "imaging/DecodedRows.h"
#include "imaging/ImageErrors.h"
#include "imaging/ImagePicture.h"
#include "imaging/PixelBuffer.h"
#include "imaging/PlanarPicture.h"
#include "imaging/Planes.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace imaging {

namespace {

[[noreturn]] void InvalidFormat() {
    throw EInvalidImage();
}

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, HandleCloser>;

TjHandle NewHandle() {
    TjHandle handle(tjInitDecompress());
    if (!handle)
        throw EImageOutOfMemory();
    return handle;
}

TJpegFrame ReadFrame(tjhandle handle, std::span<const std::uint8_t> bytes,
                     const TDecodeLimits& limits) {
    TJpegFrame frame{};
    if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &frame.Width, &frame.Height, &frame.Subsampling,
                            &frame.Colorspace) != 0 ||
        frame.Width <= 0 || frame.Height <= 0)
        InvalidFormat();
    // The memory limit counts an image at four bytes a pixel, as drawn, whichever way it is held.
    if (ExceedsLimits(limits, static_cast<std::uint64_t>(frame.Width),
                      static_cast<std::uint64_t>(frame.Height), 4))
        throw EImageOutOfMemory();
    return frame;
}

// Photoshop writes CMYK JPEGs with inverted ink values and marks them with an "Adobe" APP14
// segment; TurboJPEG hands the stored values through unchanged, so the marker decides the sense.
bool HasAdobeMarker(std::span<const std::uint8_t> bytes) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xDA) // start of scan: the header segments are over
            return false;
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (marker == 0xEE && length >= 7 && at + 9 <= bytes.size() &&
            std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 9), "Adobe"))
            return true;
        at += 2 + length;
    }
    return false;
}

// Turns CMYK pixels into RGB32 in place (both are four bytes a pixel).
void CmykToRgb(QImage& image, bool inverted) {
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* cmyk = reinterpret_cast<const std::uint8_t*>(pixel);
        for (int x = 0; x < image.width(); ++x, cmyk += 4) {
            // Stored inverted, the values are already the light left by each ink.
            const int c = inverted ? cmyk[0] : 255 - cmyk[0];
            const int m = inverted ? cmyk[1] : 255 - cmyk[1];
            const int yy = inverted ? cmyk[2] : 255 - cmyk[2];
            const int k = inverted ? cmyk[3] : 255 - cmyk[3];
            pixel[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
        }
    }
}

// Decodes into planes; false when decoding stopped at a warning, leaving the rows below unwritten.
bool DecompressToPlanes(tjhandle handle, std::span<const std::uint8_t> bytes, TPlanes& planes) {
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompressToYUVPlanes(handle, bytes.data(), static_cast<unsigned long>(bytes.size()),
                                planes.Plane, planes.Width, planes.Stride, planes.Height,
                                flags) == 0)
        return true;
    if (tjGetErrorCode(handle) != TJERR_WARNING)
        InvalidFormat();
    return false;
}

TPlanes DecodePlanes(tjhandle handle, std::span<const std::uint8_t> bytes, const TJpegFrame& frame,
                     int hFactor, int vFactor) {
    // A whole decode writes every byte, so it may reuse an earlier picture's memory.
    bool reused = false;
    TPlanes planes = AllocateReusedPlanes(frame.Width, frame.Height, hFactor, vFactor, reused);
    if (DecompressToPlanes(handle, bytes, planes))
        return planes;
    // Decoding stopped at the first warning, as for RGB. The rows it wrote are told from the
    // zeros of fresh memory, which reused memory lacks: such a file is decoded again into fresh.
    if (reused) {
        planes = AllocatePlanes(frame.Width, frame.Height, hFactor, vFactor);
        DecompressToPlanes(handle, bytes, planes);
    }
    planes.DecodedRows = DecodedRows(planes);
    return planes;
}

QImage DecodeRgb(tjhandle handle, std::span<const std::uint8_t> bytes, const TJpegFrame& frame) {
    const bool cmyk = frame.Colorspace == TJCS_CMYK || frame.Colorspace == TJCS_YCCK;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TJPF_BGRX is RGB32 on little-endian only");
    QImage image = AllocateImage(frame.Width, frame.Height, QImage::Format_RGB32);
    // Decoding stops at the first warning, such as data that ends early, so a short file that
    // announces a huge image costs only the rows it holds; the rows never written keep the
    // buffer's zeros, black, and are never committed. A progressive file writes no row before
    // its last scan, so a truncated one is black throughout. A hostile progressive file can carry
    // endless scans; TJFLAG_LIMITSCANS refuses it.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), image.bits(),
                      frame.Width, static_cast<int>(image.bytesPerLine()), frame.Height,
                      cmyk ? TJPF_CMYK : TJPF_BGRX, flags) != 0) {
        if (tjGetErrorCode(handle) != TJERR_WARNING)
            InvalidFormat();
        // Drawing reads the rows never written: keep those reads from committing memory.
        KeepUnwrittenPagesSmall(image);
    }
    if (cmyk)
        CmykToRgb(image, HasAdobeMarker(bytes));
    return image;
}

} // namespace

bool IsJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<std::pair<int, int>> PlaneFactors(const TJpegFrame& frame) {
    if (frame.Colorspace == TJCS_GRAY)
        return std::pair{0, 0};
    if (frame.Colorspace != TJCS_YCbCr)
        return std::nullopt;
    switch (frame.Subsampling) {
    case TJSAMP_444:
        return std::pair{1, 1};
    case TJSAMP_422:
        return std::pair{2, 1};
    case TJSAMP_420:
        return std::pair{2, 2};
    case TJSAMP_440:
        return std::pair{1, 2};
    default:
        return std::nullopt;
    }
}

TJpegFrame ReadJpegFrame(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits) {
    const TjHandle handle = NewHandle();
    return ReadFrame(handle.get(), bytes, limits);
}

std::shared_ptr<const TDecodedPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                                  const TDecodeLimits& limits) {
    const TjHandle handle = NewHandle();
    const TJpegFrame frame = ReadFrame(handle.get(), bytes, limits);
    if (const auto factors = PlaneFactors(frame))
        return std::make_shared<const TPlanarPicture>(
            DecodePlanes(handle.get(), bytes, frame, factors->first, factors->second));
    return std::make_shared<const TImagePicture>(DecodeRgb(handle.get(), bytes, frame));
}

} // namespace imaging
