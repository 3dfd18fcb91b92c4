#include "net/ChunkBuffer.h"

#include <algorithm>

namespace net {

std::size_t TChunkBuffer::Write(std::span<const char> piece) {
    // The bytes up to the limit are still taken; the rest is refused.
    const std::uint64_t room = FLimit - FReceived;
    const std::size_t taken = piece.size() > room ? static_cast<std::size_t>(room) : piece.size();
    FPending.insert(FPending.end(), piece.begin(),
                    piece.begin() + static_cast<std::ptrdiff_t>(taken));
    FReceived += taken;
    FOverLimit = FOverLimit || taken < piece.size();
    return taken;
}

std::size_t TChunkBuffer::Read(std::span<std::uint8_t> buffer) {
    const std::size_t count = std::min(buffer.size(), FPending.size());
    const auto end = FPending.begin() + static_cast<std::ptrdiff_t>(count);
    std::copy(FPending.begin(), end, buffer.begin());
    FPending.erase(FPending.begin(), end);
    // A short read is where the body broke off; the limit shows there, not before.
    FLimitExceeded = FOverLimit && count < buffer.size();
    return count;
}

} // namespace net
