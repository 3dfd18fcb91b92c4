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

void MoveToCentre(QWidget& window) {
    if (const QScreen* screen = window.screen())
        window.move(
            CentredFramePosition(screen->availableGeometry(), window.size(), FrameMargins(window)));
}

// Waits for the window's first exposure, when the window manager has framed it, re-centres the
// window if it has a frame, and then goes away.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QWidget& window) : QObject(window.windowHandle()), FWindow(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            if (FWindow && !FrameMargins(*FWindow).isNull())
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
