#pragma once
// The worker thread of one http download. It frees itself when the download has ended; nobody
// keeps or waits for it.

#include "classlib/Thread.h"

#include <memory>

class TDownloadLink;
class TWebPicture;

class TDownLoadThread : public classlib::TThread {
public:
    // Starts at once. The link's stop source is the thread's, so detaching the picture also ends
    // the worker's waits on the UI thread.
    TDownLoadThread(TWebPicture* picture, std::shared_ptr<TDownloadLink> link);

protected:
    void Execute() override;

private:
    TWebPicture* FPicture; // not owned; reached only through the link, which knows when it is gone
    std::shared_ptr<TDownloadLink> FLink;
};
