#include "classlib/QueuedCalls.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace classlib {

void TQueuedCalls::Post(std::function<void()> call) {
    const bool onContextThread = QThread::currentThread() == FContext.thread();
    bool queueWake = false;
    {
        std::lock_guard lock(FMutex);
        FPending.push_back(std::move(call));
        queueWake = !onContextThread && !FWakeQueued;
        FWakeQueued = FWakeQueued || queueWake;
    }
    if (onContextThread)
        RunPending();
    else if (queueWake)
        QMetaObject::invokeMethod(
            &FContext, [this] { RunPending(); }, Qt::QueuedConnection);
}

void TQueuedCalls::RunPending() {
    const QPointer<QObject> context(&FContext);
    {
        std::lock_guard lock(FMutex);
        FWakeQueued = false;
    }
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(FMutex);
            if (FPending.empty())
                return;
            call = std::move(FPending.front());
            FPending.pop_front();
        }
        call();
        if (!context)
            return; // destroyed by a receiver: this object has gone with it
    }
}

} // namespace classlib
