#pragma once
// The checks of a response before its body is read, in order: status exactly 200, a content
// type that names an image, a non-zero content length. One header buffer serves all three
// queries and is not cleared between them, so a query that fails leaves the previous text for
// the next check.

#include "net/Internet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Writes a header's value into the buffer as the internet client's QueryInfo does.
using THeaderQuery = std::function<bool(net::THttpQuery, net::THttpHeaderBuffer&)>;

struct TResponseCheck {
    // The message of the first check that fails; none when all pass.
    std::optional<std::string> Error;
    // The announced length; a negative one would pass on with its bits, though the internet
    // client already refuses such a response as malformed.
    std::uint32_t Total = 0;
};

TResponseCheck CheckResponse(const THeaderQuery& query, const std::string& url);
