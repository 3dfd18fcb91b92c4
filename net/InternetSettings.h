#pragma once
// The time-outs and limits of one http request, as a value: a request keeps the copy it was
// opened with. The defaults suit images of up to a few hundred megabytes on a slow line.

#include <chrono>
#include <cstdint>

namespace net {

struct TInternetSettings {
    // A connection attempt that takes longer fails the open.
    std::chrono::milliseconds ConnectTimeout{30000};
    // A body that delivers nothing for this long ends like a read that breaks off.
    std::chrono::seconds StallTime{60};
    // Bodies larger than this are stopped; see TInternetRequest::LimitExceeded.
    std::uint64_t DownloadLimit = std::uint64_t{256} << 20;
    // Redirects followed before the open fails.
    long MaxRedirects = 10;

    bool operator==(const TInternetSettings&) const = default;
};

} // namespace net
