#pragma once
// Real JPEG bodies of an exact size for download tests.

#include <QColor>
#include <QSize>

#include <cstddef>
#include <string>

namespace testsupport {

// A JPEG of the given pixels in one colour, padded with comment segments to exactly the given
// number of bytes. Needs a QGuiApplication; the size must exceed the bare image by 4 bytes.
std::string JpegBody(std::size_t size, QSize pixels = {8, 8}, QColor colour = Qt::red);

} // namespace testsupport
