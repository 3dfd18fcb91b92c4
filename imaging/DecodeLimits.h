#pragma once
/// @file
/// The limits a decode keeps to: the largest image, in pixels and in the memory its decoded form
/// takes.

#include "imaging/Export.h"

#include <cstdint>

namespace imaging {

/// A quarter of the machine's physical memory, in bytes; 0 when the system does not tell.
/// Read once per process. Thread-safe.
PELORIN_IMAGING_EXPORT std::uint64_t QuarterOfPhysicalMemory();

/// The largest image a decode may produce, as a value that each caller passes.
///
/// Images over either limit are refused from their header, before any pixel memory is taken,
/// with EImageOutOfMemory. The memory limit counts every image at four bytes a pixel, as it is
/// drawn, whichever way it is held.
struct TDecodeLimits {
    /// The most pixels (width times height). By default 2^30.
    std::uint64_t Pixels = std::uint64_t{1} << 30;
    /// The most bytes the decoded image may take. By default a quarter of physical memory.
    std::uint64_t Bytes = QuarterOfPhysicalMemory();

    /// Whether both limits are the same.
    bool operator==(const TDecodeLimits&) const = default;
};

/// Whether a width x height image that takes bytesPerPixel decoded is over either limit.
/// bytesPerPixel is at least 1; width and height are below 2^32.
PELORIN_IMAGING_EXPORT bool ExceedsLimits(const TDecodeLimits& limits, std::uint64_t width,
                                          std::uint64_t height, std::uint64_t bytesPerPixel);

} // namespace imaging
