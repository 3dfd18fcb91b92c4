#include "classlib/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace classlib {

struct TThread::TState {
    std::thread Thread;
};

namespace {

thread_local std::stop_token tCurrentStop;

std::mutex gDetachedMutex;
std::condition_variable gDetachedDone;
int gDetachedCount = 0;

// One call handed to the UI thread. The waiting thread may give up only while the call is
// still pending; once it runs, the caller's data it refers to must stay alive until it is done.
struct TSyncCall {
    enum class TPhase { Pending, Running, Done, Dropped, Abandoned };
    std::mutex Mutex;
    std::condition_variable_any Changed;
    TPhase Phase = TPhase::Pending;

    void Finish(TPhase phase) {
        {
            std::lock_guard lock(Mutex);
            if (Phase == TPhase::Pending || Phase == TPhase::Running)
                Phase = phase;
        }
        Changed.notify_all();
    }
};

// Destroyed with the queued call: when the event loop drops it unrun (its context object was
// destroyed), the waiting thread is released.
struct TSyncDropGuard {
    explicit TSyncDropGuard(std::shared_ptr<TSyncCall> call) : Call(std::move(call)) {}
    TSyncDropGuard(const TSyncDropGuard&) = delete;
    TSyncDropGuard& operator=(const TSyncDropGuard&) = delete;
    std::shared_ptr<TSyncCall> Call;
    ~TSyncDropGuard() { Call->Finish(TSyncCall::TPhase::Dropped); }
};

} // namespace

TThread::TThread(std::stop_source stop)
    : FStop(std::move(stop)), FState(std::make_unique<TState>()) {}

TThread::~TThread() {
    if (FState->Thread.joinable())
        FState->Thread.join();
}

void TThread::Start() {
    const bool detached = FreeOnTerminate;
    if (detached) {
        std::lock_guard lock(gDetachedMutex);
        ++gDetachedCount;
    }
    std::thread thread([this] { Run(); });
    // A detached thread may already have deleted this object: touch nothing of it below.
    if (detached)
        thread.detach();
    else
        FState->Thread = std::move(thread);
}

void TThread::WaitFor() {
    if (FState->Thread.joinable())
        FState->Thread.join();
}

void TThread::Run() {
    tCurrentStop = FStop.get_token();
    const bool detached = FreeOnTerminate;
    try {
        Execute();
    } catch (...) {
        // Nothing may leave a thread body; Execute reports its own failures.
    }
    tCurrentStop = {};
    if (detached) {
        delete this;
        std::lock_guard lock(gDetachedMutex);
        --gDetachedCount;
        gDetachedDone.notify_all();
    }
}

bool TThread::IsUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

std::stop_token TThread::CurrentStopToken() {
    return tCurrentStop;
}

bool TThread::Synchronize(QObject* context, std::function<void()> call) {
    if (IsUiThread()) {
        call();
        return true;
    }
    const std::stop_token stop = tCurrentStop;
    if (stop.stop_requested())
        return false;
    auto state = std::make_shared<TSyncCall>();
    auto guard = std::make_shared<TSyncDropGuard>(state);
    QObject* target = context ? context : QCoreApplication::instance();
    QMetaObject::invokeMethod(
        target,
        [state, guard, &call] {
            {
                std::lock_guard lock(state->Mutex);
                if (state->Phase != TSyncCall::TPhase::Pending)
                    return;
                state->Phase = TSyncCall::TPhase::Running;
            }
            call();
            state->Finish(TSyncCall::TPhase::Done);
        },
        Qt::QueuedConnection);
    guard.reset();

    std::unique_lock lock(state->Mutex);
    const auto ended = [&] {
        return state->Phase == TSyncCall::TPhase::Done ||
               state->Phase == TSyncCall::TPhase::Dropped;
    };
    if (!state->Changed.wait(lock, stop, ended)) {
        if (state->Phase == TSyncCall::TPhase::Pending) {
            state->Phase = TSyncCall::TPhase::Abandoned;
            return false;
        }
        // Already running on the UI thread: it uses the call, so wait for its end.
        state->Changed.wait(lock, ended);
    }
    return state->Phase == TSyncCall::TPhase::Done;
}

bool TThread::WaitForDetached(std::chrono::milliseconds timeout) {
    std::unique_lock lock(gDetachedMutex);
    return gDetachedDone.wait_for(lock, timeout, [] { return gDetachedCount == 0; });
}

} // namespace classlib
