// The checks of a response's head on arbitrary status, content type and length texts, each
// present or absent. Beyond not crashing, the result must keep what the checks promise, stated
// here from their rules rather than from the order in which they read the headers:
//  - a header's text is taken when the header is present and at most 255 characters long, up to
//    its first NUL;
//  - the result is one of the three messages, or a pass with a total that is not 0;
//  - "Cannot open URL" exactly when no status is taken or its value is not 200;
//  - with a status of 200, "Resource is not of image type" exactly when no content type is taken
//    or it does not name an image in any case;
//  - with both, the length alone decides: a taken length whose value is not 0 passes with that
//    value's 32 bits (a negative value included); anything else gives "Image size is 0".
// Values follow the conversion rule, read here on its own terms with std::from_chars.

#include "Pelorin/ResponseCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace net;

namespace {

bool All(std::string_view text, int (*is)(int)) {
    return std::all_of(text.begin(), text.end(),
                       [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
}

// The conversion rule: leading blanks, then a sign and decimal digits within 32 bits, or "$" and
// hexadecimal digits of at most 32 bits, taken as the signed integer with those bits.
std::optional<std::int32_t> ValueOf(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.front() == '$') {
        const std::string_view digits = text.substr(1);
        std::uint32_t bits = 0;
        const auto [end, error] = std::from_chars(digits.begin(), digits.end(), bits, 16);
        if (digits.empty() || !All(digits, isxdigit) || error != std::errc{} || end != digits.end())
            return std::nullopt;
        return std::bit_cast<std::int32_t>(bits);
    }
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !All(text, isdigit))
        return std::nullopt;
    const std::string signedText = (negative ? "-" : "") + std::string(text);
    std::int32_t value = 0;
    const auto [end, error] =
        std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (error != std::errc{} || end != signedText.data() + signedText.size())
        return std::nullopt;
    return value;
}

struct THeader {
    bool Present;
    std::string Value;
};

std::optional<std::string> Taken(const THeader& header) {
    if (!header.Present || header.Value.size() > 255)
        return std::nullopt;
    return header.Value.substr(0, header.Value.find('\0'));
}

bool NamesAnImage(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("image") != std::string::npos;
}

void Require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::array<THeader, 3> headers;
    for (THeader& header : headers) {
        header.Present = input.ConsumeBool();
        header.Value = input.ConsumeRandomLengthString(300);
    }
    const THeaderQuery query = [&](THttpQuery which) -> std::optional<std::string> {
        const THeader& header = headers[static_cast<std::size_t>(which)];
        if (!header.Present)
            return std::nullopt;
        return header.Value;
    };
    const std::string url = "http://127.0.0.1/image.jpg";
    const TResponseCheck check = CheckResponse(query, url);

    const std::string notOk = "Cannot open URL " + url;
    const std::string notImage = "Resource is not of image type : " + url;
    const std::string noSize = "Image size is 0";
    Require(check.Error
                ? (*check.Error == notOk || *check.Error == notImage || *check.Error == noSize) &&
                      check.Total == 0
                : check.Total != 0);

    const auto status = Taken(headers[0]);
    const bool statusOk = status && ValueOf(*status) == 200;
    Require((check.Error == notOk) == !statusOk);
    if (!statusOk)
        return 0;
    const auto type = Taken(headers[1]);
    const bool typeOk = type && NamesAnImage(*type);
    Require((check.Error == notImage) == !typeOk);
    if (typeOk) {
        const auto length = Taken(headers[2]);
        const auto value = length ? ValueOf(*length) : std::nullopt;
        if (value && *value != 0)
            Require(!check.Error && check.Total == std::bit_cast<std::uint32_t>(*value));
        else
            Require(check.Error == noSize);
    }
    return 0;
}
