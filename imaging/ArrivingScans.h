#pragma once
// The pictures of a JPEG of several scans while they arrive: now and then, after a scan, the
// decoder runs an output pass over the whole image, and each row of blocks it gives is reduced at
// once into a copy that takes a sixty-fourth of the image's planes (a sixteenth for a smaller
// image, which keeps one reduced copy; a small image is copied whole).
// Once the pass is done the copy is published, and the next pass writes into a copy of its own,
// so readers draw a copy that no longer changes (see TArrivingPicture).

#include "imaging/Planes.h"
#include "imaging/Publication.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace imaging {

class TArrivingScans final : public TPublication {
public:
    // For an image laid out as `planes` (whose memory is not used), of which `totalBytes` bytes
    // are announced (0: not known).
    TArrivingScans(const TPlanes& planes, std::size_t totalBytes);

    // Decoder: an output pass begins. Raises EImageOutOfMemory when its copy's memory cannot be
    // had.
    void BeginPass();
    // Decoder: the next rows of the pass, from the image row `top` on, whole rows of blocks
    // given as planes of their own.
    void AddRows(const TPlanes& rows, int top);
    // Decoder: the pass is done; it shows `scans` complete scans, which end `bytes` bytes into
    // the file. Publishes its copy.
    void EndPass(int scans, std::size_t bytes);
    // Decoder, once decoding has ended: the finished picture, published in place of the copies.
    void Finish(std::shared_ptr<const TDecodedPicture> picture);

    TArrivingPicture::TSight Sight() const override;

private:
    const int FWidth;
    const int FHeight;
    const int FHFactor;
    const int FVFactor;
    const std::size_t FTotalBytes;
    int FFactor = 1;         // image pixels per pixel of the first copy
    std::vector<int> FSteps; // each further copy from the one before
    // The first copy of the pass under way; the smaller ones are made from it at its end.
    TPlanes FCopy;

    mutable std::mutex FLock;
    TArrivingPicture::TSight FShown; // guarded by FLock
};

} // namespace imaging
