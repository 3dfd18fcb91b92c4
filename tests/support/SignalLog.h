/*
 * The constructor hooks lambdas onto the control's signals; each turns its arguments into one line
 * of text and hands it to Add, so a test can compare a whole run with a list of strings. The
 * lambdas hold this and are connected without a context object, so they run directly in the
 * emitting thread, and the log must be alive whenever the control may still emit. WaitForIdle
 * drives the event loop and reads the same list, whose last entry tells it when to stop.
 */
#pragma once
// Every signal of an image control as text, in the order it came.

#include "Pelorin/Pelorin.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QThread>

#include <string>
#include <vector>

namespace testsupport {

// Notes any signal that came off the UI thread.
class TSignalLog {
public:
    explicit TSignalLog(TPelorin& control) {
        QObject::connect(&control, &TPelorin::pictureChanged, [this] { Add("changed"); });
        QObject::connect(&control, &TPelorin::downloadProgress, [this](qint64 got, qint64 total) {
            Add("progress " + std::to_string(got) + " " + std::to_string(total));
        });
        QObject::connect(&control, &TPelorin::downloadFailed,
                         [this](const QString& message, const QString& reason) {
                             Add("failed " + message.toStdString() +
                                 (reason.isEmpty() ? "" : " (with a reason)"));
                         });
        QObject::connect(&control, &TPelorin::downloadFinished, [this] { Add("finished"); });
        QObject::connect(&control, &TPelorin::downloadCancelled, [this] { Add("cancelled"); });
        QObject::connect(&control, &TPelorin::downloadingChanged,
                         [this](bool busy) { Add(busy ? "downloading" : "idle"); });
        QObject::connect(&control, &TPelorin::locationChanged, [this](const QString& location) {
            Add("location " + location.toStdString());
        });
        QObject::connect(&control, &TPelorin::pictureSizeChanged, [this](const QSize& size) {
            Add("size " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
        });
        QObject::connect(&control, &TPelorin::picturePositionChanged,
                         [this](TPicturePosition) { Add("position"); });
    }

    std::vector<std::string> Entries;
    bool OffUiThread = false;

    // Runs the event loop until the control has reported the end of a download.
    bool WaitForIdle() {
        // Looks at the last entry alone: an "idle" left from an earlier download ends the wait at
        // once.
        return ProcessEventsUntil([this] { return !Entries.empty() && Entries.back() == "idle"; });
    }

private:
    void Add(std::string entry) {
        // Once set it stays set, whatever thread later signals come from.
        OffUiThread = OffUiThread || QThread::currentThread() != qApp->thread();
        Entries.push_back(std::move(entry));
    }
};

} // namespace testsupport
