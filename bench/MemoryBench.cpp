// Memory: the peak resident size of a process that has downloaded, decoded and painted the
// largest test image as the viewer shows it, against its floor, the encoded bytes plus the 1.5
// bytes a pixel of its planes. Runs in a process of its own, so that nothing else has raised the
// peak. Then the resident size of a control left refreshing: after a warm-up and after a
// thousand refreshes more, against answers that mix new pictures, 304s, errors and bodies that
// break off.

#include "BenchImages.h"
#include "BenchRuns.h"
#include "BenchWindow.h"

#include "net/InternetLibrary.h"

#include "support/RefreshSoak.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <string>

namespace {

const char* const kLargest = "48mp";

void PeakResident(benchmark::State& state, const TBenchImage& image) {
    for (auto _ : state) {
        TBenchWindow window(TPicturePosition::bpCenter);
        window.Show();
        state.counters["before_peak_bytes"] = StatusBytes("VmHWM");
        window.LoadAndPaint(image.Url);
        window.WaitForWorker();
        state.counters["peak_bytes"] = StatusBytes("VmHWM");
        state.counters["encoded_bytes"] =
            static_cast<double>(std::filesystem::file_size(image.Path));
        state.counters["pixels"] = static_cast<double>(window.Control().WebPicture()->Width()) *
                                   window.Control().WebPicture()->Height();
    }
}

void RefreshSoak(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TRefreshSoak soak;
        if (!soak.Run(200)) {
            state.SkipWithError("the warm-up refreshes did not end");
            return;
        }
        state.counters["before_bytes"] = StatusBytes("VmRSS");
        if (!soak.Run(1000)) {
            state.SkipWithError("the refreshes did not end");
            return;
        }
        state.counters["after_bytes"] = StatusBytes("VmRSS");
        state.counters["refreshes"] = soak.Ended();
    }
}

} // namespace

int main(int argc, char** argv) {
    const TBenchSetup setup = TakeBenchSetup(argc, argv);
    QApplication app(argc, argv);
    net::TInternetLibrary internet;
    const TBenchImage& largest = FindImage(setup, kLargest);
    benchmark::RegisterBenchmark(("memory/" + largest.Name).c_str(), PeakResident, largest)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // After the peak: its own memory must not count there.
    benchmark::RegisterBenchmark("memory/refresh-soak", RefreshSoak)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    return RunRegisteredBenchmarks(argc, argv);
}
