#include "imaging/PixelBuffer.h"

#include "classlib/SysUtils.h"
#include "imaging/ImageErrors.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace imaging {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the ordinary heap is as fast and wastes nothing on alignment.
constexpr std::size_t kHugeThreshold = std::size_t{4} << 20;

[[noreturn]] void OutOfMemory() {
    throw EImageOutOfMemory();
}

struct HugeBlock {
    void* Address;
    std::size_t Size;
};

// Maps size rounded up to whole huge pages on a huge-page boundary, trimming the slack.
void* MapHugeBlock(std::size_t size) {
    const std::size_t span = size + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + span;
    if (end > tail)
        ::munmap(reinterpret_cast<void*>(tail), end - tail);
    auto* block = reinterpret_cast<void*>(aligned);
    // Only advice: without transparent huge pages the block still works with small pages.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void UnmapHugeBlock(void* info) {
    auto* block = static_cast<HugeBlock*>(info);
    ::munmap(block->Address, block->Size);
    delete block;
}

} // namespace

void KeepUnwrittenPagesSmall(const QImage& image) {
    // Only large images lie in blocks of their own; the advice covers the whole block.
    if (static_cast<std::size_t>(image.sizeInBytes()) >= kHugeThreshold)
        ::madvise(const_cast<uchar*>(image.constBits()),
                  static_cast<std::size_t>(image.sizeInBytes()), MADV_NOHUGEPAGE);
}

QImage AllocateImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0)
        OutOfMemory();
    const int depthBytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    // Rows of 32-bit aligned length, as QImage requires.
    const std::size_t stride = (static_cast<std::size_t>(width) * depthBytes + 3) & ~std::size_t{3};
    if (stride > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        OutOfMemory();
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes < kHugeThreshold) {
        void* pixels = std::calloc(bytes, 1);
        if (!pixels)
            OutOfMemory();
        QImage image(static_cast<uchar*>(pixels), width, height, static_cast<qsizetype>(stride),
                     format, std::free, pixels);
        if (image.isNull()) {
            std::free(pixels);
            OutOfMemory();
        }
        return image;
    }
    const std::size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* address = MapHugeBlock(size);
    if (!address)
        OutOfMemory();
    auto* block = new HugeBlock{address, size};
    QImage image(static_cast<uchar*>(address), width, height, static_cast<qsizetype>(stride),
                 format, UnmapHugeBlock, block);
    if (image.isNull()) {
        UnmapHugeBlock(block);
        OutOfMemory();
    }
    return image;
}

} // namespace imaging
