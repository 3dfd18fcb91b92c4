#pragma once
// Steps of the UI thread, one on each tick of a 60 Hz timer, as a user sees them: how long each
// step takes, and the longest gap between the ticks of a 1 ms timer meanwhile.

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

struct TSweep {
    // The seconds of each step, in order.
    std::vector<double> Frames;
    double LongestGap = 0;
};

// Runs frame(i) for each i below steps, one on each tick, and times each. Between steps the event
// loop runs, so that what is made off the UI thread arrives as it would for a user.
TSweep Sweep(int steps, const std::function<void(int)>& frame);

double Median(std::vector<double> values);

// The sweep's figures (median_ms, longest_ms, longest_gap_ms, paints_between,
// longest_between_ms; the median is the iteration's time); the seconds of the paints that the
// event loop ran between its steps count as frames for the longest.
void Report(benchmark::State& state, const TSweep& sweep, const std::vector<double>& between = {});
