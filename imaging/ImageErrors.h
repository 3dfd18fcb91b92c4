#pragma once
/// @file
/// The failures the picture service raises.
///
/// Callers tell them apart by type: an image refused for its size may well be valid, so a
/// picture keeps what it showed before. what() is the text a user is shown.

#include "imaging/Export.h"

#include <stdexcept>

namespace imaging {

/// Any failure of the picture service.
class PELORIN_IMAGING_EXPORT EImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Bytes that no decoder can read: "Could not load image. Invalid format".
class PELORIN_IMAGING_EXPORT EInvalidImage : public EImageError {
public:
    /// The failure with its fixed message.
    EInvalidImage() : EImageError("Could not load image. Invalid format") {}
};

/// An image over the decode limits, or whose pixel memory cannot be had: "Could not allocate
/// memory for image".
class PELORIN_IMAGING_EXPORT EImageOutOfMemory : public EImageError {
public:
    /// The failure with its fixed message.
    EImageOutOfMemory() : EImageError("Could not allocate memory for image") {}
};

} // namespace imaging
