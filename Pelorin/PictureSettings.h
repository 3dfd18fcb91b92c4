#pragma once
/// @file
/// The limits a picture works within, as a value that each picture carries: the time-outs and
/// limits of its http downloads and the largest image it decodes.

#include "Pelorin/Export.h"
#include "imaging/PictureService.h"
#include "net/InternetSettings.h"

/// The limits of one picture's downloads and decodes.
struct TPictureSettings {
    /// Each download's connect time-out, stall time, download limit and redirects.
    net::TInternetSettings Download;
    /// The largest image decoded, from any location.
    imaging::TDecodeLimits Decode;

    /// Equal when every limit is.
    bool operator==(const TPictureSettings&) const = default;
};

/// The settings every picture starts with: the libraries' defaults until the application sets
/// others. Set them once at start, before the first picture is created: a picture copies them
/// when it is constructed, so a later call changes only the pictures created after it. Both calls
/// are safe from any thread.
PELORIN_EXPORT TPictureSettings DefaultPictureSettings();
/// Sets what DefaultPictureSettings gives from now on; see there.
PELORIN_EXPORT void SetDefaultPictureSettings(const TPictureSettings& settings);
