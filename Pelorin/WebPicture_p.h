#pragma once
// What the component's own code and its tests reach of a TWebPicture beyond its public API. Not
// installed.

#include "Pelorin/WebPicture.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TWebPicturePrivate {
    // The held bytes and the decoded picture, taken together in one step.
    struct THeld {
        std::vector<std::uint8_t> Bytes;
        std::shared_ptr<const imaging::TDecodedPicture> Picture;
    };
    static THeld Held(const TWebPicture& picture);
};
