#pragma once
// A failed allocation inside the picture service is raised as the service's own failure.

#include "imaging/ImageErrors.h"

#include <new>
#include <utility>

namespace imaging {

// Gives what make() returns; a std::bad_alloc on the way is raised as EImageOutOfMemory.
template <typename Make> decltype(auto) TranslateBadAlloc(Make&& make) {
    try {
        return std::forward<Make>(make)();
    } catch (const std::bad_alloc&) {
        throw EImageOutOfMemory();
    }
}

} // namespace imaging
