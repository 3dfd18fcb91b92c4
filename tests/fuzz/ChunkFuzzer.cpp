// The re-chunking of a body that arrives in writes of arbitrary sizes (1 byte to 16 KiB, as
// libcurl delivers them) into reads of 4096 bytes, under an arbitrary download limit. A write
// made while a read is satisfied is refused with a pause and offered again, as libcurl does.

#include "net/ChunkBuffer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using net::TChunkBuffer;

namespace {

constexpr std::size_t kRead = 4096;
constexpr std::size_t kLargestWrite = 16384;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::uint64_t limit = input.ConsumeIntegralInRange<std::uint64_t>(0, 40000);
    std::vector<std::size_t> writes;
    while (input.remaining_bytes() > 0 && writes.size() < 32)
        writes.push_back(input.ConsumeIntegralInRange<std::size_t>(1, kLargestWrite));

    std::size_t total = 0;
    for (const std::size_t length : writes)
        total += length;
    std::string body(total, '\0');
    for (std::size_t i = 0; i < total; ++i)
        body[i] = static_cast<char>(i * 7 % 251);

    TChunkBuffer buffer(limit);
    std::string received;
    std::size_t offered = 0; // bytes of the body handed to the buffer
    std::size_t next = 0;    // the write being offered
    bool aborted = false;
    std::array<std::uint8_t, kRead> chunk{};
    for (;;) {
        buffer.Want(kRead);
        // The transfer runs until the read is satisfied or the body has ended.
        while (!buffer.Satisfied() && next < writes.size() && !aborted) {
            const std::size_t length = writes[next];
            const std::size_t taken = buffer.Write({body.data() + offered, length});
            Check(taken <= length);
            offered += taken;
            aborted = taken < length;
            ++next;
            Check(buffer.Held() < kRead + kLargestWrite);
        }
        const std::size_t count = buffer.Read(chunk);
        received.append(reinterpret_cast<const char*>(chunk.data()), count);
        if (count < kRead)
            break;
        Check(!buffer.LimitExceeded());
    }
    // Every read but the last is full; the bytes arrive in order, up to the limit.
    const bool over = body.size() > limit;
    Check(received == body.substr(0, over ? limit : body.size()));
    Check(buffer.LimitExceeded() == over);
    Check(buffer.Held() == 0);
    return 0;
}
