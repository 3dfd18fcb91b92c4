#include "net/HeaderBuffer.h"

#include <algorithm>
#include <cstring>

namespace net {

bool StoreHeaderValue(std::string_view value, THttpHeaderBuffer& buffer) {
    if (value.size() >= buffer.size())
        return false;
    std::copy(value.begin(), value.end(), buffer.begin());
    buffer[value.size()] = '\0';
    return true;
}

std::string_view HeaderText(const THttpHeaderBuffer& buffer) {
    return {buffer.data(), strnlen(buffer.data(), buffer.size())};
}

} // namespace net
