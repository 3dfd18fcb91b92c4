#pragma once
// How a header query fills the caller's buffer: the value goes in with its terminating NUL only
// when both fit; a value of 256 characters or more leaves the buffer as it was.

#include "net/Internet.h"

#include <string_view>

namespace net {

// Returns whether the value was written.
bool StoreHeaderValue(std::string_view value, THttpHeaderBuffer& buffer);

// The buffer's text up to its first NUL, or all of it when it holds none.
std::string_view HeaderText(const THttpHeaderBuffer& buffer);

} // namespace net
