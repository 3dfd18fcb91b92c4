#pragma once
// The bytes of a body as they arrive: one thread appends them, another reads them meanwhile.
// Bytes once appended never move or change while the reader may still be reading them: a body
// longer than the room reserved for it continues in a larger block, and the reader keeps the
// block it reads until it takes the next.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace imaging {

class TArrivingBytes {
public:
    // Reserves room for the bytes expected; more may come.
    explicit TArrivingBytes(std::size_t expected);

    // The bytes arrived so far, from the first, in a block that stays as it is while held.
    struct TView {
        std::shared_ptr<const std::vector<std::uint8_t>> Block;
        const std::uint8_t* Data = nullptr;
        std::size_t Size = 0;
        bool Ended = false;   // no more bytes will come
        bool Stopped = false; // the reader is to give up
    };

    // Writer: appends bytes, waking a reader that waits for them.
    void Append(std::span<const std::uint8_t> bytes);
    // Writer: the last byte has arrived.
    void End();
    // Any thread: a reader waiting now or later returns at once, stopped.
    void Stop();
    // Reader: waits until at least `count` bytes have arrived, the bytes have ended or reading is
    // stopped. The writer wakes it only then.
    TView WaitFor(std::size_t count);
    // Every byte, once no reader is left.
    std::span<const std::uint8_t> Bytes() const;
    std::vector<std::uint8_t> Take();

private:
    mutable std::mutex FLock;
    std::condition_variable FArrived;
    std::shared_ptr<std::vector<std::uint8_t>> FBlock; // guarded by FLock
    bool FEnded = false;                               // guarded by FLock
    bool FStopped = false;                             // guarded by FLock
    std::size_t FWanted = SIZE_MAX; // what the waiting reader waits for; guarded by FLock
};

} // namespace imaging
