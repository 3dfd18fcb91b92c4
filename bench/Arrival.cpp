// One download of a picture, shown while it arrives or not, as a user would watch it over a slow
// link, timed from inside:
//   arrival [--view] [--off] URL
// By default the image control (progressive) shows the picture stretched into a 1920 x 1080
// window; with --view a 1920 x 1080 picture view (progressive) shows it fitted, as the picture
// window does, following a control that is not progressive. --off shows nothing while the
// picture arrives. Once the download has ended, the window has painted once more and then
// nothing for 50 ms (the tiles of the finished picture have come),
// it prints one line of JSON: the seconds from the first byte of the body to the first paint after
// the first of what arrived was taken (null when nothing was), and to the end of the download;
// the longest gap between the ticks of a 1 ms timer on the UI thread during the download; and the
// CPU seconds of the whole process.

#include "BenchWindow.h"

#include "Pelorin/Pelorin.h"
#include "Pelorin/PictureView.h"
#include "classlib/Thread.h"
#include "net/InternetLibrary.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kQuiet{50};

// Notes when the widget watched paints.
class TPaintWatch : public QObject {
public:
    std::optional<Clock::time_point> FirstAfterArrival;
    Clock::time_point LastPaint = Clock::now();
    bool Arrived = false;
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            LastPaint = Clock::now();
            ++Paints;
            if (Arrived && !FirstAfterArrival)
                FirstAfterArrival = LastPaint;
        }
        return QObject::eventFilter(watched, event);
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

[[noreturn]] void Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--view] [--off] URL\n", program);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    bool inView = false;
    bool off = false;
    const char* url = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--view") == 0)
            inView = true;
        else if (std::strcmp(argv[i], "--off") == 0)
            off = true;
        else if (!url && argv[i][0] != '-')
            url = argv[i];
        else
            Usage(argv[0]);
    }
    if (!url)
        Usage(argv[0]);
    QApplication app(argc, argv);
    const net::TInternetLibrary internet;

    QWidget window;
    window.resize(1920, 1080);
    TPelorin control(nullptr);
    TPictureView view(&window);
    TPaintWatch paints;
    if (inView) {
        view.resize(window.size());
        view.setProgressive(!off);
        view.setControl(&control);
        view.installEventFilter(&paints);
        QObject::connect(&view, &TPictureView::pictureArriving,
                         [&paints] { paints.Arrived = true; });
    } else {
        view.hide();
        control.setParent(&window);
        control.SetBounds(0, 0, window.width(), window.height());
        control.SetPicturePosition(TPicturePosition::bpStretched);
        control.setProgressive(!off);
        control.installEventFilter(&paints);
        QObject::connect(&control, &TPelorin::pictureArriving,
                         [&paints] { paints.Arrived = true; });
    }
    window.show();

    std::atomic<Clock::rep> firstByte{0};
    control.OnDownLoadProgress =
        TDownloadProgressEvent([&firstByte](classlib::TObject*, std::uint32_t size, std::uint32_t) {
            Clock::rep none = 0;
            if (size > 0)
                firstByte.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        });
    QObject::connect(&control, &TPelorin::downloadFailed,
                     [](const QString& message, const QString& reason) {
                         std::fprintf(stderr, "arrival: error: %s %s\n", qPrintable(message),
                                      qPrintable(reason));
                         std::exit(1);
                     });

    QEventLoop loop;
    std::optional<TTickWatch> ticks(std::in_place);
    QObject::connect(&control, &TPelorin::downloadingChanged, &loop, [&](bool downloading) {
        if (!downloading)
            loop.quit();
    });
    control.load(QString::fromUtf8(url));
    RunLoopUntil(
        loop, [&] { return !control.downloading(); }, "end of the download");
    const Clock::time_point end = Clock::now();
    const double gap = ticks->LongestGap().count();
    ticks.reset();
    // The finished picture may have been painted before the end was told: one more paint, of
    // what is drawn by now, is waited for either way.
    const int paintsAtEnd = paints.Paints;
    if (inView)
        view.update();
    else
        control.update();
    QTimer check;
    check.setSingleShot(true);
    QObject::connect(&check, &QTimer::timeout, &loop, &QEventLoop::quit);
    RunLoopUntil(
        loop,
        [&] {
            const auto still = Clock::now() - paints.LastPaint;
            if (paints.Paints == paintsAtEnd) {
                check.start(kQuiet);
                return false;
            }
            if (still >= kQuiet)
                return true;
            check.start(std::chrono::ceil<std::chrono::milliseconds>(kQuiet - still));
            return false;
        },
        "end of the painting");

    const Clock::time_point first{Clock::duration(firstByte.load())};
    const auto since = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - first).count();
    };
    const std::string paint =
        paints.FirstAfterArrival ? std::to_string(since(*paints.FirstAfterArrival)) : "null";
    std::printf("{\"first_paint\": %s, \"end\": %f, \"longest_gap\": %f, \"cpu\": %f}\n",
                paint.c_str(), since(end), gap, CpuSeconds());
    classlib::TThread::WaitForDetached(std::chrono::seconds(1));
    return 0;
}
