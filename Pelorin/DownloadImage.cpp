#include "Pelorin/WebPicture.h"

#include "Pelorin/DownloadJob.h"
#include "Pelorin/ResponseCheck.h"

#include "imaging/PictureStream.h"
#include "net/Internet.h"

#include <algorithm>
#include <array>

using namespace classlib;
using namespace net;

namespace {

constexpr std::size_t kChunkSize = 4096;

std::string LimitMessage(const TInternetRequest& request) {
    return "Image larger than the download limit of " +
           std::to_string(request.Settings().DownloadLimit) + " bytes";
}

// A 304 Not Modified to a conditional request: it confirms the picture held, if that is still
// the one the request asked about, and costs no body.
TDownloadResult ConfirmUnchanged(TWebPicture* picture, TDownloadJob& job,
                                 const TInternetRequest& request) {
    const TValidators received = request.Validators();
    bool confirmed = false;
    job.Access(picture, [&](TWebPicture& p) {
        confirmed = p.ConfirmUnchanged(job.Url(), job.Conditions(), received);
    });
    if (job.Killed())
        return TDownloadResult::Cancel();
    if (!confirmed)
        return TDownloadResult::Failure("The picture changed during its refresh");
    return TDownloadResult::Confirm();
}

// Everything up to the installed picture. The session and the request are closed when it
// returns, so before the job reports the end.
TDownloadResult Fetch(TWebPicture* picture, TDownloadJob& job) {
    const std::string& url = job.Url();
    const TPictureSettings& settings = job.Settings();
    auto session = TInternetSession::Open("Pelorin");
    if (!session)
        return TDownloadResult::Failure("Cannot open internet session");
    auto [request, failure] =
        session->OpenUrl(url, settings.Download, job.StopSource().get_token(), job.Conditions());
    if (!request)
        return TDownloadResult::Failure("Cannot open http connection", std::move(failure));
    if (!job.Conditions().Empty() && request->QueryInfo(THttpQuery::StatusCode) == "304")
        return ConfirmUnchanged(picture, job, *request);

    const TResponseCheck check =
        CheckResponse([&open = request](THttpQuery info) { return open->QueryInfo(info); }, url);
    if (check.Error)
        return TDownloadResult::Failure(*check.Error);
    const std::uint32_t total = check.Total;
    TPictureOrigin origin = TPictureOrigin::Of(url, request->Validators());

    job.Access(picture, [&](TWebPicture& p) { p.DoDownloadProgress(0, total); });
    // A JPEG is decoded on the stream's own thread while the body arrives; events stay here. Room
    // for the announced length up front spares copying a large body each time it grows. The
    // download limit bounds it; memory is committed only as the bytes arrive.
    imaging::TPictureStream stream(
        settings.Decode,
        static_cast<std::size_t>(std::min<std::uint64_t>(total, settings.Download.DownloadLimit)));
    std::array<std::uint8_t, kChunkSize> buffer;
    bool cancel = false;
    std::size_t lastCount = kChunkSize;
    while (lastCount == kChunkSize && !cancel) {
        lastCount = request->Read(buffer);
        if (request->LimitExceeded())
            return TDownloadResult::Failure(LimitMessage(*request));
        stream.Append({buffer.data(), lastCount});
        const auto size = static_cast<std::uint32_t>(stream.Size());
        job.Access(picture, [&](TWebPicture& p) { p.DoDownloadProgress(size, total); });
        job.Access(picture, [&](TWebPicture& p) { p.DoDownloadCancel(cancel); });
    }
    request.reset();
    session.reset();
    if (cancel || job.Killed())
        return TDownloadResult::Cancel();

    // What is left of the decoding runs before the picture is entered.
    auto decoded = stream.Finish();
    std::vector<std::uint8_t> body = stream.TakeBytes();
    job.Access(picture, [&](TWebPicture& p) {
        p.InstallDecoded(std::move(body), std::move(decoded), std::move(origin));
    });
    return TDownloadResult::Finish();
}

} // namespace

void TWebPicture::DownloadImage(TWebPicture* picture, TDownloadJob& job) {
    job.Run(picture, [&] { return Fetch(picture, job); });
}

void TWebPicture::DoDownloadError(const std::string& err) {
    OnDownLoadError.RaiseIfAssigned(this, err);
}

void TWebPicture::DoDownloadProgress(std::uint32_t dwSize, std::uint32_t dwTotSize) {
    OnDownLoadProgress.RaiseIfAssigned(this, dwSize, dwTotSize);
}

void TWebPicture::DoDownloadCancel(bool& Cancel) {
    OnDownLoadCancel.RaiseIfAssigned(this, Cancel);
}

void TWebPicture::DoDownloadComplete() {
    OnDownLoadComplete.RaiseIfAssigned(this);
}

void TWebPicture::DoDownloadStart() {
    OnDownloadStart.RaiseIfAssigned(this);
}

void TWebPicture::DoDownloadEnd(const TDownloadResult& result) {
    OnDownloadEnd.RaiseIfAssigned(this, result);
}
