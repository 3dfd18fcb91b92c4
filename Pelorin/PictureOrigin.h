#pragma once
// Where the picture a TWebPicture holds came from, when a download brought it: enough to ask the
// server later whether it has changed, and when the server says it was last modified.

#include "net/Validators.h"

#include <chrono>
#include <optional>
#include <string>

struct TPictureOrigin {
    // The URL of the download; empty when the picture came another way (a file, a resource, a
    // stream, another picture) or there is none.
    std::string Url;
    // The validators of the response that brought the picture, or that confirmed it since.
    net::TValidators Validators;
    // Its Last-Modified; none when the server did not say.
    std::optional<std::chrono::sys_seconds> LastModified;

    bool operator==(const TPictureOrigin&) const = default;
};
