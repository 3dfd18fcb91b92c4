#include "Pelorin/WebPicture.h"

#include "Pelorin/Download.h"
#include "Pelorin/WebPicturePrivate.h"

#include "classlib/SysUtils.h"

#include <string_view>

namespace {

constexpr std::string_view kResourcePrefix = "RES://";
constexpr std::string_view kFilePrefix = "FILE://";

// What a location names, by its prefix in any case. Any text that names no resource and no file
// is downloaded, as an http URL; only a location that says http or https is refreshed.
enum class TLocationKind { Resource, File, HttpUrl, OtherText };

TLocationKind KindOf(const std::string& location) {
    using classlib::AsciiStartsWithNoCase;
    if (AsciiStartsWithNoCase(location, kResourcePrefix))
        return TLocationKind::Resource;
    if (AsciiStartsWithNoCase(location, kFilePrefix))
        return TLocationKind::File;
    if (AsciiStartsWithNoCase(location, "http://") || AsciiStartsWithNoCase(location, "https://"))
        return TLocationKind::HttpUrl;
    return TLocationKind::OtherText;
}

} // namespace

void TWebPicture::SetURL(const std::string& Value) {
    const TLocationKind kind = KindOf(Value);
    // Only one download at a time: while one runs, further URLs are dropped.
    if (kind != TLocationKind::Resource && kind != TLocationKind::File && FThreadBusy)
        return;
    d->FLocation = Value;
    switch (kind) {
    case TLocationKind::Resource:
        if (Value.size() > kResourcePrefix.size())
            LoadFromResourceName(classlib::HInstance(), Value.substr(kResourcePrefix.size()));
        return;
    case TLocationKind::File:
        if (Value.size() > kFilePrefix.size())
            LoadFromFile(Value.substr(kFilePrefix.size()));
        return;
    case TLocationKind::HttpUrl:
    case TLocationKind::OtherText:
        d->FURL = Value;
        StartDownload({});
        return;
    }
}

bool TWebPicture::Refresh() {
    if (KindOf(d->FLocation) != TLocationKind::HttpUrl || FThreadBusy)
        return false;
    d->FURL = d->FLocation;
    // Only the picture held, if it came from this URL, can be confirmed unchanged.
    const TPictureOrigin origin = Origin();
    StartDownload(origin.Url == d->FURL ? origin.Validators : net::TValidators{});
    return true;
}

void TWebPicture::StartDownload(const net::TValidators& conditions) {
    // The busy flag is clear, so the last download can at most be reporting its end: wait for
    // that, so that nothing of it outlives this call.
    if (d->FDownload)
        d->FDownload->WaitForEnd();
    FThreadBusy = true;
    // Kept before its worker starts, which may destroy the picture from a handler.
    d->FDownload = std::make_shared<TDownload>(
        *this, d->FURL, conditions,
        d->FArrivalWatchers > 0 ? std::make_shared<imaging::TArrivingPicture>() : nullptr);
    d->FDownload->Start();
}

void TWebPicture::CancelDownload() {
    if (d->FDownload)
        d->FDownload->Cancel();
}
