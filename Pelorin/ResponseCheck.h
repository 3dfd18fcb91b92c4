#pragma once
// The checks of a response before its body is read, in order: status exactly 200, a content
// type that names an image, a non-zero content length.

#include "net/Internet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A header's value as the internet client's QueryInfo gives it; none when it is absent.
using THeaderQuery = std::function<std::optional<std::string>(net::THttpQuery)>;

struct TResponseCheck {
    // The message of the first check that fails; none when all pass.
    std::optional<std::string> Error;
    // The announced length; a negative one would pass on with its bits, though the internet
    // client already refuses such a response as malformed.
    std::uint32_t Total = 0;
};

TResponseCheck CheckResponse(const THeaderQuery& query, const std::string& url);
