#pragma once
// The tiles a picture view has converted, most recently drawn first, within a memory budget that
// only the tiles of the frame being drawn may exceed. Tiles of the picture shown before a
// refresh stay as stale ones, to stand in for their successors until those come. UI thread.

#include "Pelorin/PictureTiles.h"

#include <QImage>

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>

class TTileCache {
public:
    explicit TTileCache(std::size_t budgetBytes) : FBudget(budgetBytes) {}

    // The tile, null when it is not kept (or only stale). Marks it as drawn in this frame.
    const QImage* Find(const TTileKey& key);
    // The stale tile, null when there is none.
    const QImage* FindStale(const TTileKey& key) const;
    // Whether the tile is kept and not stale, without marking it.
    bool Contains(const TTileKey& key) const;
    // Keeps the tile in place of any stale one, then drops the least recently drawn ones beyond
    // the budget, none of this frame's.
    void Insert(const TTileKey& key, QImage tile);
    // Makes every tile kept stale: the picture was refreshed.
    void MakeStale();
    // Makes the tiles kept for which which(key) holds stale: that part of the picture changed.
    void MakeStale(const std::function<bool(const TTileKey&)>& which);
    // Starts the next frame: the tiles found from now on are this frame's.
    void NextFrame() { ++FFrame; }
    // Drops every tile.
    void Clear();

    std::size_t Bytes() const { return FBytes; }
    // The bytes that may be added before the budget is reached.
    std::size_t Room() const { return FBytes < FBudget ? FBudget - FBytes : 0; }

private:
    struct TEntry {
        TTileKey Key;
        QImage Tile;
        unsigned Frame;
        bool Stale = false;
    };
    void Touch(std::list<TEntry>::iterator entry);

    std::size_t FBudget;
    std::size_t FBytes = 0;
    unsigned FFrame = 0;
    std::list<TEntry> FEntries; // most recently drawn first
    std::unordered_map<TTileKey, std::list<TEntry>::iterator> FIndex;
};
