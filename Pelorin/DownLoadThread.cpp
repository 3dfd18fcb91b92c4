#include "Pelorin/DownLoadThread.h"

#include "Pelorin/DownloadLink.h"
#include "Pelorin/WebPicture.h"

TDownLoadThread::TDownLoadThread(TWebPicture* picture, std::shared_ptr<TDownloadLink> link)
    : TThread(link->StopSource()), FPicture(picture), FLink(std::move(link)) {
    FreeOnTerminate = true;
    Start();
}

void TDownLoadThread::Execute() {
    TWebPicture::DownloadImage(*FLink);
}
