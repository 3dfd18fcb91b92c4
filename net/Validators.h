#pragma once
/// @file
/// What identifies the version of a resource that a response brought, and the checks on values
/// a server sends back.

#include "net/Export.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace net {

/// What identifies the version of a resource that a response brought, its ETag and Last-Modified
/// values, so that a later request can ask the server whether the resource has changed since
/// (If-None-Match, If-Modified-Since) and get a 304 Not Modified without a body when it has not.
/// The values are as the server sent them; each is empty when it sent none (or none that may be
/// sent back).
struct TValidators {
    std::string ETag;         ///< The response's ETag.
    std::string LastModified; ///< The response's Last-Modified date, as text.

    /// Whether neither value is there, so that a request cannot be made conditional.
    bool Empty() const { return ETag.empty() && LastModified.empty(); }
    /// Equal when both values are.
    bool operator==(const TValidators&) const = default;
};

/// Whether a value a server sent may go back to it in a request header: not empty, at most 1 KiB
/// and free of control characters, so that a server cannot add request headers of its own.
PELORIN_NET_EXPORT bool IsSendableHeaderValue(std::string_view value);

/// The moment an HTTP date names, in any of HTTP's three date formats; none when the text is not
/// one. Parsed by libcurl: waits for it to be loaded, as a request does.
PELORIN_NET_EXPORT std::optional<std::chrono::sys_seconds> ParseHttpDate(const std::string& text);

} // namespace net
