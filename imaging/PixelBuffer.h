#pragma once
// Pixel memory for decoded images. Large images get 2 MiB-aligned blocks advised for huge pages:
// touching fresh memory page by page costs more than decoding into it.

#include <QImage>

namespace imaging {

// A width x height image of the format whose pixels are all zero: black, or transparent with
// alpha. In a large image, pages that nothing writes are never committed. Raises Exception
// "Could not allocate memory for image" when the memory cannot be had.
QImage AllocateImage(int width, int height, QImage::Format format);

// Maps the pages of a large image that nothing has written yet with small pages from now on: a
// read of one then maps the shared zero page instead of committing a huge page. For images
// whose pixels were only partly written, such as a decode that stopped where its data ended.
void KeepUnwrittenPagesSmall(const QImage& image);

} // namespace imaging
