#pragma once
/// @file
/// Where the picture a TWebPicture holds came from, when a download brought it: enough to ask the
/// server later whether it has changed, and when the server says it was last modified.

#include "net/Validators.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

/// Where a downloaded picture came from: its URL, validators and Last-Modified.
struct TPictureOrigin {
    /// The URL of the download; empty when the picture came another way (a file, a resource, a
    /// stream, another picture) or there is none.
    std::string Url;
    /// The validators of the response that brought the picture, or that confirmed it since.
    net::TValidators Validators;
    /// Its Last-Modified; none when the server did not say.
    std::optional<std::chrono::sys_seconds> LastModified;

    /// The origin of a response from `url` with these validators, its Last-Modified read from them.
    static TPictureOrigin Of(std::string url, net::TValidators validators) {
        auto lastModified = validators.LastModified.empty()
                                ? std::nullopt
                                : net::ParseHttpDate(validators.LastModified);
        return {std::move(url), std::move(validators), lastModified};
    }

    /// Equal when the URL, the validators and the Last-Modified are.
    bool operator==(const TPictureOrigin&) const = default;
};
