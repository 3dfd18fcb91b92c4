#pragma once
// The worker thread of one http download. It frees itself when the download has ended; nobody
// keeps or waits for it.

#include "classlib/Thread.h"

#include <memory>

class TDownloadJob;
class TWebPicture;

class TDownLoadThread : public classlib::TThread {
public:
    // Starts at once, on the job's stop source, so that killing the job also ends the worker's
    // waits on the UI thread. TDownloadJob::Start constructs it.
    TDownLoadThread(TWebPicture* picture, std::shared_ptr<TDownloadJob> job);

protected:
    // Runs the picture's DownloadImage.
    void Execute() override;

private:
    // Not owned. It may be destroyed while the download runs, so it is touched only through the
    // job, which knows when it has gone.
    TWebPicture* FPicture;
    std::shared_ptr<TDownloadJob> FJob;
};
