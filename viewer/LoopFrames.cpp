#include "viewer/LoopFrames.h"

#include <algorithm>
#include <future>
#include <set>

TLoopFrames::TLoopFrames(THistoryStore store) : FStore(std::move(store)), FCalls(*this) {}

TLoopFrames::~TLoopFrames() {
    ++FLatest;
    ++FLatestWhole;
}

void TLoopFrames::Load(const std::string& entry, QSize drawn) {
    const unsigned load = ++FLatest;
    FWorker.Run([this, load, entry, drawn, before = FFrames] {
        std::vector<TFrame> frames;
        std::set<QByteArray> hashes;
        for (const THistoryStore::TVersion& version : FStore.Versions(entry)) {
            if (FLatest != load)
                return;
            if (!hashes.insert(version.Meta.Hash).second)
                continue;
            const auto known = std::find_if(before.begin(), before.end(),
                                            [&](const TFrame& f) { return f.Id == version.Id; });
            if (known != before.end()) {
                frames.push_back(*known);
                continue;
            }
            // The bytes are checked on a thread of their own while they decode; the frame of
            // bytes that are not those described is dropped.
            const auto bytes = FStore.UncheckedBytes(entry, version);
            if (!bytes)
                continue;
            auto described = std::async(std::launch::async,
                                        [&] { return FStore.Describes(entry, version, *bytes); });
            TPictureFrame picture = TPictureFrame::Decode(*bytes, drawn);
            if (described.get() && !picture.IsNull())
                frames.push_back({version.Id, version.Meta.Time(), std::move(picture)});
        }
        FCalls.Post([this, load, frames = std::move(frames)]() mutable {
            if (load != FLatest)
                return;
            FFrames = std::move(frames);
            emit loaded();
        });
    });
}

void TLoopFrames::LoadWhole(const std::string& entry, int index,
                            std::function<void(const TPictureFrame&)> done) {
    if (index < 0 || index >= static_cast<int>(FFrames.size()))
        return;
    const unsigned load = FLatest;
    const unsigned wanted = ++FLatestWhole;
    const QString id = FFrames[static_cast<std::size_t>(index)].Id;
    FWorker.Run([this, load, wanted, entry, id, done = std::move(done)] {
        const auto current = [&] { return FLatest == load && FLatestWhole == wanted; };
        for (const THistoryStore::TVersion& version : FStore.Versions(entry)) {
            if (version.Id != id || !current())
                continue;
            const auto bytes = FStore.Bytes(entry, version);
            TPictureFrame whole = bytes ? TPictureFrame::Decode(*bytes) : TPictureFrame();
            if (!whole.IsNull())
                FCalls.Post([this, load, wanted, done, whole] {
                    if (load == FLatest && wanted == FLatestWhole)
                        done(whole);
                });
        }
    });
}
