// The picture view over the full disk (10848 x 10848 pixels) in a 1920 x 1080 view, as the UI
// thread sees it, each figure with its floor:
//   picture/zoom-sweep    from fitted to 8x about a point, in 60 steps;
//   picture/pan-sweep     at 1:1, from the top-left corner to the bottom-right, in 120 steps;
//   floor/prepared-sweep  60 steps that each repaint a widget drawing a prepared 1920 x 1080
//                         image with QPainter;
//   picture/first-frame   a view given the decoded picture's control and shown, until it has
//                         drawn the picture whole, fitted.
// One step runs on each tick of a 60 Hz timer; its frame is the view asked to zoom or pan, then
// repainted at once. Between steps the event loop runs, so that what the view makes off the UI
// thread arrives as it would for a user; the paints it then asks for are frames too. A 1 ms timer
// keeps the longest gap between its ticks on the UI thread during each sweep. Each run has the
// picture freshly decoded, as a picture that has just arrived.

#include "BenchImages.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "ShownPicture.h"
#include "Sweep.h"
#include "WatchedView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using Bytes = std::vector<std::uint8_t>;

const char* const kFullDisk = "10848";
const QSize kViewSize = TShownPicture::kViewSize;
constexpr int kZoomSteps = 60;
constexpr double kZoomEnd = 8;
// The point zoomed about, in the view's coordinates: off its centre, over the picture when fitted.
const QPointF kZoomPoint(0.6 * kViewSize.width(), 0.4 * kViewSize.height());
constexpr int kPanSteps = 120;

// Draws a prepared image of its size: the floor of a frame.
class TPreparedImage final : public QWidget {
public:
    explicit TPreparedImage(QImage image) : FImage(std::move(image)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(FImage.size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FImage); }

private:
    QImage FImage;
};

void ZoomSweep(benchmark::State& state, const Bytes& jpeg) {
    for (auto _ : state) {
        TShownPicture shown(jpeg);
        shown.Show();
        TWatchedView& view = shown.View();
        shown.Settle();
        const double from = view.zoom();
        const auto first = static_cast<std::ptrdiff_t>(view.LoopPaintSeconds.size());
        const TSweep sweep = Sweep(kZoomSteps, [&](int step) {
            view.zoomAbout(from * std::pow(kZoomEnd / from, (step + 1.0) / kZoomSteps), kZoomPoint);
            view.RepaintNow();
        });
        Report(state, sweep, {view.LoopPaintSeconds.begin() + first, view.LoopPaintSeconds.end()});
    }
}

void PanSweep(benchmark::State& state, const Bytes& jpeg) {
    for (auto _ : state) {
        TShownPicture shown(jpeg);
        shown.Show();
        TWatchedView& view = shown.View();
        const QPointF half(kViewSize.width() / 2.0, kViewSize.height() / 2.0);
        const QPointF from = half;
        const QPointF to =
            QPointF(shown.PictureSize().width(), shown.PictureSize().height()) - half;
        view.actualSize();
        view.setImageCentre(from);
        shown.Settle();
        const auto first = static_cast<std::ptrdiff_t>(view.LoopPaintSeconds.size());
        const TSweep sweep = Sweep(kPanSteps, [&](int step) {
            view.setImageCentre(from + (to - from) * (step + 1.0) / kPanSteps);
            view.RepaintNow();
        });
        Report(state, sweep, {view.LoopPaintSeconds.begin() + first, view.LoopPaintSeconds.end()});
    }
}

void PreparedSweep(benchmark::State& state, const Bytes& jpeg) {
    QImage prepared;
    {
        TShownPicture shown(jpeg);
        shown.Show();
        shown.Settle();
        prepared = shown.View().grab().toImage();
    }
    TPreparedImage widget(prepared);
    widget.show();
    for (auto _ : state)
        Report(state, Sweep(kZoomSteps, [&](int) { widget.repaint(); }));
}

// Until the last paint before the view fell quiet: the first frame that shows the picture whole,
// from the reduction it is drawn from, not a coarser copy or the background where tiles are still
// on their way. With the time of its first paint of the picture, whatever it showed, as a counter.
void FirstFrame(benchmark::State& state, const Bytes& jpeg) {
    double firstPaint = 0;
    for (auto _ : state) {
        TShownPicture shown(jpeg);
        const auto start = Clock::now();
        shown.Show();
        firstPaint += Seconds(shown.View().LastPaint - start).count();
        shown.Settle();
        state.SetIterationTime(Seconds(shown.View().LastPaint - start).count());
    }
    state.counters["first_paint_ms"] =
        benchmark::Counter(firstPaint * 1e3, benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv) {
    const TBenchSetup setup = TakeBenchSetup(argc, argv, "full-disk");
    QApplication app(argc, argv);
    const Bytes jpeg = ReadImage(FindImage(setup, kFullDisk));
    RegisterTimed("picture/first-frame", FirstFrame, jpeg)->Iterations(3);
    RegisterTimed("floor/prepared-sweep", PreparedSweep, jpeg)->Iterations(1);
    RegisterTimed("picture/zoom-sweep", ZoomSweep, jpeg)->Iterations(1);
    RegisterTimed("picture/pan-sweep", PanSweep, jpeg)->Iterations(1);
    return RunRegisteredBenchmarks(argc, argv);
}
