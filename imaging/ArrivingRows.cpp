#include "imaging/ArrivingRows.h"

#include "imaging/PlaneReduction.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace imaging {

namespace {

int CeilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

int PlaneCount(const TPlanes& planes) {
    return planes.Gray() ? 1 : 3;
}

} // namespace

TArrivingRows::TArrivingRows(TPlanes planes)
    : FMemory(std::make_shared<TMemory>()), FSteps(ReductionSteps(planes.Width, planes.Height)) {
    int factor = 1;
    int width = planes.Width;
    int height = planes.Height;
    for (const int step : FSteps) {
        factor *= step;
        width = CeilDiv(width, step);
        height = CeilDiv(height, step);
        FMemory->Copies.push_back(
            {factor, AllocatePlanes(width, height, planes.HFactor, planes.VFactor)});
    }
    FMemory->Planes = std::move(planes);
}

const TPlanes& TArrivingRows::Planes() const {
    return FMemory->Planes;
}

// The image's planes hold `rows` rows and their chroma. A copy's row is final once every row of
// its block is; when decoding has ended, the last block holds the rows there are.
TArrivingRows::TReady TArrivingRows::ReadyAt(int rows, bool ended) const {
    const TPlanes& planes = FMemory->Planes;
    TReady ready;
    std::array<int, 3> last{rows, planes.Gray() ? 0 : CeilDiv(rows, planes.VFactor), 0};
    last[2] = last[1];
    ready.Rows.push_back(last);
    for (const int step : FSteps) {
        for (int c = 0; c < 3; ++c)
            last[c] = ended ? CeilDiv(last[c], step) : last[c] / step;
        ready.Rows.push_back(last);
    }
    return ready;
}

// Makes the copies' rows that are ready at `after` and were not at `before`.
void TArrivingRows::Reduce(const TReady& before, const TReady& after) {
    TMemory& memory = *FMemory;
    for (std::size_t level = 1; level < after.Rows.size(); ++level) {
        const TPlanes& from = level == 1 ? memory.Planes : memory.Copies[level - 2].Planes;
        TPlanes& to = memory.Copies[level - 1].Planes;
        const int step = FSteps[level - 1];
        for (int c = 0; c < PlaneCount(to); ++c) {
            const int first = before.Rows[level][c];
            const int end = after.Rows[level][c];
            const int rows = std::min(end * step, after.Rows[level - 1][c]) - first * step;
            if (end > first)
                ReducePlaneRows(from, c, first * step, rows, step, to, first);
        }
    }
}

void TArrivingRows::Decoded(int rows) {
    Reduce(ReadyAt(FDecoded, false), ReadyAt(rows, false));
    FDecoded = rows;
    FPublished.store(rows, std::memory_order_release);
}

std::shared_ptr<const TDecodedPicture> TArrivingRows::Finish(int rows) {
    Reduce(ReadyAt(FDecoded, false), ReadyAt(rows, true));
    FFinished = PictureAt(rows, true);
    FPublished.store(-1, std::memory_order_release);
    return FFinished;
}

// A row's colour takes in the chroma of the row below it: the last rows decoded are final only
// once the next row of chroma is, or the image ends there.
int TArrivingRows::FinishedRows(int decoded) const {
    const TPlanes& planes = FMemory->Planes;
    if (decoded >= planes.Height || planes.Gray())
        return decoded;
    return decoded - (planes.VFactor - 1);
}

std::shared_ptr<const TDecodedPicture> TArrivingRows::PictureAt(int rows, bool ended) const {
    const TMemory& memory = *FMemory;
    const TReady ready = ReadyAt(rows, ended);
    std::vector<TPlanarPicture::TLevel> levels;
    levels.push_back({1, memory.Planes.View(ended ? rows : FinishedRows(rows))});
    for (std::size_t level = 1; level < ready.Rows.size(); ++level) {
        const TPlanes& copy = memory.Copies[level - 1].Planes;
        const auto& copyRows = ready.Rows[level];
        // The rows whose samples, chroma included, are all final.
        const int decoded =
            copy.Gray() ? copyRows[0] : std::min(copyRows[0], copyRows[1] * copy.VFactor);
        levels.push_back({memory.Copies[level - 1].Factor, copy.View(decoded)});
    }
    return std::make_shared<const TPlanarPicture>(QSize(memory.Planes.Width, memory.Planes.Height),
                                                  std::move(levels), FMemory);
}

TArrivingPicture::TSight TArrivingRows::Sight() const {
    const int decoded = FPublished.load(std::memory_order_acquire);
    const TPlanes& planes = FMemory->Planes;
    TArrivingPicture::TSight sight;
    sight.Kind = TArrivingPicture::TKind::Rows;
    if (decoded < 0) {
        sight.Picture = FFinished;
        sight.Rows = planes.Height;
        sight.Percent = 100;
        sight.Complete = true;
        return sight;
    }
    const int finished = FinishedRows(decoded);
    if (finished <= 0)
        return {};
    sight.Rows = finished;
    sight.Percent = static_cast<int>(std::int64_t{finished} * 100 / planes.Height);
    std::lock_guard lock(FLock);
    if (FShownRows != decoded) {
        FShown = PictureAt(decoded, false);
        FShownRows = decoded;
    }
    sight.Picture = FShown;
    return sight;
}

} // namespace imaging
