#include "Pelorin/Download.h"

#include "Pelorin/ResponseCheck.h"
#include "Pelorin/WebPicture.h"
#include "Pelorin/WebPicturePrivate.h"

#include "imaging/PictureStream.h"
#include "net/Internet.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <exception>

using namespace net;

namespace {

Q_LOGGING_CATEGORY(lcComponent, "pelorin.component", QtWarningMsg)

constexpr std::size_t kChunkSize = 4096;

// The failure that the exception being handled makes of the download.
TDownloadResult CurrentFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        return TDownloadResult::Failure(e.what());
    } catch (...) {
        return TDownloadResult::Failure("Unknown failure during the download");
    }
}

void LogEnd(const std::string& url, const TDownloadResult& result) {
    const QString raw = QString::fromStdString(url);
    const QString location = QString::fromStdString(UrlWithoutUserInfo(url));
    switch (result.Kind) {
    case TDownloadResult::TKind::Finished:
        qCInfo(lcComponent).noquote()
            << (result.Unchanged ? "Not modified:" : "Downloaded") << location;
        break;
    case TDownloadResult::TKind::Cancelled:
        qCInfo(lcComponent).noquote() << "Download of" << location << "cancelled";
        break;
    case TDownloadResult::TKind::Failed: {
        QString why = QString::fromStdString(result.Message);
        if (!raw.isEmpty())
            why.replace(raw, location);
        if (!result.Reason.empty())
            why += " - " + QString::fromStdString(result.Reason);
        qCInfo(lcComponent).noquote() << "Download of" << location << "failed:" << why;
        break;
    }
    }
}

std::string LimitMessage(const TInternetRequest& request) {
    return "Image larger than the download limit of " +
           std::to_string(request.Settings().DownloadLimit) + " bytes";
}

} // namespace

TDownload::TDownload(TWebPicture& picture, std::string url, TValidators conditions,
                     std::shared_ptr<imaging::TArrivingPicture> arriving)
    : FUrl(std::move(url)), FSettings(picture.Settings()), FConditions(std::move(conditions)),
      FArriving(std::move(arriving)), FPicture(&picture) {}

void TDownload::Start() {
    try {
        FPicture->DoDownloadStart();
        new TDownLoadThread(shared_from_this());
    } catch (...) {
        ReportEnd(CurrentFailure());
        throw;
    }
}

void TDownload::Stop(TStopReason reason) {
    TStopReason held = FStopReason;
    while (held < reason && !FStopReason.compare_exchange_weak(held, reason)) {
    }
    if (reason == TStopReason::Kill)
        FStopSource.request_stop();
}

void TDownload::Kill() {
    Stop(TStopReason::Kill);
    std::unique_lock lock(FMutex);
    FPicture = nullptr;
    // A handler of this download that destroys the picture is the call under way itself.
    if (std::this_thread::get_id() != FWorker)
        FChanged.wait(lock, [this] { return FCallsUnderWay == 0; });
}

void TDownload::WaitForEnd() {
    FStopSource.request_stop();
    std::unique_lock lock(FMutex);
    if (std::this_thread::get_id() != FWorker)
        FChanged.wait(lock, [this] { return FEnded; });
}

template <class F> bool TDownload::WithPicture(F&& f) {
    TWebPicture* picture = nullptr;
    {
        std::lock_guard lock(FMutex);
        if (!FPicture)
            return false;
        picture = FPicture;
        ++FCallsUnderWay;
    }
    struct TLeave {
        TDownload& Download;
        ~TLeave() {
            std::lock_guard lock(Download.FMutex);
            --Download.FCallsUnderWay;
            Download.FChanged.notify_all();
        }
    } leave{*this};
    f(*picture);
    return true;
}

void TDownload::Run() {
    {
        std::lock_guard lock(FMutex);
        FWorker = std::this_thread::get_id();
    }
    TDownloadResult result;
    try {
        result = Fetch();
    } catch (...) {
        result = CurrentFailure();
    }
    End(std::move(result));
}

TDownloadResult TDownload::Fetch() {
    auto session = TInternetSession::Open("Pelorin");
    if (!session)
        return TDownloadResult::Failure("Cannot open internet session");
    auto [request, failure] =
        session->OpenUrl(FUrl, FSettings.Download, FStopSource.get_token(), FConditions);
    if (!request)
        return TDownloadResult::Failure("Cannot open http connection", std::move(failure));
    if (!FConditions.Empty() && request->QueryInfo(THttpQuery::StatusCode) == "304")
        return ConfirmUnchanged(request->Validators());

    const TResponseCheck check =
        CheckResponse([&open = request](THttpQuery info) { return open->QueryInfo(info); }, FUrl);
    if (check.Error)
        return TDownloadResult::Failure(*check.Error);
    const std::uint32_t total = check.Total;
    TPictureOrigin origin = TPictureOrigin::Of(FUrl, request->Validators());

    WithPicture([&](TWebPicture& p) { p.DoDownloadProgress(0, total); });
    // A JPEG is decoded on the stream's own thread while the body arrives; events stay here. Room
    // for the announced length up front spares copying a large body each time it grows. The
    // download limit bounds it; memory is committed only as the bytes arrive. Leaving this
    // function stops the decoding.
    imaging::TPictureStream stream(
        FSettings.Decode,
        static_cast<std::size_t>(std::min<std::uint64_t>(total, FSettings.Download.DownloadLimit)),
        FArriving);
    std::array<std::uint8_t, kChunkSize> buffer;
    bool cancel = false;
    std::size_t lastCount = kChunkSize;
    while (lastCount == kChunkSize) {
        lastCount = request->Read(buffer);
        // A transfer ended by a kill or the limit is no short read.
        if (Killed())
            return TDownloadResult::Cancel();
        if (request->LimitExceeded())
            return TDownloadResult::Failure(LimitMessage(*request));
        stream.Append({buffer.data(), lastCount});
        const auto size = static_cast<std::uint32_t>(stream.Size());
        WithPicture([&](TWebPicture& p) { p.DoDownloadProgress(size, total); });
        WithPicture([&](TWebPicture& p) { p.DoDownloadCancel(cancel); });
        if (cancel)
            Cancel();
        if (FStopReason != TStopReason::None)
            return TDownloadResult::Cancel();
    }
    request.reset();
    session.reset();

    // What is left of the decoding runs before the picture is entered.
    auto decoded = stream.Finish();
    std::vector<std::uint8_t> body = stream.TakeBytes();
    WithPicture([&](TWebPicture& p) {
        TWebPicturePrivate::InstallDecoded(p, std::move(body), std::move(decoded),
                                           std::move(origin));
    });
    return TDownloadResult::Finish();
}

TDownloadResult TDownload::ConfirmUnchanged(const TValidators& received) {
    bool confirmed = false;
    if (!WithPicture([&](TWebPicture& p) {
            confirmed = TWebPicturePrivate::ConfirmUnchanged(p, FUrl, FConditions, received);
        }))
        return TDownloadResult::Cancel();
    if (!confirmed)
        return TDownloadResult::Failure("The picture changed during its refresh");
    return TDownloadResult::Confirm();
}

void TDownload::End(TDownloadResult result) {
    if (result.Kind == TDownloadResult::TKind::Finished) {
        try {
            WithPicture([](TWebPicture& p) { p.DoDownloadComplete(); });
        } catch (...) {
            result = CurrentFailure();
        }
    }
    if (result.Kind == TDownloadResult::TKind::Failed) {
        try {
            WithPicture([&](TWebPicture& p) { p.DoDownloadError(result.Message); });
        } catch (...) {
        }
    }
    // The log must not keep the end from being reported: FThreadBusy would stay set for good.
    try {
        if (!Killed())
            LogEnd(FUrl, result);
    } catch (...) {
    }
    ReportEnd(result);
}

void TDownload::ReportEnd(const TDownloadResult& result) {
    try {
        WithPicture([&](TWebPicture& p) {
            p.FThreadBusy = false;
            p.DoDownloadEnd(result);
        });
    } catch (...) {
    }
    std::lock_guard lock(FMutex);
    FEnded = true;
    FChanged.notify_all();
}

TDownLoadThread::TDownLoadThread(std::shared_ptr<TDownload> download)
    : TThread(download->FStopSource), FDownload(std::move(download)) {
    FreeOnTerminate = true;
    Start();
}

void TDownLoadThread::Execute() {
    TWebPicture::DownloadImage(*FDownload);
}

void TWebPicture::DownloadImage(TDownload& download) {
    download.Run();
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
