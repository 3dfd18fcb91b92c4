#pragma once
/// @file
/// Basic services of the framework: the base exception and the failure kinds below it, integer
/// helpers and ASCII text helpers.

#include "classlib/Export.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace classlib {

/// The base exception of the framework. Every failure the framework reports is one of these,
/// carrying a fixed English message.
class PELORIN_CLASSLIB_EXPORT Exception : public std::runtime_error {
public:
    /// An exception with that message.
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    /// The message, as what() gives it.
    std::string Message() const { return what(); }
};

/// Memory for a result could not be had. One of the kinds of failure that callers tell apart;
/// it keeps the message it is raised with.
class PELORIN_CLASSLIB_EXPORT EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};
/// A stream, file or resource could not be opened, read or written. One of the kinds of failure
/// that callers tell apart; it keeps the message it is raised with.
class PELORIN_CLASSLIB_EXPORT EStreamError : public Exception {
public:
    using Exception::Exception;
};

/// number * numerator / denominator with a 64-bit intermediate product, rounded to the nearest
/// integer with an exact half going away from zero. Returns -1 when the denominator is 0 or the
/// result does not fit into 32 bits.
PELORIN_CLASSLIB_EXPORT std::int32_t MulDiv(std::int32_t number, std::int32_t numerator,
                                            std::int32_t denominator);

/// Upper-cases ASCII letters a to z only; every other byte stays as it is.
PELORIN_CLASSLIB_EXPORT std::string AsciiUpperCase(std::string_view text);
/// Whether the texts are equal when ASCII letters are compared without their case (as
/// AsciiUpperCase sees them).
PELORIN_CLASSLIB_EXPORT bool AsciiEqualsNoCase(std::string_view a, std::string_view b);
/// Whether the text begins with the prefix, ASCII letters compared without their case.
PELORIN_CLASSLIB_EXPORT bool AsciiStartsWithNoCase(std::string_view text, std::string_view prefix);

/// The unsigned number that a whole text of digits of the base (10 or 16, either case) gives;
/// nothing for an empty text, any other character (a sign included) or a value beyond 64 bits.
PELORIN_CLASSLIB_EXPORT std::optional<std::uint64_t> ParseDigits(std::string_view digits, int base);

/// Converts a whole text to a signed 32-bit integer. Leading blanks are allowed, then either an
/// optional sign and decimal digits, or '$' and hexadecimal digits (at most 32 bits, taken as the
/// signed integer with those bits). Anything else, trailing blanks included, fails.
PELORIN_CLASSLIB_EXPORT std::optional<std::int32_t> TryStrToInt(std::string_view text);

} // namespace classlib
