#include "classlib/ComCtrls.h"
#include "classlib/GraphicControl.h"
#include "classlib/Thread.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

using namespace classlib;

using testsupport::ProcessEventsUntil;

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

TEST(ProgressBarThreadTest, DestroyingTheBarReleasesAWorkerWaitingToWrite) {
    auto* bar = new TProgressBar(nullptr);
    std::atomic<bool> writing = false;
    std::atomic<bool> returned = false;
    TLambdaThread worker([&] {
        writing = true;
        bar->SetPosition(1);
        returned = true;
    });
    while (!writing)
        std::this_thread::yield();
    // Lets the worker post its write and wait; the UI thread does not run it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    delete bar;
    // When the UI thread comes round to the write, it drops it and lets the worker go.
    EXPECT_TRUE(ProcessEventsUntil([&] { return returned.load(); }));
    worker.WaitFor();
}

class TPaintCounter : public TGraphicControl {
public:
    TPaintCounter() : TGraphicControl(nullptr) {}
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

TEST(GraphicControlThreadTest, InvalidatePostedBeforeTheControlIsDestroyedIsDropped) {
    auto* control = new TPaintCounter;
    TLambdaThread worker([&] { control->Invalidate(); });
    worker.WaitFor();
    delete control;
    // The posted repaint must not reach the destroyed control.
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
