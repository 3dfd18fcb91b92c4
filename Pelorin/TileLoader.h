#pragma once
// Converts the tiles a picture view wants on the threads of Qt's global pool, a few at a time,
// and hands each back on the UI thread. The UI thread never waits for the workers: the newest
// wish list replaces the older, a tile of a picture that is no longer shown is dropped when it
// arrives, and a worker holds the decoded picture it reads, so nothing it uses is freed under
// it. Destroying the loader drops everything still under way.

#include "Pelorin/PictureTiles.h"

#include "imaging/PictureService.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class TTileLoader : public QObject {
public:
    // arrived(key, tile) is called on the UI thread for each tile of the current picture; a
    // tile that could not be converted (memory ran out) is not asked for again.
    explicit TTileLoader(std::function<void(const TTileKey&, QImage)> arrived);
    ~TTileLoader() override;

    // The picture whose tiles are converted from now on; null for none. Forgets the wishes.
    void SetPicture(std::shared_ptr<const imaging::TDecodedPicture> picture);
    // The tiles wanted now, most wanted first, in place of those wanted before; tiles under
    // way are not started again.
    void Want(std::vector<TTileKey> keys);

    // How a worker reaches the loader (see TileLoader.cpp), and where its tile arrives.
    struct TChannel;
    void Arrived(const std::shared_ptr<const imaging::TDecodedPicture>& picture,
                 const TTileKey& key, QImage tile);

private:
    void StartMore();

    std::function<void(const TTileKey&, QImage)> FArrived;
    std::shared_ptr<TChannel> FChannel;
    std::shared_ptr<const imaging::TDecodedPicture> FPicture;
    std::vector<TTileKey> FWanted;         // most wanted first
    std::unordered_set<TTileKey> FRunning; // of the current picture
    std::unordered_set<TTileKey> FFailed;  // of the current picture
    int FUnderWay = 0;                     // of any picture
};
