#include "Pelorin/WebPicture.h"

#include "Pelorin/DownloadLink.h"
#include "Pelorin/ResponseCheck.h"

#include "net/Internet.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

using namespace classlib;
using namespace net;

namespace {

constexpr std::size_t kChunkSize = 4096;

// Runs f on the picture unless it is gone or being destroyed: once its destructor has begun,
// no handler is called any more.
template <class F> void Raise(TDownloadLink& link, F&& f) {
    link.Access([&](TWebPicture& picture) {
        if (!link.Detached())
            f(picture);
    });
}

std::string LimitMessage(const TInternetRequest& request) {
    return "Image larger than the download limit of " +
           std::to_string(request.Settings().DownloadLimit) + " bytes";
}

// Everything up to the installed picture. Returns the message to report, if any; the session
// and the request are closed when it returns, so before any error event.
std::optional<std::string> Fetch(TDownloadLink& link, const std::string& url,
                                 const TPictureSettings& settings) {
    auto session = TInternetSession::Open("Pelorin");
    if (!session)
        return "Cannot open internet session";
    auto request = session->OpenUrl(url, settings.Download, link.StopSource().get_token());
    if (!request)
        return "Cannot open http connection";

    const TResponseCheck check =
        CheckResponse([&](THttpQuery info) { return request->QueryInfo(info); }, url);
    if (check.Error)
        return check.Error;
    const std::uint32_t total = check.Total;

    Raise(link, [&](TWebPicture& picture) { picture.DoDownloadProgress(0, total); });
    std::vector<std::uint8_t> body;
    // Room for the announced length up front spares copying a large body each time it grows. The
    // download limit bounds it; memory is committed only as the bytes arrive.
    body.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(total, settings.Download.DownloadLimit)));
    std::array<std::uint8_t, kChunkSize> buffer;
    bool cancel = false;
    std::size_t lastCount = kChunkSize;
    while (lastCount == kChunkSize && !cancel) {
        lastCount = request->Read(buffer);
        if (request->LimitExceeded())
            return LimitMessage(*request);
        body.insert(body.end(), buffer.begin(),
                    buffer.begin() + static_cast<std::ptrdiff_t>(lastCount));
        const auto size = static_cast<std::uint32_t>(body.size());
        Raise(link, [&](TWebPicture& picture) { picture.DoDownloadProgress(size, total); });
        Raise(link, [&](TWebPicture& picture) { picture.DoDownloadCancel(cancel); });
    }
    request.reset();
    session.reset();
    if (cancel || link.Detached())
        return std::nullopt;

    // Decoding takes long for a large image: it runs before the picture is entered.
    auto decoded = imaging::DecodePicture(body, settings.Decode);
    Raise(link, [&](TWebPicture& picture) {
        picture.InstallDecoded(std::move(body), std::move(decoded));
        if (picture.OnDownLoadComplete.Assigned())
            picture.OnDownLoadComplete(&picture);
    });
    return std::nullopt;
}

} // namespace

void TWebPicture::DownloadImage(TDownloadLink& link) {
    std::optional<std::string> error;
    try {
        std::string url;
        TPictureSettings settings;
        link.Access([&](TWebPicture& picture) {
            url = picture.FURL;
            settings = picture.Settings();
        });
        error = Fetch(link, url, settings);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown failure during the download";
    }
    if (error) {
        try {
            Raise(link, [&](TWebPicture& picture) { picture.DoDownloadError(*error); });
        } catch (...) {
            // Nothing may leave the worker; the error has been handed over as far as it goes.
        }
    }
    link.Access([&](TWebPicture& picture) {
        picture.FThreadBusy = false;
        if (!link.Detached())
            picture.DoThreadBusyChange();
    });
}

void TWebPicture::DoDownloadError(const std::string& err) {
    if (OnDownLoadError.Assigned())
        OnDownLoadError(this, err);
}

void TWebPicture::DoDownloadProgress(std::uint32_t dwSize, std::uint32_t dwTotSize) {
    if (OnDownLoadProgress.Assigned())
        OnDownLoadProgress(this, dwSize, dwTotSize);
}

void TWebPicture::DoDownloadCancel(bool& Cancel) {
    if (OnDownLoadCancel.Assigned())
        OnDownLoadCancel(this, Cancel);
}

void TWebPicture::DoThreadBusyChange() {
    if (OnThreadBusyChange.Assigned())
        OnThreadBusyChange(this, FThreadBusy);
}
