#include "viewer/SerialWorker.h"

TSerialWorker::TSerialWorker() : FThread([this] { Loop(); }) {}

TSerialWorker::~TSerialWorker() {
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TSerialWorker::Run(std::function<void()> job) {
    {
        std::lock_guard lock(FMutex);
        FJobs.push_back(std::move(job));
    }
    FChanged.notify_all();
}

void TSerialWorker::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [this] { return FStopping || !FJobs.empty(); });
            if (FJobs.empty())
                return;
            job = std::move(FJobs.front());
            FJobs.pop_front();
        }
        job();
    }
}
