// The picture window's loop over the full disk (10848 x 10848 pixels): 24 kept versions of it in
// a history folder of its own (XDG_CACHE_HOME pointed at a temporary folder), each figure with
// what it is held to:
//   loop/scaled-decode   one frame decoded at the size a 1920 x 1080 view draws it
//                        (TPictureFrame::Decode), the floor of making the loop;
//   loop/make-and-play   TLoopFrames loading the 24 frames for that view, from Load until loaded
//                        (the iteration's time), then a 1920 x 1080 view stepping through them
//                        twice, one frame on each tick of a 60 Hz timer (setFrame and a repaint at
//                        once); the longest gap between 1 ms timer ticks on the UI thread while
//                        the loop is made and while it plays;
//   loop/memory          the peak and the resident size of the process once it shows one picture,
//                        the full disk decoded whole in the view, and once it has made and played
//                        the loop besides (its resident size also once the loop is made, before
//                        it plays): to be run alone, a process each time.

#include "BenchImages.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "ShownPicture.h"
#include "Sweep.h"

#include "viewer/LoopFrames.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Bytes = std::vector<std::uint8_t>;

const char* const kFullDisk = "10848";
const std::string kEntry = "http://127.0.0.1/full-disk.jpg";
constexpr int kFrames = 24;
constexpr int kRounds = 2;

// The picture with a comment that numbers it after its start of image: each version's bytes
// differ, so that each is a frame of its own, and decode alike.
Bytes Numbered(const Bytes& jpeg, int number) {
    Bytes numbered(jpeg.begin(), jpeg.begin() + 2);
    const auto byte = static_cast<std::uint8_t>(number);
    numbered.insert(numbered.end(), {0xFF, 0xFE, 0x00, 0x03, byte});
    numbered.insert(numbered.end(), jpeg.begin() + 2, jpeg.end());
    return numbered;
}

// Points the cache folder at `cache`, and returns the history's folder in it.
QString HistoryIn(const QTemporaryDir& cache) {
    if (!cache.isValid())
        Fail("no temporary folder for the history");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    return THistoryStore::DefaultFolder();
}

// A history folder of its own, with the picture kept kFrames times, ten minutes apart.
class TFilledHistory {
public:
    explicit TFilledHistory(const Bytes& jpeg) {
        const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-600 * kFrames);
        for (int i = 0; i < kFrames; ++i) {
            THistoryMeta meta;
            meta.Origin.Url = kEntry;
            meta.Received = first.addSecs(600 * i);
            if (FStore.Add(kEntry, Numbered(jpeg, i), meta) != THistoryStore::TAdded::Kept)
                Fail("the history did not keep a version");
        }
    }

    const THistoryStore& Store() const { return FStore; }

private:
    QTemporaryDir FCache;
    THistoryStore FStore{HistoryIn(FCache), {kFrames, qint64{2048} << 20}};
};

struct TMade {
    double Seconds = 0;
    double LongestGap = 0;
};

// Loads the loop's frames for the view and runs the UI thread until they are there.
TMade MakeLoop(TLoopFrames& frames) {
    const TTickWatch watch;
    QEventLoop loop;
    bool loaded = false;
    const auto connection = QObject::connect(&frames, &TLoopFrames::loaded, [&] {
        loaded = true;
        loop.quit();
    });
    const auto start = Clock::now();
    frames.Load(kEntry, TShownPicture::kViewSize);
    RunLoopUntil(
        loop, [&] { return loaded; }, "the loop's frames");
    const double made = Seconds(Clock::now() - start).count();
    QObject::disconnect(connection);
    if (frames.Frames().size() != kFrames)
        Fail("the loop has " + std::to_string(frames.Frames().size()) + " frames, not " +
             std::to_string(kFrames));
    return {made, watch.LongestGap().count()};
}

// Steps the view through the frames kRounds times, one on each tick.
TSweep PlayLoop(TWatchedView& view, const TLoopFrames& frames) {
    return Sweep(kRounds * kFrames, [&](int step) {
        view.setFrame(frames.Frames()[static_cast<std::size_t>(step % kFrames)].Picture);
        view.RepaintNow();
    });
}

void ScaledDecode(benchmark::State& state, const Bytes& jpeg) {
    for (auto _ : state) {
        const auto start = Clock::now();
        const TPictureFrame frame = TPictureFrame::Decode(jpeg, TShownPicture::kViewSize);
        state.SetIterationTime(Seconds(Clock::now() - start).count());
        if (frame.IsNull())
            Fail("the frame could not be decoded");
    }
}

void MakeAndPlay(benchmark::State& state, const Bytes& jpeg, const TFilledHistory& history) {
    for (auto _ : state) {
        TShownPicture shown(jpeg);
        shown.Show();
        shown.Settle();
        TLoopFrames frames(history.Store());
        const TMade made = MakeLoop(frames);
        TWatchedView& view = shown.View();
        const auto first = static_cast<std::ptrdiff_t>(view.LoopPaintSeconds.size());
        Report(state, PlayLoop(view, frames),
               {view.LoopPaintSeconds.begin() + first, view.LoopPaintSeconds.end()});
        state.SetIterationTime(made.Seconds);
        state.counters["make_gap_ms"] = made.LongestGap * 1e3;
    }
}

void Memory(benchmark::State& state, const Bytes& jpeg, const TFilledHistory& history) {
    for (auto _ : state) {
        TShownPicture shown(jpeg);
        shown.Show();
        shown.Settle();
        state.counters["one_picture_peak_bytes"] = StatusBytes("VmHWM");
        state.counters["one_picture_resident_bytes"] = StatusBytes("VmRSS");
        TLoopFrames frames(history.Store());
        MakeLoop(frames);
        state.counters["made_resident_bytes"] = StatusBytes("VmRSS");
        state.counters["made_peak_bytes"] = StatusBytes("VmHWM");
        PlayLoop(shown.View(), frames);
        state.counters["peak_bytes"] = StatusBytes("VmHWM");
        state.counters["resident_bytes"] = StatusBytes("VmRSS");
        state.counters["frames"] = static_cast<double>(frames.Frames().size());
    }
}

} // namespace

int main(int argc, char** argv) {
    const TBenchSetup setup = TakeBenchSetup(argc, argv, "full-disk");
    QApplication app(argc, argv);
    const Bytes jpeg = ReadImage(FindImage(setup, kFullDisk));
    const TFilledHistory history(jpeg);
    RegisterTimed("loop/scaled-decode", ScaledDecode, jpeg)->Iterations(5);
    RegisterTimed("loop/make-and-play", MakeAndPlay, jpeg, std::cref(history))->Iterations(1);
    RegisterTimed("loop/memory", Memory, jpeg, std::cref(history))->Iterations(1);
    return RunRegisteredBenchmarks(argc, argv);
}
