#include "net/Validators.h"

#include "net/CurlLibrary.h"

#include <algorithm>

namespace net {

namespace {
constexpr std::size_t kMaxSendableLength = 1024;
} // namespace

bool IsSendableHeaderValue(std::string_view value) {
    return !value.empty() && value.size() <= kMaxSendableLength &&
           std::none_of(value.begin(), value.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7f;
           });
}

std::optional<std::chrono::sys_seconds> ParseHttpDate(const std::string& text) {
    const time_t seconds = LoadedCurl().getdate(text.c_str(), nullptr);
    if (seconds == -1)
        return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

} // namespace net
