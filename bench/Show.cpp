// Opens a window with the image control, its picture centred, loads the URL given as the only
// argument and exits once that picture has been painted: the whole process can then be timed
// against other programs that show the same image.

#include "BenchWindow.h"

#include "classlib/Thread.h"
#include "net/InternetLibrary.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    // As the viewer's main does: libcurl loads on a worker while the window is made.
    const net::TInternetLibrary internet;
    {
        TBenchWindow window(TPicturePosition::bpCenter);
        window.Show();
        window.LoadAndPaint(argv[1]);
        window.WaitForWorker();
    }
    classlib::TThread::WaitForDetached(std::chrono::seconds(1));
    return 0;
}
