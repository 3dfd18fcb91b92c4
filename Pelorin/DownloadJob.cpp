#include "Pelorin/DownloadJob.h"

#include "Pelorin/DownLoadThread.h"
#include "Pelorin/WebPicture.h"

#include <QLoggingCategory>
#include <QUrl>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcComponent, "pelorin.component", QtWarningMsg)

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
    // User names and passwords in the URL stay out of the log.
    const QString raw = QString::fromStdString(url);
    const QString location = QUrl(raw).toDisplayString(QUrl::RemoveUserInfo);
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

} // namespace

void TDownloadJob::Start(TWebPicture& picture, const std::string& url,
                         const net::TValidators& conditions) {
    FUrl = url;
    FSettings = picture.Settings();
    FConditions = conditions;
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
    if (!Killed())
        LogEnd(FUrl, result);
    try {
        Access(picture, [&](TWebPicture& p) {
            p.FThreadBusy = false;
            p.DoDownloadEnd(result);
        });
    } catch (...) {
    }
}
