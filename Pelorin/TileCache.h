#pragma once
// The tiles a picture view has converted, most recently drawn first, within a memory budget that
// only the tiles of the frame being drawn may exceed. UI thread.

#include "Pelorin/PictureTiles.h"

#include <QImage>

#include <cstddef>
#include <list>
#include <unordered_map>

class TTileCache {
public:
    explicit TTileCache(std::size_t budgetBytes) : FBudget(budgetBytes) {}

    // The tile, null when it is not kept. Marks it as drawn in this frame.
    const QImage* Find(const TTileKey& key);
    // Whether the tile is kept, without marking it.
    bool Contains(const TTileKey& key) const { return FIndex.contains(key); }
    // Keeps the tile, then drops the least recently drawn ones beyond the budget, none of this
    // frame's.
    void Insert(const TTileKey& key, QImage tile);
    // Starts the next frame: the tiles found from now on are this frame's.
    void NextFrame() { ++FFrame; }
    // Drops every tile.
    void Clear();

    std::size_t Bytes() const { return FBytes; }

private:
    struct TEntry {
        TTileKey Key;
        QImage Tile;
        unsigned Frame;
    };
    void Touch(std::list<TEntry>::iterator entry);

    std::size_t FBudget;
    std::size_t FBytes = 0;
    unsigned FFrame = 0;
    std::list<TEntry> FEntries; // most recently drawn first
    std::unordered_map<TTileKey, std::list<TEntry>::iterator> FIndex;
};
