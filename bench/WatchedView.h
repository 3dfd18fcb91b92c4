#pragma once
// The picture view, telling when it paints and how long each paint takes.

#include "Pelorin/PictureView.h"

#include <QEventLoop>

#include <chrono>
#include <vector>

class TWatchedView final : public TPictureView {
public:
    using TPictureView::TPictureView;

    // Paints with a picture to draw.
    int PicturePaints = 0;
    // The seconds of each paint that the event loop ran (those of RepaintNow are left out), in
    // order, and when the last paint of any kind ended.
    std::vector<double> LoopPaintSeconds;
    std::chrono::steady_clock::time_point LastPaint;

    // Paints at once, as repaint() does.
    void RepaintNow();
    // Runs the UI thread until a picture has been painted; exits with a message after a minute.
    void WaitForPicturePaint();
    // Runs the UI thread until the view has not painted for that long: what it makes off the UI
    // thread for what it shows has arrived and been drawn. Exits with a message after a minute.
    void WaitUntilQuiet(std::chrono::milliseconds quiet);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FRepainting = false;
    QEventLoop* FWaiting = nullptr; // quit after each paint
};
