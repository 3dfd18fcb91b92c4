// Opens a window that shows the URL given as the last argument and exits once that picture has
// been painted: the whole process can then be timed against other programs that show the same
// image. By default the window holds the image control, its picture centred. With --fit=MS it is
// a 1920 x 1080 picture view that shows the picture fitted, and the program exits once the view
// has painted nothing for MS milliseconds more: the tiles it draws arrive from its workers after
// the first paint, and only the last paint shows the picture whole. Timed from outside, the
// process then takes MS milliseconds more than it needs to show the picture.

#include "BenchWindow.h"
#include "WatchedView.h"

#include "Pelorin/Pelorin.h"
#include "classlib/Thread.h"
#include "net/InternetLibrary.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void ShowCentred(const char* url) {
    TBenchWindow window(TPicturePosition::bpCenter);
    window.Show();
    window.LoadAndPaint(url);
    window.WaitForWorker();
}

void ShowFitted(const char* url, std::chrono::milliseconds quiet) {
    TWatchedView view;
    view.resize(1920, 1080);
    view.show();
    view.load(QString::fromUtf8(url));
    QObject::connect(view.control(), &TPelorin::downloadFailed,
                     [](const QString& message, const QString& reason) {
                         std::fprintf(stderr, "show: error: %s %s\n", qPrintable(message),
                                      qPrintable(reason));
                         std::exit(1);
                     });
    view.WaitForPicturePaint();
    view.WaitUntilQuiet(quiet);
}

} // namespace

int main(int argc, char** argv) {
    int quiet = 0;
    const bool fit = argc == 3 && std::sscanf(argv[1], "--fit=%d", &quiet) == 1 && quiet >= 0;
    if (argc != 2 && !fit) {
        std::fprintf(stderr, "usage: %s [--fit=MS] URL\n", argv[0]);
        return 2;
    }
    const char* const url = argv[argc - 1];
    QApplication app(argc, argv);
    // As the viewer's main does: libcurl loads on a worker while the window is made.
    const net::TInternetLibrary internet;
    if (fit)
        ShowFitted(url, std::chrono::milliseconds(quiet));
    else
        ShowCentred(url);
    classlib::TThread::WaitForDetached(std::chrono::seconds(1));
    return 0;
}
