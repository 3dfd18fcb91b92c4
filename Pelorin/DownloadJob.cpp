#include "Pelorin/DownloadJob.h"

#include "Pelorin/DownLoadThread.h"
#include "Pelorin/WebPicture.h"

#include <exception>

namespace {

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

} // namespace

void TDownloadJob::Start(TWebPicture& picture) {
    try {
        picture.DoDownloadStart();
        new TDownLoadThread(&picture, shared_from_this());
    } catch (...) {
        picture.FThreadBusy = false;
        picture.DoDownloadEnd(CurrentFailure());
        throw;
    }
}

void TDownloadJob::Kill() {
    FStop.request_stop();
    // Waits for an event under way; any later Access sees the stop.
    std::lock_guard lock(FGate);
}

void TDownloadJob::Run(TWebPicture* picture, const std::function<TDownloadResult()>& fetch) {
    // Nothing may leave the worker: an exception ends here, reported as far as it goes.
    TDownloadResult result;
    try {
        result = fetch();
    } catch (...) {
        result = CurrentFailure();
    }
    if (result.Kind == TDownloadResult::TKind::Finished) {
        try {
            Access(picture, [](TWebPicture& p) { p.DoDownloadComplete(); });
        } catch (...) {
            result = CurrentFailure();
        }
    }
    if (result.Kind == TDownloadResult::TKind::Failed) {
        try {
            Access(picture, [&](TWebPicture& p) { p.DoDownloadError(result.Message); });
        } catch (...) {
        }
    }
    try {
        Access(picture, [&](TWebPicture& p) {
            p.FThreadBusy = false;
            p.DoDownloadEnd(result);
        });
    } catch (...) {
    }
}
