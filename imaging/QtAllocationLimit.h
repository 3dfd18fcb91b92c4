#pragma once
/// @file
/// The one call of the picture service on Qt's process-wide allocation limit.
///
/// Qt's image readers refuse an image whose pixels would take more memory than that limit
/// (QImageReader::allocationLimit, 128 MB by default). The limit belongs to the application:
/// decoding reads it and never changes it. Left as it is, an image that Qt's readers refuse for
/// its size is refused with "Could not allocate memory for image", even when the decode limits
/// would allow it.

#include "imaging/Export.h"
#include "imaging/PictureService.h"

namespace imaging {

/// Raises Qt's allocation limit so that Qt's readers accept every image within `limits` (at four
/// bytes a pixel); a higher limit, or none, stays as it is. It changes the limit of every
/// QImageReader in the process: call it once at start, on the main thread, before any decoding.
PELORIN_IMAGING_EXPORT void RaiseQtAllocationLimit(const TDecodeLimits& limits);

} // namespace imaging
