#pragma once
// The body of a transfer between a writer that delivers it in pieces of any size (libcurl's
// write callback: 1 byte to 16 KiB at a time) and a reader that asks for reads of a fixed size.
// The writer is to pause once the read being filled is satisfied, so the buffer holds at most
// one read plus one piece; bytes beyond the download limit are never taken.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

class TChunkBuffer {
public:
    explicit TChunkBuffer(std::uint64_t limit) : FLimit(limit) {}

    // The size of the read being filled; 0 until the first read.
    void Want(std::size_t count) { FWanted = count; }
    // True once the buffer holds enough for the read being filled: the writer pauses and offers
    // its piece again later.
    bool Satisfied() const { return FPending.size() >= FWanted; }
    // Takes the piece up to the download limit; returns how many bytes it took. Taking fewer
    // than offered ends the transfer.
    std::size_t Write(std::span<const char> piece);
    // Moves up to buffer.size() bytes, in the order written, into the buffer; returns the count.
    std::size_t Read(std::span<std::uint8_t> buffer);
    // True once a read has ended short because the body is larger than the limit.
    bool LimitExceeded() const { return FLimitExceeded; }
    // The bytes written and not yet read.
    std::size_t Held() const { return FPending.size(); }

private:
    std::uint64_t FLimit;
    std::vector<std::uint8_t> FPending;
    std::size_t FWanted = 0;
    std::uint64_t FReceived = 0;
    bool FOverLimit = false;
    bool FLimitExceeded = false;
};

} // namespace net
