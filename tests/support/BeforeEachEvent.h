#pragma once
// Seeing, on the UI thread, each event just before it is delivered: where a test must act at the
// moment a call handed over by a worker comes up, neither before nor after.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace testsupport {

// Calls `before` on the UI thread before each event the application delivers there, as long as
// it exists.
class TBeforeEachEvent : public QObject {
public:
    explicit TBeforeEachEvent(std::function<void(QObject*, QEvent*)> before)
        : FBefore(std::move(before)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        FBefore(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> FBefore;
};

// Whether the event is a call that a worker handed to the UI thread with TThread::Synchronize:
// such a call arrives as a queued call on the application object.
inline bool IsHandedOverCall(QObject* watched, QEvent* event) {
    return watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall;
}

} // namespace testsupport
