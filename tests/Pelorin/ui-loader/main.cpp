// Loads a .ui file that holds the image control with QUiLoader, which creates the control through
// the Designer plugin, and reaches the control as this program's own TPelorin: the plugin and the
// program link the same component libraries. Prints what failed and exits 1 otherwise.
#include <Pelorin/Pelorin.h>

#include <QApplication>
#include <QBuffer>
#include <QUiLoader>

#include <cstdio>
#include <memory>

namespace {

const char kWindow[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Window</class>
 <widget class="QWidget" name="Window">
  <widget class="TPelorin" name="picture">
   <property name="picturePosition">
    <enum>PelorinPlacement::TPicturePosition::bpBottomRight</enum>
   </property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>TPelorin</class><extends>QWidget</extends><header>Pelorin/Pelorin.h</header></customwidget>
 </customwidgets>
</ui>
)";

int Fail(const char* what) {
    std::fprintf(stderr, "ui-loader: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QUiLoader loader;
    QByteArray ui(kWindow);
    QBuffer buffer(&ui);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QWidget> window(loader.load(&buffer));
    if (!window)
        return Fail(qPrintable("cannot load the window: " + loader.errorString()));

    auto* control = qobject_cast<TPelorin*>(window->findChild<QWidget*>("picture"));
    if (!control)
        return Fail("qobject_cast<TPelorin*> gives no control");
    if (window->findChild<TPelorin*>() != control)
        return Fail("findChild<TPelorin*> does not find the control");
    if (control->PicturePosition() != TPicturePosition::bpBottomRight)
        return Fail("the control does not have the placement of the .ui file");

    bool told = false;
    QObject::connect(
        control, &TPelorin::picturePositionChanged,
        [&told](TPicturePosition position) { told = position == TPicturePosition::bpCenter; });
    control->SetPicturePosition(TPicturePosition::bpCenter);
    if (!told)
        return Fail("a typed connection to the control's signal was not called");
    return 0;
}
