#include "Pelorin/WebPicture.h"

#include "Pelorin/DownloadJob.h"

#include "classlib/SysUtils.h"

#include <string_view>

void TWebPicture::SetURL(const std::string& Value) {
    constexpr std::string_view resourcePrefix = "RES://";
    constexpr std::string_view filePrefix = "FILE://";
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
    // Only one download at a time: while one runs, further URLs are dropped.
    if (FThreadBusy)
        return;
    FURL = Value;
    FThreadBusy = true;
    // A fresh job per download: a finished worker may still hold the previous one.
    FDownload = std::make_shared<TDownloadJob>();
    FDownload->Start(*this, FURL);
}
