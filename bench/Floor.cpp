// The floor of the whole-process figures: the least a Qt Widgets program does to show a window
// like the viewer's. It opens a window of the viewer's size with a label, a list, a button and a
// progress bar, paints it once and exits.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

// Quits once its first paint, with its children's, has reached the screen.
class TFloorWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!FPainted)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        FPainted = true;
    }

private:
    bool FPainted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TFloorWindow window;
    window.setWindowTitle("Floor");
    window.resize(626, 453); // the viewer's client size
    QLabel label("Satellite map", &window);
    label.setGeometry(8, 8, 60, 13);
    QListWidget list(&window);
    list.addItems(
        {"Europe", "Africa", "Asia", "North America", "Central America", "South America"});
    list.setGeometry(496, 24, 121, 153);
    QPushButton button("Show", &window);
    button.setGeometry(496, 184, 121, 25);
    QProgressBar bar(&window);
    bar.setGeometry(8, 432, 481, 16);
    window.show();
    return app.exec();
}
