#include "WatchedView.h"

#include "BenchWindow.h"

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
