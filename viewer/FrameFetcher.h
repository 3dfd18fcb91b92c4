#pragma once
// Fetches the frames of an entry whose service publishes its pictures by time (FrameTimes.h)
// that its history lacks, newest first, at most two at a time, and keeps them in the history
// with their times. The requests are its own: made by two image controls of its own that nothing
// shows, never by the main window's. A frame the service does not have (a 404, or any other
// failure) is skipped, and the others go on.

#include "viewer/ViewerHistory.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <memory>
#include <string>
#include <vector>

class TPelorin;

class TFrameFetcher : public QObject {
    Q_OBJECT

public:
    // One time of the service and the URL of its picture.
    struct TSlot {
        QDateTime Time;
        std::string Location;
    };

    // Starts fetching the slots of the entry that the history lacks. UI thread.
    TFrameFetcher(TViewerHistory& history, std::string entry, std::vector<TSlot> wanted);
    ~TFrameFetcher() override;

    // The slots the history holds (or was handed) so far, of those wanted.
    int Kept() const { return FKept; }
    int Wanted() const { return FWanted; }
    // Whether every slot has been fetched or skipped.
    bool Done() const { return FNext == FLacking.size() && FUnderWay == 0; }

Q_SIGNALS:
    // Kept, Wanted or Done changed.
    void progressed();

private:
    void FetchNext(TPelorin& control);
    void Ended(TPelorin& control, const TSlot& slot, bool brought);

    TViewerHistory& FHistory;
    const std::string FEntry;
    std::vector<TSlot> FLacking; // newest first
    std::size_t FNext = 0;
    int FUnderWay = 0;
    int FKept = 0;
    int FWanted = 0;
    std::array<std::unique_ptr<TPelorin>, 2> FControls;
};
