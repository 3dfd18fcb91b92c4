#pragma once
// TDownloadJob: one http download into a picture, from its one start to its one end.
//
// - Start: SetURL, on the UI thread, once it has set FURL and FThreadBusy, starts the job, which
//   takes its request then: the URL and the picture's settings. The picture raises
//   OnDownloadStart, and the job's TDownLoadThread runs the picture's DownloadImage, which runs
//   the fetch of the request through Run.
// - Run decides how the download ended and reports it exactly once: finished (after the
//   picture's OnChange, OnDownLoadComplete; a handler of it that throws makes the download
//   failed), failed (OnDownLoadError with the message) or cancelled (no event). It then clears
//   FThreadBusy and, as the download's very last step, raises OnDownloadEnd with the result.
// - Threads: OnDownloadStart comes on the UI thread; every other event of the download, and the
//   picture's OnChange from it, on the worker. When the worker cannot be started, Start raises
//   OnDownloadEnd on the UI thread with the failure and throws. The image control (TPelorin)
//   hands each event on as a Qt signal to its own thread, the UI thread, without the worker
//   waiting; it makes OnDownloadEnd its one end signal (downloadFinished, downloadFailed or
//   downloadCancelled), followed by downloadingChanged(false).
// - Kill (the picture's destructor, UI thread) detaches the picture: the transfer and any wait of
//   the worker on the UI thread stop at once, an event under way is waited for, and nothing of
//   the picture is touched afterwards: a killed download raises no further event, OnDownloadEnd
//   included. Starting the next download kills the last job too: by then it can at most be
//   raising OnDownloadEnd, which is waited for.
// - Each end is logged in the category "pelorin.component" at the info level, which is off by
//   default.

#include "Pelorin/DownloadEvents.h"
#include "Pelorin/PictureSettings.h"

#include "net/Validators.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

class TWebPicture;

class TDownloadJob : public std::enable_shared_from_this<TDownloadJob> {
public:
    // UI thread, once, with the picture's FURL and the validators its request sends (none: an
    // unconditional request); the picture keeps the job to kill it.
    void Start(TWebPicture& picture, const std::string& url, const net::TValidators& conditions);
    void Kill();

    // The worker's side, for DownloadImage. The job does not hold the picture: its worker does
    // (TDownLoadThread::FPicture) and hands it in; the job knows whether it may still be touched.

    // Runs f(*picture) unless the job has been killed; Kill waits for it meanwhile.
    template <class F> void Access(TWebPicture* picture, F&& f) {
        std::lock_guard lock(FGate);
        if (!Killed())
            f(*picture);
    }
    // The request, as the picture gave it at the start.
    const std::string& Url() const { return FUrl; }
    const TPictureSettings& Settings() const { return FSettings; }
    const net::TValidators& Conditions() const { return FConditions; }
    // Requested by Kill: the transfer watches it, and so do the worker's waits for the UI thread.
    std::stop_source StopSource() const { return FStop; }
    bool Killed() const { return FStop.stop_requested(); }
    // Runs the fetch, which returns how it went (an exception it throws fails the download with
    // the exception's message), then ends the download as above. Called once, by DownloadImage.
    void Run(TWebPicture* picture, const std::function<TDownloadResult()>& fetch);

private:
    std::string FUrl;
    TPictureSettings FSettings;
    net::TValidators FConditions;
    std::mutex FGate;
    std::stop_source FStop;
};
