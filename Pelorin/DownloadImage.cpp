#include "Pelorin/WebPicture.h"

#include "Pelorin/DownloadLink.h"

#include "classlib/Internet.h"
#include "classlib/SysUtils.h"

#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

using namespace classlib;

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

// The header text up to its first NUL, converted as a whole.
std::optional<std::int32_t> HeaderValue(const THttpHeaderBuffer& buffer) {
    return TryStrToInt(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size())));
}

bool NamesImage(const THttpHeaderBuffer& buffer) {
    const std::string_view text(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return AsciiUpperCase(text).find("IMAGE") != std::string::npos;
}

std::string LimitMessage() {
    return "Image larger than the download limit of " +
           std::to_string(InternetSettings().DownloadLimit) + " bytes";
}

// Everything up to the installed picture. Returns the message to report, if any; the session
// and the request are closed when it returns, so before any error event.
std::optional<std::string> Fetch(TDownloadLink& link, const std::string& url) {
    auto session = TInternetSession::Open("Pelorin");
    if (!session)
        return "Cannot open internet session";
    auto request = session->OpenUrl(url, link.StopSource().get_token());
    if (!request)
        return "Cannot open http connection";

    // One buffer for the three queries: a failed query leaves the previous text in it.
    THttpHeaderBuffer header{};
    request->QueryInfo(THttpQuery::StatusCode, header);
    if (HeaderValue(header) != 200)
        return "Cannot open URL " + url;
    request->QueryInfo(THttpQuery::ContentType, header);
    if (!NamesImage(header))
        return "Resource is not of image type : " + url;
    request->QueryInfo(THttpQuery::ContentLength, header);
    const std::optional<std::int32_t> length = HeaderValue(header);
    if (!length || *length == 0)
        return "Image size is 0";
    // A negative total passes on with its bits, as the events' unsigned parameter has them.
    const auto total = static_cast<std::uint32_t>(*length);

    Raise(link, [&](TWebPicture& picture) { picture.DoDownloadProgress(0, total); });
    std::vector<std::uint8_t> body;
    std::array<std::uint8_t, kChunkSize> buffer;
    bool cancel = false;
    std::size_t lastCount = kChunkSize;
    while (lastCount == kChunkSize && !cancel) {
        lastCount = request->Read(buffer);
        if (request->LimitExceeded())
            return LimitMessage();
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
    auto decoded = DecodePicture(body);
    Raise(link, [&](TWebPicture& picture) {
        picture.InstallDecoded(std::move(body), std::move(decoded));
        if (picture.OnDownLoadComplete.Assigned())
            picture.OnDownLoadComplete(&picture);
    });
    return std::nullopt;
}

} // namespace

void TWebPicture::DownloadImage(TDownloadLink& link) {
    std::string url;
    link.Access([&](TWebPicture& picture) { url = picture.FURL; });
    std::optional<std::string> error;
    try {
        error = Fetch(link, url);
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
    link.Access([](TWebPicture& picture) { picture.FThreadBusy = false; });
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
