#include "classlib/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace classlib {

struct TThread::TState {
    std::thread Thread;
};

namespace {

thread_local std::stop_token tCurrentStop;

std::mutex gDetachedMutex;
std::condition_variable gDetachedDone;
int gDetachedCount = 0;

void ForgetDetached() {
    std::lock_guard lock(gDetachedMutex);
    --gDetachedCount;
    gDetachedDone.notify_all();
}

// One call handed to the UI thread. The waiting thread may give up only while the call is
// still pending; once it runs, the caller's data it refers to must stay alive until it is done.
// Every field is guarded by gSyncMutex, and the queued event carries only the call's number:
// Qt's event queue locks in ways race detectors cannot see, so everything the UI thread needs
// is handed over through that mutex instead.
struct TSyncCall {
    enum class TPhase { Pending, Running, Done, Dropped, Abandoned };
    const std::function<void()>* Call = nullptr;
    bool HasContext = false;
    QPointer<QObject> Context; // a destroyed context drops the call
    TPhase Phase = TPhase::Pending;
    std::condition_variable_any Changed;
};

std::mutex gSyncMutex;
std::unordered_map<std::uint64_t, std::shared_ptr<TSyncCall>> gSyncCalls;
std::uint64_t gNextSyncCall = 0;

void SetPhase(TSyncCall& call, TSyncCall::TPhase phase) {
    call.Phase = phase;
    call.Changed.notify_all();
}

// Runs on the UI thread.
void RunSyncCall(std::uint64_t id) {
    std::unique_lock lock(gSyncMutex);
    const auto it = gSyncCalls.find(id);
    if (it == gSyncCalls.end())
        return; // abandoned by its waiter
    const std::shared_ptr<TSyncCall> call = it->second;
    gSyncCalls.erase(it);
    if (call->HasContext && !call->Context) {
        SetPhase(*call, TSyncCall::TPhase::Dropped);
        return;
    }
    SetPhase(*call, TSyncCall::TPhase::Running);
    lock.unlock();
    (*call->Call)();
    lock.lock();
    SetPhase(*call, TSyncCall::TPhase::Done);
}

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
    std::thread thread;
    try {
        thread = std::thread([this] { Run(); });
    } catch (...) {
        if (detached)
            ForgetDetached();
        throw;
    }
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
        ForgetDetached();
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
    // A terminated thread hands nothing over any more, even once the application has gone.
    const std::stop_token stop = tCurrentStop;
    if (stop.stop_requested())
        return false;
    if (IsUiThread()) {
        call();
        return true;
    }
    auto state = std::make_shared<TSyncCall>();
    state->Call = &call;
    state->HasContext = context != nullptr;
    state->Context = context;
    std::unique_lock lock(gSyncMutex);
    const std::uint64_t id = ++gNextSyncCall;
    gSyncCalls.emplace(id, state);
    lock.unlock();
    // Queued on the application object, which outlives every context; the context is checked
    // when the call comes up.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [id] { RunSyncCall(id); }, Qt::QueuedConnection);

    lock.lock();
    const auto ended = [&] {
        return state->Phase == TSyncCall::TPhase::Done ||
               state->Phase == TSyncCall::TPhase::Dropped;
    };
    if (!state->Changed.wait(lock, stop, ended)) {
        if (state->Phase == TSyncCall::TPhase::Pending) {
            gSyncCalls.erase(id);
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
