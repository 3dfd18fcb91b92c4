#include "classlib/ScreenCentring.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace classlib {

namespace {

QMargins FrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Places the client area, not the frame: the widget learns its frame's size only from a later
// move, so placing the frame through it would use a stale size.
void MoveToCentre(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QMargins frame = FrameMargins(window);
        const QPoint frameTopLeft =
            CentredFramePosition(screen->availableGeometry(), window.size(), frame);
        window.setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window.size()));
    }
}

// Waits until the window is on the screen and framed, re-centres it with its frame and then goes
// away. Before the window is mapped the window manager still places it as it likes; a busy one
// frames it only after its first exposure, so every later exposure and move is a chance. Without
// a window manager the window is never framed and stays where it was centred.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QWidget& window) : QObject(window.windowHandle()), FWindow(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool framingEvent = event->type() == QEvent::Expose || event->type() == QEvent::Move;
        if (framingEvent && static_cast<QWindow*>(watched)->isExposed() && FWindow &&
            !FrameMargins(*FWindow).isNull()) {
            MoveToCentre(*FWindow);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> FWindow;
};

} // namespace

QPoint CentredFramePosition(const QRect& area, const QSize& client, const QMargins& frame) {
    const QSize framed = client.grownBy(frame);
    return {area.x() + (area.width() - framed.width()) / 2,
            area.y() + (area.height() - framed.height()) / 2};
}

void CentreOnScreen(QWidget& window) {
    // The native window must exist for its frame to be watched.
    window.winId();
    MoveToCentre(window);
    QWindow* handle = window.windowHandle();
    handle->installEventFilter(new FrameWatcher(window));
}

} // namespace classlib
