#include "imaging/QtImageDecoder.h"

#include "imaging/DecodeLimits.h"
#include "imaging/ImageErrors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace imaging {

namespace {

[[noreturn]] void OutOfMemory() {
    throw EImageOutOfMemory();
}

// Whether Qt's readers refuse an image of this size and format for their allocation limit: the
// bytes of its rows, each padded to 32 bits as QImage lays them out, over the limit in MiB.
bool OverQtAllocationLimit(QSize size, QImage::Format format) {
    const int megabytes = QImageReader::allocationLimit();
    if (megabytes <= 0 || !size.isValid())
        return false;
    const std::uint64_t depth =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(size.width()) * depth + 31) / 32 * 4;
    return rowBytes * static_cast<std::uint64_t>(size.height()) >
           static_cast<std::uint64_t>(megabytes) << 20;
}

// Decoded images take four bytes a pixel.
bool OverLimit(QSize size, const TDecodeLimits& limits) {
    return ExceedsLimits(limits, static_cast<std::uint64_t>(size.width()),
                         static_cast<std::uint64_t>(size.height()), 4);
}

} // namespace

QImage DecodeWithQt(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits) {
    if (bytes.empty())
        throw EInvalidImage();
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Readers from extra plugins may guess by name; there is none, so go by content only.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw EInvalidImage();
    // Readers that cannot tell their size up front are held back by Qt's allocation limit.
    const QSize size = reader.size();
    if (size.isValid() && OverLimit(size, limits))
        OutOfMemory();
    // Qt's JPEG reader leaves the format unset when it cannot read the header, as it does the size.
    const QImage::Format format = size.isValid() ? reader.imageFormat() : QImage::Format_Invalid;
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // A valid image that Qt's limit holds back is refused for its size, not its format.
        if (OverQtAllocationLimit(size, format))
            OutOfMemory();
        throw EInvalidImage();
    }
    if (OverLimit(image.size(), limits))
        OutOfMemory();
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    if (image.isNull())
        OutOfMemory();
    return image;
}

} // namespace imaging
