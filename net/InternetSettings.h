#pragma once
/// @file
/// The time-outs and limits of one http request.

#include <chrono>
#include <cstdint>

namespace net {

/// The time-outs and limits of one http request, as a value: a request keeps the copy it was
/// opened with. The defaults suit images of up to a few hundred megabytes on a slow line.
struct TInternetSettings {
    /// A connection attempt that takes longer fails the open. Default 30 s.
    std::chrono::milliseconds ConnectTimeout{30000};
    /// A body that delivers nothing for this long ends like a read that breaks off. Default 60 s.
    std::chrono::seconds StallTime{60};
    /// Bodies larger than this many bytes are stopped at the limit: the bytes up to it are read,
    /// nothing beyond, and the request tells that the limit ended it. Default 256 MiB.
    std::uint64_t DownloadLimit = std::uint64_t{256} << 20;
    /// Redirects followed before the open fails. Default 10.
    long MaxRedirects = 10;

    /// Equal when every setting is.
    bool operator==(const TInternetSettings&) const = default;
};

} // namespace net
