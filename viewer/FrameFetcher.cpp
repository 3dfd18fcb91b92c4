/*
 * Works through a queue of missing frames with a fixed set of controls, driven by signals instead
 * of waiting. The constructor sorts the queue and gives each control its first slot. When a
 * download ends, the handler made in FetchNext calls Ended, which stores what came and calls
 * FetchNext again with the same control. The controls share FNext and FUnderWay, and Done reads
 * both.
 */
#include "viewer/FrameFetcher.h"

#include "Pelorin/Pelorin.h"

#include "classlib/Streams.h"

#include <algorithm>

TFrameFetcher::TFrameFetcher(TViewerHistory& history, std::string entry, std::vector<TSlot> wanted)
    : FHistory(history), FEntry(std::move(entry)), FWanted(static_cast<int>(wanted.size())) {
    const auto kept = FHistory.Store().Versions(FEntry);
    for (TSlot& slot : wanted) {
        // Both the time and the URL must match, so a slot whose location has changed is fetched
        // again.
        const bool held = std::any_of(kept.begin(), kept.end(), [&](const auto& version) {
            return version.Meta.Taken == slot.Time && version.Meta.Origin.Url == slot.Location;
        });
        if (held)
            ++FKept;
        else
            FLacking.push_back(std::move(slot));
    }
    std::sort(FLacking.begin(), FLacking.end(),
              [](const TSlot& a, const TSlot& b) { return a.Time > b.Time; });
    for (auto& control : FControls) {
        control = std::make_unique<TPelorin>(static_cast<classlib::TComponent*>(nullptr));
        FetchNext(*control);
    }
}

TFrameFetcher::~TFrameFetcher() = default;

void TFrameFetcher::FetchNext(TPelorin& control) {
    // The queue is used up, but the other control may still be loading.
    if (FNext == FLacking.size()) {
        emit progressed();
        return;
    }
    const TSlot slot = FLacking[FNext++];
    ++FUnderWay;
    // Whether the download brought a picture, and when it has ended: each connection is this
    // slot's alone.
    auto brought = std::make_shared<bool>(false);
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    connections->push_back(
        connect(&control, &TPelorin::pictureChanged, this, [brought] { *brought = true; }));
    connections->push_back(connect(&control, &TPelorin::downloadingChanged, this,
                                   [this, &control, slot, brought, connections](bool busy) {
                                       if (busy)
                                           return;
                                       // Both connections go, this handler's own included; left in
                                       // place they would fire again for the control's next slot.
                                       for (const auto& connection : *connections)
                                           disconnect(connection);
                                       Ended(control, slot, *brought);
                                   }));
    control.load(QString::fromStdString(slot.Location));
}

void TFrameFetcher::Ended(TPelorin& control, const TSlot& slot, bool brought) {
    // Lowered before progressed is emitted, so that Done is already right for whoever listens.
    --FUnderWay;
    TWebPicture* picture = control.WebPicture();
    if (brought && !picture->Empty()) {
        THistoryMeta meta;
        meta.Origin = picture->Origin();
        meta.Taken = slot.Time;
        classlib::TMemoryStream bytes;
        picture->SaveToStream(&bytes);
        FHistory.Add(FEntry, bytes.Release(), std::move(meta));
        ++FKept;
    }
    // The control holds no decoded frame between its downloads.
    control.SetWebPicture(nullptr);
    emit progressed();
    // This runs after the signal, so a listener must not destroy the fetcher while handling it.
    FetchNext(control);
}
