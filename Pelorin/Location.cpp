#include "Pelorin/WebPicture.h"

#include "Pelorin/DownloadJob.h"

#include "classlib/SysUtils.h"

#include <string_view>

void TWebPicture::SetURL(const std::string& Value) {
    constexpr std::string_view resourcePrefix = "RES://";
    constexpr std::string_view filePrefix = "FILE://";
    // Only one download at a time: while one runs, further URLs are dropped.
    const bool web = !classlib::AsciiStartsWithNoCase(Value, resourcePrefix) &&
                     !classlib::AsciiStartsWithNoCase(Value, filePrefix);
    if (web && FThreadBusy)
        return;
    FLocation = Value;
    if (classlib::AsciiStartsWithNoCase(Value, resourcePrefix)) {
        const std::string name = Value.substr(resourcePrefix.size());
        if (!name.empty())
            LoadFromResourceName(classlib::HInstance(), name);
        return;
    }
    if (classlib::AsciiStartsWithNoCase(Value, filePrefix)) {
        const std::string path = Value.substr(filePrefix.size());
        if (!path.empty())
            LoadFromFile(path);
        return;
    }
    FURL = Value;
    StartDownload({});
}

bool TWebPicture::Refresh() {
    const bool web = classlib::AsciiStartsWithNoCase(FLocation, "http://") ||
                     classlib::AsciiStartsWithNoCase(FLocation, "https://");
    if (!web || FThreadBusy)
        return false;
    FURL = FLocation;
    // Only the picture held, if it came from this URL, can be confirmed unchanged.
    const TPictureOrigin origin = Origin();
    StartDownload(origin.Url == FURL ? origin.Validators : net::TValidators{});
    return true;
}

void TWebPicture::StartDownload(const net::TValidators& conditions) {
    // The last download cleared the busy flag just before reporting its end, which may still be
    // under way on its worker: wait for it, so that nothing of that download outlives this call.
    if (FDownload)
        FDownload->Kill();
    FThreadBusy = true;
    // A fresh job per download: a finished worker may still hold the previous one.
    FDownload = std::make_shared<TDownloadJob>();
    FDownload->Start(*this, FURL, conditions);
}
