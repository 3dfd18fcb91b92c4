#pragma once
// Keeps the large pixel block released last, so that the next image of no larger size is decoded
// into memory that is already committed: the kernel clears every fresh page, which costs about a
// tenth of decoding a large JPEG.

#include <cstddef>
#include <cstdint>

namespace imaging {

// Takes over a block of whole huge pages on a huge-page boundary. The block kept before, if any,
// goes back to the system. Until it is taken again the system may reclaim the block's pages
// under memory pressure, which leaves them zeroed. Any thread.
void KeepReleasedBlock(std::uint8_t* block, std::size_t size);

// The kept block, cut down to size (whole huge pages), holding whatever it held; nullptr when none
// is kept or it is smaller. Any thread.
std::uint8_t* TakeReleasedBlock(std::size_t size);

} // namespace imaging
