#pragma once
/// @file
/// Calls handed from any thread to the thread of one QObject.
//
// Qt's event queue locks in ways race detectors cannot see, so the queued event carries nothing
// but a wake-up; the calls themselves are handed over through a mutex.

#include "classlib/Export.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace classlib {

/// Calls handed from any thread to the thread of one QObject and run there in the order they were
/// handed over, without the caller ever waiting: how a control repaints at a worker's request and
/// hands on its signals (TControl::Post).
class PELORIN_CLASSLIB_EXPORT TQueuedCalls {
public:
    /// The calls run on the thread the context lives on; a wake-up queued for a context that is
    /// destroyed meanwhile is dropped by Qt, and so are the calls still pending. The context owns
    /// this object (or outlives it).
    explicit TQueuedCalls(QObject& context) : FContext(context) {}
    TQueuedCalls(const TQueuedCalls&) = delete;
    TQueuedCalls& operator=(const TQueuedCalls&) = delete;

    /// On the context's thread: runs every call handed over before, then this one, at once.
    /// Elsewhere: appends it and makes sure the context's thread soon runs it. Any thread.
    void Post(std::function<void()> call);

private:
    // Runs the pending calls, oldest first, on the context's thread. A call may destroy the
    // context, and with it this object: then the rest are dropped.
    void RunPending();

    QObject& FContext;
    std::mutex FMutex;
    // Guarded by FMutex.
    std::deque<std::function<void()>> FPending;
    bool FWakeQueued = false;
};

} // namespace classlib
