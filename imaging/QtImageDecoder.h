#pragma once
// Decoding of the formats Qt's image readers know (PNG, GIF, BMP, ICO; WebP and TIFF with Qt's
// plugins) from bytes in memory, read where they are.

#include "imaging/PictureService.h"

#include <QImage>

#include <cstdint>
#include <span>

namespace imaging {

// Decodes the first image of the bytes into RGB32, or premultiplied ARGB32 when it has alpha.
// Raises EInvalidImage for bytes no reader accepts, and EImageOutOfMemory for images over the
// limits, refused from the header before their pixels are read, and for images that Qt's
// allocation limit holds back.
QImage DecodeWithQt(std::span<const std::uint8_t> bytes, const TDecodeLimits& limits);

} // namespace imaging
