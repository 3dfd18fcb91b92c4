#pragma once
// Waiting on the UI thread for something a worker does, with the event loop running meanwhile
// (hand-overs to the UI thread need it).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <chrono>
#include <thread>

namespace testsupport {

// Runs the UI event loop until the condition holds or a generous bound has passed; returns
// whether it holds.
template <class F> bool ProcessEventsUntil(F condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Runs the UI event loop until everything queued to it so far has run: queued events come in the
// order they were posted.
inline bool ProcessQueuedEvents() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    return ProcessEventsUntil([&reached] { return reached; });
}

// Waits on this thread without running the event loop, so that what workers hand to it stays
// queued, until the condition holds or a generous bound has passed; returns whether it holds.
template <class F> bool WaitUntil(F condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

} // namespace testsupport
