#pragma once
// The picture window: the main window's picture whole, zoomed and panned, in an ordinary
// resizable window of its own, with a status line that says what is shown, how old it is and how
// the next download goes. It stores nothing.

#include "viewer/FrameFetcher.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QScreen;
class QStackedWidget;
class QTimer;
class TLoopBar;
class TLoopFrames;
class TPelorin;
class TPictureView;
class TViewerHistory;

// The entry whose picture the window shows, for its loop: its location (empty for none) and, for
// a service that publishes its pictures by time, the frames wanted now.
struct TLoopEntry {
    std::string Location;
    std::vector<TFrameFetcher::TSlot> Frames;
};

class TPictureWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the control's picture, fitted, and follows it; the control stays the caller's and may
    // be destroyed first. entryName gives the name of the entry whose picture the control holds
    // (empty when it is no entry's); the title begins with it. Deleted when closed. UI thread.
    TPictureWindow(TPelorin& control, std::function<QString()> entryName);
    ~TPictureWindow() override;

    // With a history: the window loops the kept pictures of the entry that `entry` names
    // whenever there are two or more, with a time bar (TLoopBar) under the picture, and fetches
    // the frames the history lacks. Once, after Open: the frames are held at the window's size.
    // UI thread.
    void KeepLoop(TViewerHistory& history, std::function<TLoopEntry()> entry);

    // Sizes the window to the picture at one image pixel per device pixel, within 80 % of the
    // screen's available area, centres it there and shows it. Once, before it is first shown.
    void Open(QScreen& screen);

    // The view of the picture.
    TPictureView* View() const { return FView; }
    // The status line as it reads now.
    QString StatusText() const;
    // Whether the status line marks the picture as stale.
    bool StaleShown() const;
    // The time bar; hidden unless there is a loop.
    TLoopBar* LoopBar() const { return FLoopBar; }
    // The frames of the loop.
    const TLoopFrames* Frames() const { return FFrames.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddKeys(const QList<QKeySequence>& keys, const std::function<void()>& action);
    void ToggleFullScreen();
    void LeaveFullScreenOrClose();
    void Update();
    void FollowEntry();
    void LoadFrames();
    void FramesLoaded();
    void ShowFrame(int index);
    void ShowWholeFrame();

    QPointer<TPelorin> FControl;
    std::function<QString()> FEntryName;
    TPictureView* FView = nullptr;
    QStackedWidget* FPages = nullptr;
    QLabel* FStaleIcon = nullptr;
    QLabel* FStatus = nullptr;
    // Keeps the age counting; runs only while the window is shown.
    QTimer* FClock = nullptr;
    // The running download's bytes so far and announced total.
    qint64 FReceived = 0;
    qint64 FTotal = 0;
    // The complete scans of a progressive picture that the view shows while it arrives.
    int FScans = 0;

    // The loop, with a history.
    TLoopBar* FLoopBar = nullptr;
    TViewerHistory* FHistory = nullptr;
    std::function<TLoopEntry()> FLoopEntry;
    std::string FEntry;
    std::unique_ptr<TLoopFrames> FFrames;
    std::unique_ptr<TFrameFetcher> FFetcher;
    // The frame shown in place of the control's picture; -1 for none.
    int FFrame = -1;
    // The frame whose whole picture is shown or asked for, zoomed in while the loop is paused.
    int FWhole = -1;
};
