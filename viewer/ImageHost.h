#pragma once
// The image service's host that region locations use: a plain host or host:port, chosen at start
// from the environment variable PELORIN_IMAGE_HOST, else the host the program was built with. The
// viewer keeps the one in use in its settings (Settings.h).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The host the program was built with: the build's PELORIN_IMAGE_HOST.
std::string_view BuiltInImageHost();

// Nothing when `value` is a plain host or host:port: a name, an IPv4 address or an IPv6 address
// in brackets, then optionally ":" and a port from 1 to 65535. Otherwise why it is not one, in
// words for the user.
std::optional<std::string> ImageHostProblem(std::string_view value);

// Raised by ImageHostFromEnvironment; what() is the whole message for the user.
class InvalidImageHost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PELORIN_IMAGE_HOST when it is set, even to the empty text, else the build's host. Raises
// InvalidImageHost, naming the setting and its value, when that is not a plain host or host:port.
std::string ImageHostFromEnvironment();
