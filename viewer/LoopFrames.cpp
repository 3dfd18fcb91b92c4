#include "viewer/LoopFrames.h"

#include <algorithm>
#include <future>
#include <optional>
#include <set>
#include <utility>

TLoopFrames::TLoopFrames(THistoryStore store) : FStore(std::move(store)), FCalls(*this) {}

TLoopFrames::~TLoopFrames() {
    ++FLatest;
}

void TLoopFrames::Load(const std::string& entry, QSize drawn) {
    const unsigned load = ++FLatest;
    FWorker.Run([this, load, entry, drawn, before = FFrames] {
        // Each version once, with its frame when it was decoded before.
        std::vector<std::pair<THistoryStore::TVersion, std::optional<TFrame>>> versions;
        std::set<QByteArray> hashes;
        for (THistoryStore::TVersion& version : FStore.Versions(entry)) {
            if (!hashes.insert(version.Meta.Hash).second)
                continue;
            const auto known = std::find_if(before.begin(), before.end(),
                                            [&](const TFrame& f) { return f.Id == version.Id; });
            versions.emplace_back(std::move(version), known != before.end()
                                                          ? std::optional<TFrame>(*known)
                                                          : std::nullopt);
        }
        // The bytes of the next version to decode are read and checked on a thread of their own
        // while the one before decodes.
        const auto readFrom = [&](std::size_t from) {
            while (from < versions.size() && versions[from].second)
                ++from;
            if (from == versions.size())
                return std::future<std::optional<std::vector<std::uint8_t>>>();
            return std::async(std::launch::async, [this, entry, version = versions[from].first] {
                return FStore.Bytes(entry, version);
            });
        };
        auto next = readFrom(0);
        std::vector<TFrame> frames;
        for (std::size_t i = 0; i < versions.size(); ++i) {
            if (FLatest != load)
                return;
            const auto& [version, known] = versions[i];
            if (known) {
                frames.push_back(*known);
                continue;
            }
            const auto bytes = next.get();
            next = readFrom(i + 1);
            TPictureFrame picture = bytes ? TPictureFrame::Decode(*bytes, drawn) : TPictureFrame();
            if (!picture.IsNull())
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
    const QString id = FFrames[static_cast<std::size_t>(index)].Id;
    FWorker.Run([this, load, entry, id, done = std::move(done)] {
        for (const THistoryStore::TVersion& version : FStore.Versions(entry)) {
            if (version.Id != id || FLatest != load)
                continue;
            const auto bytes = FStore.Bytes(entry, version);
            TPictureFrame whole = bytes ? TPictureFrame::Decode(*bytes) : TPictureFrame();
            if (!whole.IsNull())
                FCalls.Post([this, load, done, whole] {
                    if (load == FLatest)
                        done(whole);
                });
        }
    });
}
