#include "Pelorin/QueuedCalls.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

void TQueuedCalls::Post(std::function<void()> call, bool wake) {
    const bool onContextThread = QThread::currentThread() == FContext.thread();
    bool queueWake = false;
    {
        std::lock_guard lock(FMutex);
        FPending.push_back(std::move(call));
        if (onContextThread || wake)
            FReady = FPending.size();
        queueWake = !onContextThread && wake && !FWakeQueued;
        FWakeQueued = FWakeQueued || queueWake;
    }
    if (onContextThread)
        RunReady();
    else if (queueWake)
        QMetaObject::invokeMethod(
            &FContext, [this] { RunReady(); }, Qt::QueuedConnection);
}

void TQueuedCalls::RunReady() {
    const QPointer<QObject> context(&FContext);
    {
        std::lock_guard lock(FMutex);
        FWakeQueued = false;
    }
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(FMutex);
            if (FReady == 0)
                return;
            call = std::move(FPending.front());
            FPending.pop_front();
            --FReady;
        }
        call();
        if (!context)
            return; // destroyed by a receiver: this object has gone with it
    }
}
