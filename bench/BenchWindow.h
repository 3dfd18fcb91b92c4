#pragma once
// A window that shows a download as the viewer does: the image control in a 465 x 369 area and
// a progress bar whose Position and Max the download's worker writes after every chunk, each
// write waiting for the UI thread.

#include "Pelorin/Pelorin.h"

#include "classlib/ComCtrls.h"

#include <QEventLoop>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

// Runs the loop, again each time it quits, until done() holds; exits with a message naming what
// was awaited after a minute.
void RunLoopUntil(QEventLoop& loop, const std::function<bool()>& done, const char* what);

// The image control, telling when it has painted a picture.
class TWatchedPelorin final : public TPelorin {
public:
    using TPelorin::TPelorin;
    // Paints counts every Paint; ImagePaints only those with a picture to draw.
    int Paints = 0;
    int ImagePaints = 0;
    QEventLoop* Waiting = nullptr; // quit after each Paint

protected:
    void Paint() override;
};

// When the last download reached each step.
struct TMilestones {
    using Time = std::chrono::steady_clock::time_point;
    Time Start;         // the URL set
    Time FirstProgress; // the response's headers checked
    Time LastProgress;  // the body read
    Time Changed;       // decoded and installed: OnChange raised
    Time Painted;       // the first Paint of the picture done
};

class TBenchWindow {
public:
    static constexpr int kAreaWidth = 465;
    static constexpr int kAreaHeight = 369;

    // The image control fills an area of the viewer's size unless another is given.
    explicit TBenchWindow(TPicturePosition position, QSize area = {kAreaWidth, kAreaHeight});
    ~TBenchWindow();
    TBenchWindow(const TBenchWindow&) = delete;
    TBenchWindow& operator=(const TBenchWindow&) = delete;

    TWatchedPelorin& Control() { return *FControl; }
    classlib::TProgressBar& Bar() { return *FBar; }

    // Shows the window and returns once it has been painted.
    void Show();
    // Sets the picture's URL and runs the UI thread until the picture has been painted. Exits
    // the program with a message on a download error or after a minute.
    void LoadAndPaint(const std::string& url);
    // Runs the UI thread until the download's worker has let go of the picture.
    void WaitForWorker();
    TMilestones Milestones();

private:
    // Runs the event loop until done() holds; exits with a message on a download error or after
    // a minute.
    void RunUntil(const std::function<bool()>& done, const char* what);

    QWidget FWindow;
    TWatchedPelorin* FControl;
    classlib::TProgressBar* FBar;
    QEventLoop FLoop;
    std::mutex FLock; // guards what the worker writes: FError and FMilestones
    std::string FError;
    TMilestones FMilestones;
};

// Ticks every millisecond on the UI thread while it lives and keeps the longest gap between
// two ticks: how long the UI thread was kept from its events.
class TTickWatch {
public:
    TTickWatch();
    TTickWatch(const TTickWatch&) = delete;
    TTickWatch& operator=(const TTickWatch&) = delete;

    std::chrono::duration<double> LongestGap() const { return FLongest; }

private:
    QTimer FTimer;
    std::chrono::steady_clock::time_point FLast;
    std::chrono::duration<double> FLongest{0};
};
