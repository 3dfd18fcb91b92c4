#include "classlib/Thread.h"

#include "support/BeforeEachEvent.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

using classlib::TThread;

using testsupport::IsHandedOverCall;
using testsupport::ProcessEventsUntil;
using testsupport::TBeforeEachEvent;

namespace {

class TLambdaThread : public TThread {
public:
    explicit TLambdaThread(std::function<void()> body, std::stop_source stop = {})
        : TThread(std::move(stop)), FBody(std::move(body)) {}

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};

} // namespace

TEST(ThreadTest, SynchronizeRunsCallsOnTheUiThreadInOrder) {
    std::vector<int> order;
    std::vector<bool> onUi;
    std::atomic<bool> finished{false};
    TLambdaThread thread([&] {
        for (int i = 0; i < 20; ++i)
            TThread::Synchronize(nullptr, [&, i] {
                order.push_back(i);
                onUi.push_back(TThread::IsUiThread());
            });
        finished = true;
    });
    thread.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished.load(); }));
    thread.WaitFor();
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_TRUE(onUi[i]);
    }
}

TEST(ThreadTest, TerminatedThreadStopsWaitingForThePendingCall) {
    std::stop_source stop;
    std::atomic<bool> ran{false};
    std::atomic<int> result{-1};
    TLambdaThread thread(
        [&] { result = TThread::Synchronize(nullptr, [&] { ran = true; }) ? 1 : 0; }, stop);
    thread.Start();
    // The UI thread does not process events, as when it is busy destroying a window.
    stop.request_stop();
    thread.WaitFor();
    EXPECT_EQ(result, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(ThreadTest, DestroyedContextReleasesTheWaitingThread) {
    // Nothing else is queued on the application object when the worker's call arrives.
    QCoreApplication::sendPostedEvents();
    auto context = std::make_unique<QObject>();
    std::atomic<int> result{-1};
    QObject* const receiver = context.get();
    // The call is queued when it comes up, so the context was alive when Synchronize was called;
    // it goes just before the call would run.
    const TBeforeEachEvent deleteContext([&context](QObject* watched, QEvent* event) {
        if (IsHandedOverCall(watched, event))
            context.reset();
    });
    TLambdaThread thread([&] { result = TThread::Synchronize(receiver, [] {}) ? 1 : 0; });
    thread.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return result != -1; }));
    thread.WaitFor();
    EXPECT_EQ(context, nullptr) << "the call never came up";
    EXPECT_EQ(result, 0);
}

TEST(ThreadTest, FreeOnTerminateThreadsDeleteThemselves) {
    class TCountedThread : public TLambdaThread {
    public:
        TCountedThread(std::function<void()> body, std::atomic<int>& deleted)
            : TLambdaThread(std::move(body)), FDeleted(deleted) {}
        ~TCountedThread() override { ++FDeleted; }

    private:
        std::atomic<int>& FDeleted;
    };
    std::atomic<int> ran{0};
    std::atomic<int> deleted{0};
    for (int i = 0; i < 10; ++i) {
        auto* thread = new TCountedThread([&] { ++ran; }, deleted);
        thread->FreeOnTerminate = true;
        thread->Start();
    }
    // A detached thread counts as ended once it has deleted itself.
    EXPECT_TRUE(TThread::WaitForDetached(std::chrono::seconds(30)));
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(deleted, 10);
}
