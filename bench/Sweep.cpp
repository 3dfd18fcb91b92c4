#include "Sweep.h"

#include "BenchWindow.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto kTick = std::chrono::milliseconds(16);

} // namespace

TSweep Sweep(int steps, const std::function<void(int)>& frame) {
    TSweep sweep;
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    int done = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // The tick after the last step ends the sweep, so that the gap of that step is seen.
        if (done == steps) {
            loop.quit();
            return;
        }
        const auto start = Clock::now();
        frame(done++);
        sweep.Frames.push_back(Seconds(Clock::now() - start).count());
    });
    const TTickWatch watch;
    ticks.start(kTick);
    loop.exec();
    sweep.LongestGap = watch.LongestGap().count();
    return sweep;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Report(benchmark::State& state, const TSweep& sweep, const std::vector<double>& between) {
    const double longestBetween =
        between.empty() ? 0 : *std::max_element(between.begin(), between.end());
    const double median = Median(sweep.Frames);
    state.SetIterationTime(median);
    state.counters["median_ms"] = median * 1e3;
    state.counters["longest_ms"] =
        std::max(*std::max_element(sweep.Frames.begin(), sweep.Frames.end()), longestBetween) * 1e3;
    state.counters["longest_gap_ms"] = sweep.LongestGap * 1e3;
    state.counters["paints_between"] = static_cast<double>(between.size());
    state.counters["longest_between_ms"] = longestBetween * 1e3;
}
