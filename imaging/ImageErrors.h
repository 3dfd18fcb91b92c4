#pragma once
// The two ways decoding fails. Callers tell them apart by type: an image refused for its size
// may well be valid, so a picture keeps what it showed before.

#include "classlib/SysUtils.h"

namespace imaging {

// Bytes that no decoder can read.
class EInvalidImage : public classlib::Exception {
public:
    EInvalidImage() : Exception("Could not load image. Invalid format") {}
};

// An image over the decode limit, or whose pixel memory cannot be had.
class EImageOutOfMemory : public classlib::EOutOfMemory {
public:
    EImageOutOfMemory() : EOutOfMemory("Could not allocate memory for image") {}
};

} // namespace imaging
