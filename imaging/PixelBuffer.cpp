#include "imaging/PixelBuffer.h"

#include "imaging/ImageErrors.h"
#include "imaging/PixelRecycling.h"

#include <sys/mman.h>

#include <limits>
#include <new>

namespace imaging {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the ordinary heap is as fast and wastes nothing on alignment.
constexpr std::size_t kHugeThreshold = std::size_t{4} << 20;

[[noreturn]] void OutOfMemory() {
    throw EImageOutOfMemory();
}

std::size_t HugeBlockSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Maps size (whole huge pages) on a huge-page boundary, trimming the slack.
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

void ReleaseImageMemory(void* memory) {
    delete static_cast<TPixelMemory*>(memory);
}

} // namespace

void KeepUnwrittenPagesSmall(const QImage& image) {
    // Only large images lie in blocks of their own; the advice covers the whole block.
    if (static_cast<std::size_t>(image.sizeInBytes()) >= kHugeThreshold)
        ::madvise(const_cast<uchar*>(image.constBits()),
                  static_cast<std::size_t>(image.sizeInBytes()), MADV_NOHUGEPAGE);
}

void TPixelMemoryRelease::operator()(std::uint8_t* block) const {
    if (Size < kHugeThreshold)
        delete[] block;
    else if (Keep)
        KeepReleasedBlock(block, HugeBlockSize(Size));
    else
        ::munmap(block, HugeBlockSize(Size));
}

TPixelMemory AllocatePixels(std::size_t bytes) {
    if (bytes < kHugeThreshold) {
        auto* block = new (std::nothrow) std::uint8_t[bytes]();
        if (!block)
            OutOfMemory();
        return TPixelMemory(block, TPixelMemoryRelease{bytes});
    }
    void* block = MapHugeBlock(HugeBlockSize(bytes));
    if (!block)
        OutOfMemory();
    return TPixelMemory(static_cast<std::uint8_t*>(block), TPixelMemoryRelease{bytes});
}

TPixelMemory AllocateReusedPixels(std::size_t bytes) {
    std::uint8_t* block =
        bytes < kHugeThreshold ? nullptr : TakeReleasedBlock(HugeBlockSize(bytes));
    if (!block)
        return TPixelMemory(AllocatePixels(bytes).release(), TPixelMemoryRelease{bytes, true});
    return TPixelMemory(block, TPixelMemoryRelease{bytes, true});
}

QImage AllocateImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0)
        OutOfMemory();
    const int depthBytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    // Rows of 32-bit aligned length, as QImage requires.
    const std::size_t stride = (static_cast<std::size_t>(width) * depthBytes + 3) & ~std::size_t{3};
    if (stride > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        OutOfMemory();
    auto* memory = new TPixelMemory(AllocatePixels(stride * static_cast<std::size_t>(height)));
    QImage image(memory->get(), width, height, static_cast<qsizetype>(stride), format,
                 ReleaseImageMemory, memory);
    if (image.isNull()) {
        delete memory;
        OutOfMemory();
    }
    return image;
}

} // namespace imaging
