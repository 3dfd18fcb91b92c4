#include "imaging/ArrivingBytes.h"

#include <algorithm>

namespace imaging {

TArrivingBytes::TArrivingBytes(std::size_t expected)
    : FBlock(std::make_shared<std::vector<std::uint8_t>>()) {
    FBlock->reserve(expected);
}

void TArrivingBytes::Append(std::span<const std::uint8_t> bytes) {
    bool wanted = false;
    {
        const std::lock_guard lock(FLock);
        if (FBlock->capacity() - FBlock->size() < bytes.size()) {
            // The reader may hold the full block: the bytes continue in a copy instead.
            auto larger = std::make_shared<std::vector<std::uint8_t>>();
            larger->reserve(std::max(FBlock->capacity() * 2, FBlock->size() + bytes.size()));
            larger->assign(FBlock->begin(), FBlock->end());
            FBlock = std::move(larger);
        }
        // Within the capacity nothing moves: the reader reads the bytes before these meanwhile.
        FBlock->insert(FBlock->end(), bytes.begin(), bytes.end());
        wanted = FBlock->size() >= FWanted;
    }
    if (wanted)
        FArrived.notify_one();
}

void TArrivingBytes::End() {
    {
        const std::lock_guard lock(FLock);
        FEnded = true;
    }
    FArrived.notify_one();
}

void TArrivingBytes::Stop() {
    {
        const std::lock_guard lock(FLock);
        FStopped = true;
    }
    FArrived.notify_one();
}

TArrivingBytes::TView TArrivingBytes::WaitFor(std::size_t count) {
    std::unique_lock lock(FLock);
    FWanted = count;
    FArrived.wait(lock, [&] { return FStopped || FEnded || FBlock->size() >= count; });
    FWanted = SIZE_MAX;
    return {FBlock, FBlock->data(), FBlock->size(), FEnded, FStopped};
}

std::span<const std::uint8_t> TArrivingBytes::Bytes() const {
    const std::lock_guard lock(FLock);
    return *FBlock;
}

std::vector<std::uint8_t> TArrivingBytes::Take() {
    const std::lock_guard lock(FLock);
    return std::move(*FBlock);
}

} // namespace imaging
