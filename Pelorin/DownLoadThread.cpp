#include "Pelorin/DownLoadThread.h"

#include "Pelorin/DownloadJob.h"
#include "Pelorin/WebPicture.h"

TDownLoadThread::TDownLoadThread(TWebPicture* picture, std::shared_ptr<TDownloadJob> job)
    : TThread(job->StopSource()), FPicture(picture), FJob(std::move(job)) {
    FreeOnTerminate = true;
    Start();
}

void TDownLoadThread::Execute() {
    TWebPicture::DownloadImage(FPicture, *FJob);
}
