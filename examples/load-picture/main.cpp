// Loads one picture location into a window built from Window.ui: the image control, a progress
// bar that follows the download through the control's signals, and a Cancel button (connected
// in the .ui file). A download that fails ends the program with its message.
//   load-picture LOCATION        an http URL, FILE://path or RES://name
#include "ui_Window.h"

#include <Pelorin/Pelorin.h>

#include <QApplication>

#include <algorithm>
#include <climits>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: load-picture LOCATION\n");
        return 2;
    }

    QWidget window;
    Ui::Window ui;
    ui.setupUi(&window);

    QObject::connect(
        ui.picture, &TPelorin::downloadProgress, ui.progress, [&ui](qint64 received, qint64 total) {
            ui.progress->setMaximum(static_cast<int>(std::min<qint64>(total, INT_MAX)));
            ui.progress->setValue(static_cast<int>(std::min(received, total)));
        });
    QObject::connect(ui.picture, &TPelorin::downloadCancelled, ui.progress, &QProgressBar::reset);
    QObject::connect(ui.picture, &TPelorin::downloadFailed, &app, [](const QString& message) {
        std::fprintf(stderr, "load-picture: %s\n", qPrintable(message));
        QApplication::exit(1);
    });

    ui.picture->load(QString::fromLocal8Bit(argv[1]));
    window.show();
    return app.exec();
}
