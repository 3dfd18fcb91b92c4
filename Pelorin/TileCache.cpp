#include "Pelorin/TileCache.h"

namespace {

std::size_t BytesOf(const QImage& tile) {
    return static_cast<std::size_t>(tile.sizeInBytes());
}

} // namespace

void TTileCache::Touch(std::list<TEntry>::iterator entry) {
    entry->Frame = FFrame;
    FEntries.splice(FEntries.begin(), FEntries, entry);
}

const QImage* TTileCache::Find(const TTileKey& key) {
    const auto found = FIndex.find(key);
    if (found == FIndex.end() || found->second->Stale)
        return nullptr;
    Touch(found->second);
    return &found->second->Tile;
}

const QImage* TTileCache::FindStale(const TTileKey& key) const {
    const auto found = FIndex.find(key);
    return found != FIndex.end() && found->second->Stale ? &found->second->Tile : nullptr;
}

bool TTileCache::Contains(const TTileKey& key) const {
    const auto found = FIndex.find(key);
    return found != FIndex.end() && !found->second->Stale;
}

void TTileCache::MakeStale() {
    for (TEntry& entry : FEntries)
        entry.Stale = true;
}

void TTileCache::MakeStale(const std::function<bool(const TTileKey&)>& which) {
    for (TEntry& entry : FEntries)
        if (which(entry.Key))
            entry.Stale = true;
}

void TTileCache::Insert(const TTileKey& key, QImage tile) {
    if (const auto found = FIndex.find(key); found != FIndex.end()) {
        FBytes -= BytesOf(found->second->Tile);
        FEntries.erase(found->second);
        FIndex.erase(found);
    }
    FBytes += BytesOf(tile);
    // A tile arrives for what was last drawn, so it counts as drawn then.
    FEntries.push_front({key, std::move(tile), FFrame});
    FIndex.emplace(key, FEntries.begin());
    while (FBytes > FBudget && FEntries.back().Frame != FFrame) {
        FBytes -= BytesOf(FEntries.back().Tile);
        FIndex.erase(FEntries.back().Key);
        FEntries.pop_back();
    }
}

void TTileCache::Clear() {
    FEntries.clear();
    FIndex.clear();
    FBytes = 0;
}
