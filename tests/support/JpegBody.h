#pragma once
// Real JPEG bodies for download and display tests: of an exact size, or of noise.

#include <QByteArray>
#include <QColor>
#include <QSize>

#include <cstddef>
#include <string>

namespace testsupport {

// A JPEG of the given pixels in one colour, padded with comment segments to exactly the given
// number of bytes. Needs a QGuiApplication; the size must exceed the bare image by 4 bytes.
std::string JpegBody(std::size_t size, QSize pixels = {8, 8}, QColor colour = Qt::red);

// A JPEG (quality 90, baseline or progressive) of random pixels from the seed: every pixel
// differs from its neighbours, so a picture shown out of place or scaled does not pass for it.
// Needs a QGuiApplication.
QByteArray NoiseJpeg(QSize pixels, quint32 seed, bool progressive = false);

} // namespace testsupport
