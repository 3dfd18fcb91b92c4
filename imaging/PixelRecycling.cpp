#include "imaging/PixelRecycling.h"

#include <sys/mman.h>

#include <mutex>

namespace imaging {

namespace {

std::mutex gLock;
std::uint8_t* gBlock = nullptr; // guarded by gLock
std::size_t gSize = 0;          // guarded by gLock

} // namespace

void KeepReleasedBlock(std::uint8_t* block, std::size_t size) {
    // The pages stay mapped and committed, yet free for the system to take when it runs short.
    ::madvise(block, size, MADV_FREE);
    std::uint8_t* previous = nullptr;
    std::size_t previousSize = 0;
    {
        const std::lock_guard lock(gLock);
        previous = gBlock;
        previousSize = gSize;
        gBlock = block;
        gSize = size;
    }
    if (previous)
        ::munmap(previous, previousSize);
}

std::uint8_t* TakeReleasedBlock(std::size_t size) {
    std::uint8_t* block = nullptr;
    std::size_t kept = 0;
    {
        const std::lock_guard lock(gLock);
        if (!gBlock || gSize < size)
            return nullptr;
        block = gBlock;
        kept = gSize;
        gBlock = nullptr;
        gSize = 0;
    }
    if (kept > size)
        ::munmap(block + size, kept - size);
    return block;
}

} // namespace imaging
