#pragma once
// The frames of an entry's loop: its kept versions (ViewerHistory.h), oldest first, each decoded
// (TPictureFrame) at the size the picture window draws it, on a thread of their own; a picture
// kept twice is one frame. A load replaces the one before, which stops where it is.

#include "viewer/HistoryStore.h"
#include "viewer/SerialWorker.h"

#include "Pelorin/PictureFrame.h"

#include "classlib/QueuedCalls.h"

#include <QDateTime>
#include <QObject>
#include <QSize>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class TLoopFrames : public QObject {
    Q_OBJECT

public:
    struct TFrame {
        QString Id;
        // The time the picture shows (THistoryMeta::Time).
        QDateTime Time;
        TPictureFrame Picture;
    };

    explicit TLoopFrames(THistoryStore store);
    // Stops the load under way between two frames, and waits for that.
    ~TLoopFrames() override;

    // Loads the entry's frames anew for a view of `drawn` device pixels; frames of versions
    // decoded before are taken as they are. loaded() follows. UI thread.
    void Load(const std::string& entry, QSize drawn);
    // The frames of the last load that has ended, oldest first.
    const std::vector<TFrame>& Frames() const { return FFrames; }
    // Decodes that frame whole, for a view zoomed in beyond what is held of it, on the loop's
    // thread; then done(whole) on this thread, unless another load, or another whole frame, has
    // been asked for meanwhile (a whole decode asked for before it is dropped unstarted). UI
    // thread.
    void LoadWhole(const std::string& entry, int index,
                   std::function<void(const TPictureFrame&)> done);

Q_SIGNALS:
    void loaded();

private:
    const THistoryStore FStore;
    std::vector<TFrame> FFrames;
    // The number of the last load asked for; a load that is not the last stops.
    std::atomic<unsigned> FLatest{0};
    // The number of the last whole frame asked for; only that one is decoded.
    std::atomic<unsigned> FLatestWhole{0};
    classlib::TQueuedCalls FCalls;
    // Last: it ends first.
    TSerialWorker FWorker;
};
