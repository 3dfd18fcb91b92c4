#pragma once
// The limits a decode keeps to: the largest image, in pixels and in the memory its decoded form
// takes.

#include "imaging/Export.h"

#include <cstdint>

namespace imaging {

// A quarter of the machine's physical memory, in bytes.
PELORIN_IMAGING_EXPORT std::uint64_t QuarterOfPhysicalMemory();

// The largest image a decode may produce, as a value that each caller passes. Images over either
// limit are refused from their header, before any allocation, with EImageOutOfMemory.
struct TDecodeLimits {
    // The most pixels.
    std::uint64_t Pixels = std::uint64_t{1} << 30;
    // The most memory the decoded image may take: by default, a quarter of physical memory.
    std::uint64_t Bytes = QuarterOfPhysicalMemory();

    bool operator==(const TDecodeLimits&) const = default;
};

// Whether a width x height image that takes bytesPerPixel decoded is over the limits.
PELORIN_IMAGING_EXPORT bool ExceedsLimits(const TDecodeLimits& limits, std::uint64_t width,
                                          std::uint64_t height, std::uint64_t bytesPerPixel);

} // namespace imaging
