// The figures seen from the UI thread, each with its floor:
//   e2e/NAME            URL set until the picture has been painted, as the viewer shows it;
//   floor/fetch/NAME    the same URL fetched by libcurl alone, into memory;
//   floor/progress/NAME the progress bar writes of that download alone, from a worker;
//   ui/longest-gap/...  the longest the UI thread was kept from a 1 ms timer, idle and during
//                       the largest image's download, decode and paint;
//   repaint/...         Paint of the largest image stretched into the image area, first and
//                       repeated, against one pass over its RGB pixels and the Paint of a picture
//                       already of the area's size;
//   paint/longest/...   the longest Paint of the largest image over the seven placements, each
//                       on a freshly decoded picture, first (the time) and repeated (a counter),
//                       in the viewer's image area and in one twice as large each way.

#include "BenchImages.h"
#include "BenchWindow.h"

#include "Pelorin/WebPicturePrivate.h"
#include "imaging/ImagePicture.h"
#include "imaging/PictureService.h"
#include "net/InternetLibrary.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

const char* const kLargest = "48mp";

// With the time of each step, averaged: headers, body, decode (with the hand-over and
// OnChange) and paint (from OnChange until the first Paint has been done).
void EndToEnd(benchmark::State& state, const TBenchImage& image) {
    double steps[4] = {};
    for (auto _ : state) {
        TBenchWindow window(TPicturePosition::bpCenter);
        window.Show();
        window.LoadAndPaint(image.Url);
        window.WaitForWorker();
        const TMilestones m = window.Milestones();
        state.SetIterationTime(Seconds(m.Painted - m.Start).count());
        steps[0] += Seconds(m.FirstProgress - m.Start).count();
        steps[1] += Seconds(m.LastProgress - m.FirstProgress).count();
        steps[2] += Seconds(m.Changed - m.LastProgress).count();
        steps[3] += Seconds(m.Painted - m.Changed).count();
    }
    const char* const names[] = {"headers_ms", "body_ms", "decode_ms", "paint_ms"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] =
            benchmark::Counter(steps[i] * 1e3, benchmark::Counter::kAvgIterations);
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
    auto& bytes = *static_cast<std::vector<char>*>(body);
    bytes.insert(bytes.end(), data, data + size * count);
    return size * count;
}

void Fetch(benchmark::State& state, const TBenchImage& image) {
    for (auto _ : state) {
        std::vector<char> body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, image.Url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (result != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(result));
            break;
        }
        benchmark::DoNotOptimize(body.data());
    }
}

// The progress events of the image's download alone: the control's progress handler called
// from a worker with the sizes a download of 4096-byte reads reports, while the UI thread runs
// its event loop.
void ProgressEvents(benchmark::State& state, const TBenchImage& image) {
    const auto total = static_cast<std::uint32_t>(std::filesystem::file_size(image.Path));
    TBenchWindow window(TPicturePosition::bpCenter);
    window.Show();
    TPelorin& control = window.Control();
    for (auto _ : state) {
        QEventLoop loop;
        const auto start = Clock::now();
        std::thread worker([&] {
            control.OnDownLoadProgress(&control, 0, total);
            std::uint32_t size = 0;
            bool more = true;
            while (more) {
                const std::uint32_t read = std::min<std::uint32_t>(4096, total - size);
                more = read == 4096;
                size += read;
                control.OnDownLoadProgress(&control, size, total);
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        state.SetIterationTime(Seconds(Clock::now() - start).count());
    }
}

void LongestGapIdle(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        QEventLoop loop;
        TTickWatch watch;
        QTimer::singleShot(std::chrono::seconds(1), &loop, &QEventLoop::quit);
        loop.exec();
        longest = std::max(longest, watch.LongestGap().count());
        state.SetIterationTime(watch.LongestGap().count());
    }
    state.counters["longest_ms"] = longest * 1e3;
}

void LongestGapLoading(benchmark::State& state, const TBenchImage& image) {
    double longest = 0;
    for (auto _ : state) {
        TBenchWindow window(TPicturePosition::bpCenter);
        window.Show();
        TTickWatch watch;
        window.LoadAndPaint(image.Url);
        longest = std::max(longest, watch.LongestGap().count());
        state.SetIterationTime(watch.LongestGap().count());
        window.WaitForWorker();
    }
    state.counters["longest_ms"] = longest * 1e3;
}

// The image as the control holds it.
std::shared_ptr<const imaging::TDecodedPicture> DecodedPicture(const TBenchImage& image) {
    return imaging::DecodePicture(ReadImage(image), {});
}

// The image decoded to RGB whole, as a floor's picture.
QImage RgbImage(const TBenchImage& image) {
    QImage rgb;
    if (const std::string error = TRgbDecode().Decode(ReadImage(image), rgb); !error.empty())
        Fail(image.Path + ": " + error);
    return rgb;
}

// Gives the control a picture of its own, so that nothing of an earlier Paint is kept. The
// repaint it asks for is left to the next TimedRepaint.
void Install(TPelorin& control, std::shared_ptr<const imaging::TDecodedPicture> picture) {
    TWebPicturePrivate::InstallDecoded(*control.WebPicture(), {}, std::move(picture));
}

// Seconds of one repaint of the control; negative when nothing was painted.
double RepaintSeconds(TWatchedPelorin& control) {
    const int before = control.ImagePaints;
    const auto start = Clock::now();
    control.repaint();
    const double seconds = Seconds(Clock::now() - start).count();
    return control.ImagePaints == before ? -1 : seconds;
}

// Paints the control at once; false when nothing was painted.
bool TimedRepaint(benchmark::State& state, TWatchedPelorin& control) {
    const double seconds = RepaintSeconds(control);
    if (seconds < 0) {
        state.SkipWithError("repaint() did not paint the picture");
        return false;
    }
    state.SetIterationTime(seconds);
    return true;
}

void RepaintStretchedFirst(benchmark::State& state, const TBenchImage& image) {
    TBenchWindow window(TPicturePosition::bpStretched);
    window.Show();
    for (auto _ : state) {
        Install(window.Control(), DecodedPicture(image));
        if (!TimedRepaint(state, window.Control()))
            break;
    }
}

void RepaintStretched(benchmark::State& state,
                      std::shared_ptr<const imaging::TDecodedPicture> picture) {
    TBenchWindow window(TPicturePosition::bpStretched);
    window.Show();
    Install(window.Control(), std::move(picture));
    window.Control().repaint();
    for (auto _ : state)
        if (!TimedRepaint(state, window.Control()))
            break;
}

void RepaintStretchedRepeated(benchmark::State& state, const TBenchImage& image) {
    RepaintStretched(state, DecodedPicture(image));
}

void RepaintAreaSized(benchmark::State& state, const TBenchImage& image) {
    RepaintStretched(state, std::make_shared<imaging::TImagePicture>(RgbImage(image).scaled(
                                TBenchWindow::kAreaWidth, TBenchWindow::kAreaHeight)));
}

// Every smooth reduction of the RGB image reads every pixel once at least.
void ReadPixels(benchmark::State& state, const TBenchImage& image) {
    const QImage decoded = RgbImage(image);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int y = 0; y < decoded.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(decoded.constScanLine(y));
            sum = std::accumulate(row, row + decoded.width(), sum);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void LongestPaint(benchmark::State& state, const TBenchImage& image, QSize area) {
    constexpr TPicturePosition kPlacements[] = {
        TPicturePosition::bpTopLeft,    TPicturePosition::bpTopRight,
        TPicturePosition::bpBottomLeft, TPicturePosition::bpBottomRight,
        TPicturePosition::bpCenter,     TPicturePosition::bpTiled,
        TPicturePosition::bpStretched};
    for (auto _ : state) {
        double first = 0;
        double repeated = 0;
        int slowest = 0;
        for (int i = 0; i < 7; ++i) {
            TBenchWindow window(kPlacements[i], area);
            window.Show();
            Install(window.Control(), DecodedPicture(image));
            const double once = RepaintSeconds(window.Control());
            const double again = RepaintSeconds(window.Control());
            if (once < 0 || again < 0) {
                state.SkipWithError("repaint() did not paint the picture");
                return;
            }
            if (once > first)
                slowest = i;
            first = std::max(first, once);
            repeated = std::max(repeated, again);
        }
        state.SetIterationTime(first);
        state.counters["repeated_ms"] = repeated * 1e3;
        state.counters["slowest_placement"] = slowest;
    }
}

template <class... Args>
benchmark::internal::Benchmark* Register(const std::string& name, Args&&... args) {
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    const TBenchSetup setup = TakeBenchSetup(argc, argv);
    QApplication app(argc, argv);
    net::TInternetLibrary internet;
    const TBenchImage& largest = FindImage(setup, kLargest);

    for (const TBenchImage& image : setup.Images) {
        Register("e2e/" + image.Name, EndToEnd, image)->UseManualTime();
        Register("floor/fetch/" + image.Name, Fetch, image)->UseRealTime();
        Register("floor/progress/" + image.Name, ProgressEvents, image)->UseManualTime();
    }
    Register("ui/longest-gap/idle", LongestGapIdle)->UseManualTime()->Iterations(3);
    Register("ui/longest-gap/" + largest.Name, LongestGapLoading, largest)
        ->UseManualTime()
        ->Iterations(3);
    Register("repaint/stretched-first/" + largest.Name, RepaintStretchedFirst, largest)
        ->UseManualTime();
    Register("floor/read-pixels/" + largest.Name, ReadPixels, largest)->UseRealTime();
    Register("repaint/stretched-repeated/" + largest.Name, RepaintStretchedRepeated, largest)
        ->UseManualTime();
    Register("floor/repaint/area-sized", RepaintAreaSized, largest)->UseManualTime();
    const QSize area(TBenchWindow::kAreaWidth, TBenchWindow::kAreaHeight);
    for (const QSize size : {area, area * 2})
        Register("paint/longest/" + largest.Name + "/" + std::to_string(size.width()) + "x" +
                     std::to_string(size.height()),
                 LongestPaint, largest, size)
            ->UseManualTime()
            ->Iterations(1);

    return RunRegisteredBenchmarks(argc, argv);
}
