#include "imaging/ArrivingScans.h"

#include "imaging/PlanarPicture.h"
#include "imaging/PlaneReduction.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace imaging {

TArrivingScans::TArrivingScans(const TPlanes& planes, std::size_t totalBytes)
    : FWidth(planes.Width), FHeight(planes.Height), FHFactor(planes.HFactor),
      FVFactor(planes.VFactor), FTotalBytes(totalBytes),
      FSteps(ReductionSteps(planes.Width, planes.Height)) {
    // The picture's second reduced copy (an eighth across, enough to draw the whole picture on
    // a screen), or its first, or the image itself when it keeps none: two of them at a time,
    // the one shown and the one a pass makes, take less than the first copy would alone.
    const std::size_t skipped = std::min<std::size_t>(FSteps.size(), 2);
    for (std::size_t step = 0; step < skipped; ++step)
        FFactor *= FSteps[step];
    FSteps.erase(FSteps.begin(), FSteps.begin() + static_cast<std::ptrdiff_t>(skipped));
}

void TArrivingScans::BeginPass() {
    FCopy = AllocatePlanes((FWidth + FFactor - 1) / FFactor, (FHeight + FFactor - 1) / FFactor,
                           FHFactor, FVFactor);
}

void TArrivingScans::AddRows(const TPlanes& rows, int top) {
    for (int c = 0; c < (rows.Gray() ? 1 : 3); ++c) {
        const int first = c == 0 ? top : top / FVFactor;
        ReducePlaneRows(rows, c, 0, PlaneRows(rows, c), FFactor, FCopy, first / FFactor);
    }
}

void TArrivingScans::EndPass(int scans, std::size_t bytes) {
    std::vector<TPlanarPicture::TLevel> levels;
    levels.push_back({FFactor, std::move(FCopy)});
    for (const int step : FSteps) {
        const TPlanarPicture::TLevel& last = levels.back();
        levels.push_back({last.Factor * step, ReducePlanes(last.Planes, step)});
    }
    TArrivingPicture::TSight sight;
    sight.Kind = TArrivingPicture::TKind::Scans;
    sight.Picture =
        std::make_shared<const TPlanarPicture>(QSize(FWidth, FHeight), std::move(levels), nullptr);
    sight.Rows = FHeight;
    sight.Percent = FTotalBytes == 0 ? 0
                                     : static_cast<int>(std::min<std::uint64_t>(
                                           100, std::uint64_t{bytes} * 100 / FTotalBytes));
    sight.Scans = scans;
    std::lock_guard lock(FLock);
    FShown = std::move(sight);
}

void TArrivingScans::Finish(std::shared_ptr<const TDecodedPicture> picture) {
    std::lock_guard lock(FLock);
    FShown.Kind = TArrivingPicture::TKind::Scans;
    FShown.Picture = std::move(picture);
    FShown.Rows = FHeight;
    FShown.Percent = 100;
    FShown.Complete = true;
}

TArrivingPicture::TSight TArrivingScans::Sight() const {
    std::lock_guard lock(FLock);
    return FShown;
}

} // namespace imaging
