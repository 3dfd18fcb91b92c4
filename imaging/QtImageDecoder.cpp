#include "imaging/QtImageDecoder.h"

#include "classlib/SysUtils.h"
#include "imaging/ImageErrors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <mutex>

namespace imaging {

namespace {

[[noreturn]] void OutOfMemory() {
    throw EImageOutOfMemory();
}

// Qt's allocation limit is process-wide and read by every reader; it is written only when the
// decode limit has changed, so decodes running side by side never race on it.
void ApplyAllocationLimit(std::uint64_t limitPixels) {
    static std::mutex mutex;
    // Four bytes a pixel, in whole MiB.
    const std::uint64_t megabytes = std::min<std::uint64_t>(
        (std::min<std::uint64_t>(limitPixels, UINT64_MAX / 4) * 4 + (1 << 20) - 1) >> 20, INT_MAX);
    std::lock_guard lock(mutex);
    if (QImageReader::allocationLimit() != static_cast<int>(megabytes))
        QImageReader::setAllocationLimit(static_cast<int>(megabytes));
}

bool OverLimit(QSize size, std::uint64_t limitPixels) {
    return static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) >
           limitPixels;
}

} // namespace

QImage DecodeWithQt(std::span<const std::uint8_t> bytes, std::uint64_t limitPixels) {
    if (bytes.empty())
        throw EInvalidImage();
    ApplyAllocationLimit(limitPixels);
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
    if (const QSize size = reader.size(); size.isValid() && OverLimit(size, limitPixels))
        OutOfMemory();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw EInvalidImage();
    if (OverLimit(image.size(), limitPixels))
        OutOfMemory();
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    if (image.isNull())
        OutOfMemory();
    return image;
}

} // namespace imaging
