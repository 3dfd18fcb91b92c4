#include "BenchWindow.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

void TWatchedPelorin::Paint() {
    TPelorin::Paint();
    ++Paints;
    if (!WebPicture()->Empty())
        ++ImagePaints;
    if (Waiting)
        Waiting->quit();
}

TBenchWindow::TBenchWindow(TPicturePosition position, QSize area)
    : FControl(new TWatchedPelorin(nullptr)), FBar(new classlib::TProgressBar(nullptr)) {
    FWindow.resize(area.width() + 20, area.height() + 50);
    FControl->setParent(&FWindow);
    FControl->SetBounds(10, 10, area.width(), area.height());
    FControl->SetPicturePosition(position);
    FBar->setParent(&FWindow);
    FBar->SetBounds(10, area.height() + 20, area.width(), 20);

    // The viewer's progress handler, on the worker: Position, then Max.
    FControl->OnDownLoadProgress =
        TDownloadProgressEvent([this](classlib::TObject*, std::uint32_t size, std::uint32_t total) {
            {
                std::lock_guard lock(FLock);
                const auto now = std::chrono::steady_clock::now();
                if (size == 0)
                    FMilestones.FirstProgress = now;
                FMilestones.LastProgress = now;
            }
            FBar->SetPosition(size);
            FBar->SetMax(total);
        });
    // What the control does on OnChange, with the time noted first.
    FControl->WebPicture()->OnChange = classlib::TNotifyEvent([this](classlib::TObject*) {
        {
            std::lock_guard lock(FLock);
            FMilestones.Changed = std::chrono::steady_clock::now();
        }
        FControl->Invalidate();
    });
    FControl->OnDownLoadError =
        TDownloadErrorEvent([this](classlib::TObject*, const std::string& message) {
            {
                std::lock_guard lock(FLock);
                FError = message;
            }
            QMetaObject::invokeMethod(&FLoop, &QEventLoop::quit, Qt::QueuedConnection);
        });
}

TBenchWindow::~TBenchWindow() {
    // The control cancels and detaches a running download; the window's children go with it.
    FControl->Waiting = nullptr;
}

void RunLoopUntil(QEventLoop& loop, const std::function<bool()>& done, const char* what) {
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(std::chrono::minutes(1));
    while (!done() && limit.isActive())
        loop.exec();
    if (!done()) {
        std::fprintf(stderr, "benchmark: error: no %s within a minute\n", what);
        std::exit(1);
    }
}

void TBenchWindow::RunUntil(const std::function<bool()>& done, const char* what) {
    FControl->Waiting = &FLoop;
    RunLoopUntil(
        FLoop,
        [&] {
            std::lock_guard lock(FLock);
            if (!FError.empty()) {
                std::fprintf(stderr, "benchmark: error: %s\n", FError.c_str());
                std::exit(1);
            }
            return done();
        },
        what);
    FControl->Waiting = nullptr;
}

void TBenchWindow::Show() {
    FWindow.show();
    RunUntil([this] { return FControl->Paints > 0; }, "first paint of the window");
}

void TBenchWindow::LoadAndPaint(const std::string& url) {
    const int before = FControl->ImagePaints;
    {
        std::lock_guard lock(FLock);
        FMilestones = {};
        FMilestones.Start = std::chrono::steady_clock::now();
    }
    FControl->WebPicture()->SetURL(url);
    RunUntil([&] { return FControl->ImagePaints > before; }, "painted picture");
    std::lock_guard lock(FLock);
    FMilestones.Painted = std::chrono::steady_clock::now();
}

TMilestones TBenchWindow::Milestones() {
    std::lock_guard lock(FLock);
    return FMilestones;
}

void TBenchWindow::WaitForWorker() {
    while (FControl->WebPicture()->FThreadBusy)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

TTickWatch::TTickWatch() : FLast(std::chrono::steady_clock::now()) {
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        const auto now = std::chrono::steady_clock::now();
        FLongest = std::max<std::chrono::duration<double>>(FLongest, now - FLast);
        FLast = now;
    });
    FTimer.start(std::chrono::milliseconds(1));
}
