#include "WatchedView.h"

#include "BenchWindow.h"

#include <QTimer>

void TWatchedView::RepaintNow() {
    FRepainting = true;
    repaint();
    FRepainting = false;
}

void TWatchedView::WaitForPicturePaint() {
    const int before = PicturePaints;
    QEventLoop loop;
    FWaiting = &loop;
    RunLoopUntil(
        loop, [&] { return PicturePaints > before; }, "painted picture");
    FWaiting = nullptr;
}

void TWatchedView::WaitUntilQuiet(std::chrono::milliseconds quiet) {
    QEventLoop loop;
    QTimer check;
    check.setSingleShot(true);
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, &QEventLoop::quit);
    RunLoopUntil(
        loop,
        [&] {
            const auto still = std::chrono::steady_clock::now() - LastPaint;
            if (still >= quiet)
                return true;
            check.start(std::chrono::ceil<std::chrono::milliseconds>(quiet - still));
            return false;
        },
        "end of the view's painting");
}

void TWatchedView::paintEvent(QPaintEvent* event) {
    const auto start = std::chrono::steady_clock::now();
    TPictureView::paintEvent(event);
    LastPaint = std::chrono::steady_clock::now();
    if (!FRepainting)
        LoopPaintSeconds.push_back(std::chrono::duration<double>(LastPaint - start).count());
    if (!pictureSize().isEmpty())
        ++PicturePaints;
    if (FWaiting)
        FWaiting->quit();
}
