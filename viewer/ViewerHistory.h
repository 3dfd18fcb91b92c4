#pragma once
// The viewer's history (--history): the store of its kept pictures (HistoryStore.h), written and
// read for Show on a thread of its own so that the UI never waits for the disk, a hash or another
// viewer's lock. Made only with --history: without it the viewer writes nothing.

#include "viewer/HistoryStore.h"
#include "viewer/SerialWorker.h"

#include "Pelorin/PictureOrigin.h"

#include "classlib/QueuedCalls.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TViewerHistory : public QObject {
    Q_OBJECT

public:
    // Tidies the store for the entries listed (their locations), on its thread.
    TViewerHistory(THistoryStore store, std::vector<std::string> listed);
    // Finishes the writes handed over; drops what they would report.
    ~TViewerHistory() override;

    const THistoryStore& Store() const { return FStore; }

    // A picture kept from the entry's own location (not a frame): its bytes, checked, and where it
    // came from.
    struct TKept {
        std::vector<std::uint8_t> Bytes;
        TPictureOrigin Origin;
    };
    // Reads the newest one of the entry whose location this is on the history's thread, after the
    // writes handed over before; then done(it) on this object's thread, with none when nothing
    // whole is kept. Nothing follows once this object is gone.
    void FindNewest(std::string entry, std::function<void(std::optional<TKept>)> done);

    // Keeps the picture as a version of the entry, received now unless `meta` says otherwise,
    // on the history's thread; versionsChanged follows on this object's thread when it was kept.
    void Add(std::string entry, std::vector<std::uint8_t> bytes, THistoryMeta meta);

Q_SIGNALS:
    // The entry (its location) has another version.
    void versionsChanged(const QString& entry);

private:
    const THistoryStore FStore;
    classlib::TQueuedCalls FCalls;
    // Last: it ends first, so that nothing it runs outlives what it uses.
    TSerialWorker FWorker;
};
