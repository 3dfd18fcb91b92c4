#pragma once
/// @file
/// Threads: a body run on a thread of its own, and the hand-over of a call to the UI thread.

#include "classlib/Export.h"
#include "classlib/Object.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

class QObject;

namespace classlib {

/// A body (Execute) run on a thread of its own, which its owner may ask to stop (Terminate).
class PELORIN_CLASSLIB_EXPORT TThread : public TObject {
public:
    /// The stop source lets an outside owner terminate the thread (a copy shares its state).
    explicit TThread(std::stop_source stop = {});
    /// A thread that is not FreeOnTerminate is waited for here.
    ~TThread() override;

    /// Begins Execute on a new thread. A derived constructor calls it once it is complete.
    void Start();
    /// Asks the body to stop. Synchronize calls of this thread that wait give up at once. Any
    /// thread.
    void Terminate() { FStop.request_stop(); }
    /// Whether Terminate was called (or the stop source's owner asked to stop). Any thread.
    bool Terminated() const { return FStop.stop_requested(); }
    /// The token the body watches to stop; it stops with Terminate.
    std::stop_token StopToken() const { return FStop.get_token(); }
    /// Waits until Execute has returned. Not for FreeOnTerminate threads.
    void WaitFor();

    /// When True, the thread object deletes itself once Execute has returned; nobody may keep
    /// it. Set it before Start.
    bool FreeOnTerminate = false;

    /// Runs the call on the UI thread and waits until it has finished. On the UI thread it runs
    /// at once. The wait ends without the call when the calling TThread is terminated before the
    /// call has begun, or when the context object (alive when this is called) has been destroyed
    /// by the time the call comes up. Returns whether it ran.
    static bool Synchronize(QObject* context, std::function<void()> call);
    /// Whether the caller runs on the UI thread: the application object's thread, or any thread
    /// while there is no application object.
    static bool IsUiThread();
    /// The stop token of the TThread running the caller; a token that never stops elsewhere.
    static std::stop_token CurrentStopToken();

    /// Waits up to the time-out for every FreeOnTerminate thread to end; returns whether they did.
    static bool WaitForDetached(std::chrono::milliseconds timeout);

protected:
    /// The thread's body, run on the new thread once Start is called. It returns when its work
    /// is done or StopToken asks it to stop, and reports its own failures: an exception it lets
    /// escape is dropped.
    virtual void Execute() = 0;

private:
    void Run();

    std::stop_source FStop;
    struct TState;
    std::unique_ptr<TState> FState;
};

/// Runs the call at once on the UI thread; on any other thread hands it to the UI thread with
/// TThread::Synchronize and waits for it, or for it to be dropped as Synchronize says. A setter
/// that may be written from any thread runs its whole body this way.
template <class F> void RunOnUiThread(QObject* context, F&& call) {
    if (TThread::IsUiThread())
        call();
    else
        TThread::Synchronize(context, std::forward<F>(call));
}

} // namespace classlib
