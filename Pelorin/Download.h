#pragma once
// TDownload: one http download into a picture, from its one start to its one end, and the
// TDownLoadThread that runs it. This header is the download's contract; the picture, the control
// and the README refer here.
//
// Ownership
// - The picture's location setter (SetURL, Refresh; UI thread) sets FURL and FThreadBusy, then
//   starts a TDownload, which takes its request then (the URL, the picture's settings, the
//   validators of a conditional request) and starts one TDownLoadThread for it. The picture keeps
//   the download until the next one or its own end; the thread keeps it until it has run.
// - TDownLoadThread frees itself when the download has ended (FreeOnTerminate); nobody keeps or
//   waits for it. Its Execute runs TWebPicture::DownloadImage, which runs the download (Run).
// - The download holds the picture it writes, not owned. A kill clears it: from then on the worker
//   touches nothing of the picture and raises no event.
//
// Order and threads
// - OnDownloadStart, on the UI thread, once FThreadBusy is set and before the worker starts.
// - On the worker: a failure before the body raises OnDownLoadError alone. Otherwise
//   OnDownLoadProgress (0, total), then per read of 4096 bytes OnDownLoadProgress (bytes so far,
//   total) and OnDownLoadCancel; then the picture takes the body (its OnChange) and
//   OnDownLoadComplete is raised (a handler that throws makes the download failed: OnDownLoadError
//   with its message). A 304 to a conditional request raises neither progress nor OnChange.
// - The end, decided in one place (End) and reported exactly once: finished, failed (after
//   OnDownLoadError) or cancelled (no event). Then FThreadBusy is cleared, after every other event
//   of the download has returned, and OnDownloadEnd is raised with how it ended as the download's
//   very last step, still on the worker. The image control makes that its end signal.
// - When the worker cannot be started, the end (a failure) is reported on the UI thread at once,
//   without OnDownLoadError, and the exception goes on to the setter's caller.
// - An exception of a handler or the decoder on the worker ends the download as failed; nothing
//   leaves the worker.
//
// While it arrives
// - A download made with an arriving picture (the image control's progressive) has the decoder
//   publish there what it has finished of a JPEG while the body arrives (imaging's
//   TArrivingPicture). Any thread reads it without waiting for the worker or the decoder. The
//   picture and its events are untouched by it: no OnChange before the end, the same events in
//   the same order and the same picture taken in.
//
// Stopping
// - A user's cancel (the control's cancelDownload on the UI thread, or a handler of
//   OnDownLoadCancel setting Cancel) takes effect after the progress and cancel events of the read
//   under way: that read completes, nothing is loaded, and the download ends cancelled.
// - A kill (the picture destroyed; UI thread) stops the transfer at once, frees a worker waiting
//   for the UI thread (TThread::Synchronize), clears the picture and raises nothing more,
//   OnDownloadEnd included. It waits only for an event handler that is running on the worker at
//   that moment, never for the network; no lock is held while a handler runs.
// - A body cut short by a stop is never taken for a short read (which loads what arrived). A
//   body over the download limit, and bytes the decoder refuses, fail through OnDownLoadError.
// - The next download's start waits until the last one has reported its end: once FThreadBusy is
//   clear, at most its OnDownloadEnd can be under way. So whoever holds the picture may destroy it,
//   and what its handlers use, as soon as the setter returns.
//
// Each end is logged in the category "pelorin.component" at the info level, which is off by
// default; user names and passwords in the URL stay out of the log.

#include "Pelorin/DownloadEvents.h"
#include "Pelorin/PictureSettings.h"

#include "classlib/Thread.h"
#include "imaging/ArrivingPicture.h"
#include "net/Validators.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

class TWebPicture;

class TDownload : public std::enable_shared_from_this<TDownload> {
public:
    // A download of `url` into the picture, sending the validators given (none: an unconditional
    // request), publishing to `arriving` when given (see While it arrives). Nothing runs until
    // Start.
    TDownload(TWebPicture& picture, std::string url, net::TValidators conditions,
              std::shared_ptr<imaging::TArrivingPicture> arriving);
    // UI thread, once, from the location setter once it has set FURL and FThreadBusy and keeps
    // this download: raises OnDownloadStart and starts the worker. When that fails, reports the
    // end and throws.
    void Start();

    // A user's cancel, from any thread; see Stopping above. Does nothing once the body is in.
    void Cancel() { Stop(TStopReason::Cancel); }
    // The picture is going (UI thread): see Stopping above.
    void Kill();
    // Waits until the download has reported its end (UI thread, once FThreadBusy is clear). A
    // wait of its OnDownloadEnd handler for the UI thread is given up, so this cannot deadlock.
    void WaitForEnd();

    // The worker: the whole download, to its end. Called once, by TWebPicture::DownloadImage.
    void Run();

    // Where the picture is published while it arrives; null when it is not. Any thread.
    const std::shared_ptr<imaging::TArrivingPicture>& Arriving() const { return FArriving; }

private:
    // Why the download was stopped; a stronger reason replaces a weaker one, never the reverse.
    enum class TStopReason { None, Cancel, Kill };

    void Stop(TStopReason reason);
    bool Killed() const { return FStopReason == TStopReason::Kill; }
    // Runs f(*picture) unless the download has been killed; returns whether it ran. No lock is
    // held meanwhile; a kill waits for it to return.
    template <class F> bool WithPicture(F&& f);
    // Everything up to the installed picture.
    TDownloadResult Fetch();
    // The answer 304 Not Modified to a conditional request.
    TDownloadResult ConfirmUnchanged(const net::TValidators& received);
    // Decides and reports how the download ended, exactly once.
    void End(TDownloadResult result);
    // Clears FThreadBusy, raises OnDownloadEnd and lets the next download start.
    void ReportEnd(const TDownloadResult& result);

    const std::string FUrl;
    const TPictureSettings FSettings;
    const net::TValidators FConditions;
    const std::shared_ptr<imaging::TArrivingPicture> FArriving;
    // Requested by a kill: the transfer and the worker's waits for the UI thread watch it.
    std::stop_source FStopSource;
    std::atomic<TStopReason> FStopReason{TStopReason::None};

    std::mutex FMutex;
    std::condition_variable FChanged;
    // Guarded by FMutex: the picture written (null once killed), the handlers under way, whether
    // the end has been reported, and the worker's thread.
    TWebPicture* FPicture;
    int FCallsUnderWay = 0;
    bool FEnded = false;
    std::thread::id FWorker;

    friend class TDownLoadThread;
};

// The worker thread of one download; see above.
class TDownLoadThread : public classlib::TThread {
public:
    // Starts at once, on the download's stop source, so that a kill also ends the worker's waits
    // on the UI thread.
    explicit TDownLoadThread(std::shared_ptr<TDownload> download);

protected:
    // Runs TWebPicture::DownloadImage.
    void Execute() override;

private:
    std::shared_ptr<TDownload> FDownload;
};
