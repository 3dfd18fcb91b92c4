#pragma once
// The picture window: the main window's picture whole, zoomed and panned, in an ordinary
// resizable window of its own, with a status line that says what is shown, how old it is and how
// the next download goes. It stores nothing.

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScreen;
class QStackedWidget;
class QTimer;
class TPelorin;
class TPictureView;

class TPictureWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the control's picture, fitted, and follows it; the control stays the caller's and may
    // be destroyed first. entryName gives the name of the entry whose picture the control holds
    // (empty when it is no entry's); the title begins with it. Deleted when closed. UI thread.
    TPictureWindow(TPelorin& control, std::function<QString()> entryName);

    // Sizes the window to the picture at one image pixel per device pixel, within 80 % of the
    // screen's available area, centres it there and shows it. Once, before it is first shown.
    void Open(QScreen& screen);

    // The view of the picture.
    TPictureView* View() const { return FView; }
    // The status line as it reads now.
    QString StatusText() const;
    // Whether the status line marks the picture as stale.
    bool StaleShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddKeys(const QList<QKeySequence>& keys, const std::function<void()>& action);
    void ToggleFullScreen();
    void LeaveFullScreenOrClose();
    void Update();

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
};
