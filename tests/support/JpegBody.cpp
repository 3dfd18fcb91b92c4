#include "support/JpegBody.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

std::string JpegBody(std::size_t size, QSize pixels, QColor colour) {
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        throw std::runtime_error("Qt cannot write JPEG");
    const std::string bare(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    if (size < bare.size() + 4)
        throw std::invalid_argument("JpegBody: size too small for the image");

    // Comment segments (FF FE, then a 16-bit length that counts itself) go right after SOI.
    std::string padding;
    std::size_t missing = size - bare.size();
    while (missing > 0) {
        const std::size_t segment = missing > 65537 ? 32768 : missing;
        const std::size_t length = segment - 2;
        padding += "\xFF\xFE";
        padding += static_cast<char>(length >> 8);
        padding += static_cast<char>(length & 0xFF);
        padding.append(length - 2, 'p');
        missing -= segment;
    }
    return bare.substr(0, 2) + padding + bare.substr(2);
}

QByteArray NoiseJpeg(QSize pixels, quint32 seed, bool progressive) {
    QImage image(pixels, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        throw std::runtime_error("Qt cannot write JPEG: " + writer.errorString().toStdString());
    return bytes;
}

} // namespace testsupport
