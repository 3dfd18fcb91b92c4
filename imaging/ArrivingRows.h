#pragma once
// The planes of a single-scan JPEG while it is decoded from the top, and the reduced copies that
// its finished picture keeps, made a few rows at a time as the rows come, so that the finished
// picture takes them over as they are. Readers draw the rows the decoder has counted as finished
// while it writes those below (see TArrivingPicture).

#include "imaging/PlanarPicture.h"
#include "imaging/Publication.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace imaging {

class TArrivingRows final : public TPublication {
public:
    // Takes the planes that the decoder writes (their memory stays here while any reader holds a
    // picture of them) and makes room for the copies. Raises EImageOutOfMemory when that memory
    // cannot be had.
    explicit TArrivingRows(TPlanes planes);

    // The planes' layout, for the decoder to write rows into.
    const TPlanes& Planes() const;
    // Decoder: the first `rows` rows of the image, a multiple of the rows of blocks that it
    // decodes at a time, are written, with their chroma. Makes the copies' rows that they finish
    // and publishes them.
    void Decoded(int rows);
    // Decoder, once decoding has ended with `rows` rows written: the finished picture, as
    // TPlanarPicture makes it of planes with those rows decoded.
    std::shared_ptr<const TDecodedPicture> Finish(int rows);

    TArrivingPicture::TSight Sight() const override;

private:
    // The planes and their copies, kept by every picture made of them.
    struct TMemory {
        TPlanes Planes;
        std::vector<TPlanarPicture::TLevel> Copies;
    };
    // The rows of each plane of the image and of each copy that hold their final samples.
    struct TReady {
        std::vector<std::array<int, 3>> Rows; // the image's, then each copy's
    };
    TReady ReadyAt(int rows, bool ended) const;
    void Reduce(const TReady& before, const TReady& after);
    // The rows of the image whose pixels are final once `decoded` rows are.
    int FinishedRows(int decoded) const;
    std::shared_ptr<const TDecodedPicture> PictureAt(int rows, bool ended) const;

    std::shared_ptr<TMemory> FMemory;
    std::vector<int> FSteps; // each copy from the one before
    int FDecoded = 0;        // decoder's own count
    // The rows decoded, published with release after their rows and copies are written; -1 once
    // Finish has made the finished picture.
    std::atomic<int> FPublished{0};
    std::shared_ptr<const TDecodedPicture> FFinished; // set before FPublished is -1

    // The last picture a reader was given, and for how many rows: readers that come before more
    // rows do share its conversions.
    mutable std::mutex FLock;
    mutable int FShownRows = -1;                           // guarded by FLock
    mutable std::shared_ptr<const TDecodedPicture> FShown; // guarded by FLock
};

} // namespace imaging
