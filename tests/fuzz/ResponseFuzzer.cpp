// The checks of a response's head on arbitrary status, content type and length texts, each
// present or absent, through the rule of the one header text. The conversion rule is compared with
// an independent reading built on std::from_chars.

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

// Leading blanks, then a sign and decimal digits or "$" and at most 32 bits of hex digits.
std::optional<std::int32_t> Reference(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.front() == '$') {
        std::string_view digits = text.substr(1);
        if (digits.empty() || !All(digits, isxdigit))
            return std::nullopt;
        std::uint32_t bits = 0;
        const auto [end, error] = std::from_chars(digits.begin(), digits.end(), bits, 16);
        if (error != std::errc{} || end != digits.end())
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

    // The same checks by hand: a query that does not fit or finds nothing keeps the last text.
    std::string last;
    const auto text = [&](const THeader& header) {
        if (header.Present && header.Value.size() < 256)
            last = header.Value.substr(0, header.Value.find('\0'));
        return last;
    };
    std::optional<std::string> expected;
    std::uint32_t total = 0;
    if (Reference(text(headers[0])) != 200) {
        expected = "Cannot open URL " + url;
    } else {
        std::string type = text(headers[1]);
        std::transform(type.begin(), type.end(), type.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
        if (type.find("IMAGE") == std::string::npos) {
            expected = "Resource is not of image type : " + url;
        } else {
            const auto length = Reference(text(headers[2]));
            if (!length || *length == 0)
                expected = "Image size is 0";
            else
                total = static_cast<std::uint32_t>(*length);
        }
    }
    if (check.Error != expected || check.Total != total)
        std::abort();
    return 0;
}
