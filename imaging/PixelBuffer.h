#pragma once
// Pixel memory for decoded images. Large blocks are 2 MiB-aligned and advised for huge pages:
// touching fresh memory page by page costs more than decoding into it. Pages that are never
// written are never committed.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging {

struct TPixelMemoryRelease {
    std::size_t Size = 0;
    // A large block is kept for reuse by AllocateReusedPixels instead of going back to the system.
    bool Keep = false;
    void operator()(std::uint8_t* block) const;
};
// Bytes for pixels, owned.
using TPixelMemory = std::unique_ptr<std::uint8_t[], TPixelMemoryRelease>;

// Zeroed bytes; those of a large block take no memory until written. Raises EImageOutOfMemory when
// the memory cannot be had.
TPixelMemory AllocatePixels(std::size_t bytes);

// Bytes for pixels that the caller writes before reading them, and that are kept for reuse when
// released. A large block may be one released earlier, still committed and holding that image's
// bytes; zeroed otherwise. Raises EImageOutOfMemory when the memory cannot be had.
TPixelMemory AllocateReusedPixels(std::size_t bytes);

// A width x height image of the format whose pixels are all zero: black, or transparent with
// alpha. In a large image, pages that nothing writes are never committed. Raises EImageOutOfMemory
// when the memory cannot be had.
QImage AllocateImage(int width, int height, QImage::Format format);

// Maps the pages of a large image that nothing has written yet with small pages from now on: a
// read of one then maps the shared zero page instead of committing a huge page. For images
// whose pixels were only partly written, such as a decode that stopped where its data ended.
void KeepUnwrittenPagesSmall(const QImage& image);

} // namespace imaging
