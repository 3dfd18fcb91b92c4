#include "classlib/ComCtrls.h"
#include "classlib/GraphicControl.h"
#include "classlib/QueuedCalls.h"
#include "classlib/StdCtrls.h"
#include "classlib/Thread.h"

#include "support/BeforeEachEvent.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace classlib;

using testsupport::IsHandedOverCall;
using testsupport::ProcessEventsUntil;
using testsupport::TBeforeEachEvent;

namespace {

class TLambdaThread : public TThread {
public:
    explicit TLambdaThread(std::function<void()> body) : FBody(std::move(body)) { Start(); }
    ~TLambdaThread() override { WaitFor(); }

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};

// Waits, without running the UI event loop, until the condition holds or a generous bound has
// passed; returns whether it holds.
template <class F> bool WaitWithoutEventsUntil(F condition) {
    for (int i = 0; i < 30000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// Runs the UI event loop until a call queued now has run, and so every call queued before it.
bool RunEverythingQueuedSoFar() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    return ProcessEventsUntil([&reached] { return reached; });
}

TEST(ProgressBarThreadTest, WritesFromAWorkerApplyOnTheUiThreadInOrderEachBeforeTheNext) {
    TProgressBar bar(nullptr);
    std::vector<std::uint32_t> applied; // UI thread only
    QObject::connect(bar.Bar(), &QProgressBar::valueChanged, &bar, [&](int value) {
        EXPECT_TRUE(TThread::IsUiThread());
        applied.push_back(static_cast<std::uint32_t>(value));
    });

    constexpr std::uint32_t kReports = 200;
    std::atomic<bool> done = false;
    bool allSeenComplete = true; // written by the worker, read after it ends
    TLambdaThread worker([&] {
        for (std::uint32_t size = 1; size <= kReports; ++size) {
            bar.SetPosition(size);
            bar.SetMax(1000);
            allSeenComplete = allSeenComplete && bar.Position() == size && bar.Max() == 1000;
        }
        done = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return done.load(); }));
    worker.WaitFor();

    EXPECT_TRUE(allSeenComplete);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t size = 1; size <= kReports; ++size)
        expected.push_back(size);
    EXPECT_EQ(applied, expected);
}

// A download writes the same Max after every chunk: such a write returns without waiting for the
// UI thread, which here runs no events until the worker is done.
TEST(ProgressBarThreadTest, WritingTheValueHeldNeedsNoTripToTheUiThread) {
    TProgressBar bar(nullptr);
    bar.SetMin(10);
    bar.SetMax(1000);
    bar.SetPosition(500);
    std::atomic<bool> returned = false;
    TLambdaThread worker([&] {
        for (int i = 0; i < 100; ++i) {
            bar.SetMin(10);
            bar.SetMax(1000);
            bar.SetPosition(500);
        }
        returned = true;
    });
    EXPECT_TRUE(WaitWithoutEventsUntil([&] { return returned.load(); }));
    // Were a write waiting, it would go through now.
    ASSERT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    worker.WaitFor();
}

// Every setter that may be written from any thread, as Controls.h lists them: written from a
// worker, it waits for the UI thread, then the control shows the value.
struct TAnyThreadSetter {
    const char* Name;
    std::function<void(TProgressBar&, TLabel&)> Write;
    std::function<bool(const TProgressBar&, const TLabel&)> Shown;
};

void PrintTo(const TAnyThreadSetter& row, std::ostream* out) {
    *out << row.Name;
}

class AnyThreadSetterTest : public ::testing::TestWithParam<TAnyThreadSetter> {};

TEST_P(AnyThreadSetterTest, WriteFromAWorkerWaitsForTheUiThreadThenShows) {
    TProgressBar bar(nullptr);
    bar.SetMax(1000);
    bar.SetPosition(500);
    TLabel label(nullptr);
    const auto shown = [&] { return GetParam().Shown(bar, label); };
    ASSERT_FALSE(shown());
    {
        // While the UI thread runs no events, the write waits for it; a worker stopped meanwhile
        // gives up (TThread::Synchronize), and the write is never carried out.
        std::atomic<bool> returned = false;
        TLambdaThread worker([&] {
            GetParam().Write(bar, label);
            returned = true;
        });
        worker.Terminate();
        EXPECT_TRUE(WaitWithoutEventsUntil([&] { return returned.load(); }))
            << "a stopped worker kept waiting";
        EXPECT_FALSE(shown()) << "carried out on the worker";
        // Also lets a worker go that kept waiting.
        ASSERT_TRUE(RunEverythingQueuedSoFar());
        worker.WaitFor();
        EXPECT_FALSE(shown()) << "handed over without waiting for the UI thread";
    }
    // Once the UI thread runs events, it carries the write out and lets the worker go on.
    std::atomic<bool> returned = false;
    TLambdaThread worker([&] {
        GetParam().Write(bar, label);
        returned = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    worker.WaitFor();
    EXPECT_TRUE(shown());
}

INSTANTIATE_TEST_SUITE_P(
    Setters, AnyThreadSetterTest,
    ::testing::Values(
        TAnyThreadSetter{"ProgressBarMin", [](TProgressBar& bar, TLabel&) { bar.SetMin(250); },
                         [](const TProgressBar& bar, const TLabel&) {
                             return bar.Bar()->value() * 3 == bar.Bar()->maximum();
                         }},
        TAnyThreadSetter{"ProgressBarMax", [](TProgressBar& bar, TLabel&) { bar.SetMax(2000); },
                         [](const TProgressBar& bar, const TLabel&) {
                             return bar.Bar()->value() * 4 == bar.Bar()->maximum();
                         }},
        TAnyThreadSetter{"ProgressBarPosition",
                         [](TProgressBar& bar, TLabel&) { bar.SetPosition(1000); },
                         [](const TProgressBar& bar, const TLabel&) {
                             return bar.Bar()->value() == bar.Bar()->maximum();
                         }},
        TAnyThreadSetter{"LabelCaption",
                         [](TProgressBar&, TLabel& label) { label.SetCaption("from a worker"); },
                         [](const TProgressBar&, const TLabel& label) {
                             return label.findChild<QLabel*>()->text() == "from a worker";
                         }}),
    [](const ::testing::TestParamInfo<TAnyThreadSetter>& row) { return row.param.Name; });

TEST(ProgressBarThreadTest, DestroyingTheBarReleasesAWorkerWaitingToWrite) {
    // Nothing else is queued on the application object when the write arrives.
    QCoreApplication::sendPostedEvents();
    auto* bar = new TProgressBar(nullptr);
    // The worker has handed its write over and waits; the bar goes just before the write would
    // run.
    const TBeforeEachEvent deleteBar([&bar](QObject* watched, QEvent* event) {
        if (IsHandedOverCall(watched, event))
            delete std::exchange(bar, nullptr);
    });
    std::atomic<bool> returned = false;
    TLambdaThread worker([target = bar, &returned] {
        target->SetPosition(1);
        returned = true;
    });
    // When the UI thread comes round to the write, it drops it and lets the worker go.
    EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    worker.WaitFor();
    EXPECT_EQ(bar, nullptr) << "the write never came up";
    delete bar;
}

class TPaintCounter : public TGraphicControl {
public:
    TPaintCounter() : TGraphicControl(nullptr) {}
    using TGraphicControl::Post;
    int Paints = 0; // UI thread only

protected:
    void Paint() override { ++Paints; }
};

TEST(GraphicControlThreadTest, InvalidateFromAWorkerLeadsToARepaint) {
    TPaintCounter control;
    control.resize(20, 20);
    control.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return control.Paints > 0; }));
    const int before = control.Paints;

    TLambdaThread worker([&] {
        for (int i = 0; i < 100; ++i)
            control.Invalidate();
    });
    worker.WaitFor();
    EXPECT_TRUE(ProcessEventsUntil([&] { return control.Paints > before; }));
}

// The repaint goes the way of every call handed to the control: what is still pending when the
// control is destroyed never runs.
TEST(GraphicControlThreadTest, InvalidateHandedOverBeforeTheControlIsDestroyedIsDropped) {
    auto* control = new TPaintCounter;
    int ran = 0;
    TLambdaThread worker([&] {
        control->Invalidate();
        control->Post([&] { ++ran; });
    });
    worker.WaitFor();
    delete control;
    ASSERT_TRUE(RunEverythingQueuedSoFar());
    EXPECT_EQ(ran, 0);
}

TEST(QueuedCallsTest, CallsFromWorkersRunOnTheContextsThreadInOrderWithoutTheWorkersWaiting) {
    QObject context;
    TQueuedCalls calls(context);
    std::vector<int> ran; // UI thread only
    bool offUiThread = false;
    constexpr int kCalls = 100;
    // Two workers in turn, each done before the UI thread runs any event.
    for (const int first : {0, kCalls / 2}) {
        TLambdaThread worker([&] {
            for (int i = first; i < first + kCalls / 2; ++i)
                calls.Post([&, i] {
                    offUiThread = offUiThread || !TThread::IsUiThread();
                    ran.push_back(i);
                });
        });
        worker.WaitFor();
    }
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return ran.size() == kCalls; }));
    std::vector<int> expected(kCalls);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(offUiThread);
}

TEST(QueuedCallsTest, OnTheContextsThreadACallRunsAtOnceAfterThoseHandedOverBefore) {
    QObject context;
    TQueuedCalls calls(context);
    std::vector<std::string> ran;
    TLambdaThread worker([&] { calls.Post([&] { ran.push_back("from the worker"); }); });
    worker.WaitFor();
    calls.Post([&] { ran.push_back("from the UI thread"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"from the worker", "from the UI thread"}));
}

TEST(QueuedCallsTest, ACallThatDestroysTheContextDropsTheRest) {
    auto* control = new TPaintCounter;
    int ran = 0;
    TLambdaThread worker([&] {
        control->Post([&] { delete control; });
        control->Post([&] { ++ran; });
    });
    worker.WaitFor();
    ASSERT_TRUE(RunEverythingQueuedSoFar());
    EXPECT_EQ(ran, 0);
}

} // namespace
