// Shows a picture file centred in a window, with the image control as an ordinary Qt widget.
//   show-picture map.jpg
//   show-picture --version      the version of the component it was built with
#include <Pelorin/Pelorin.h>
#include <Pelorin/Version.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("show-picture with Pelorin %s\n", PELORIN_VERSION_STRING);
        return 0;
    }
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: show-picture IMAGE-FILE\n");
        return 2;
    }

    QWidget window;
    window.setWindowTitle("show-picture");
    auto* layout = new QVBoxLayout(&window);
    auto* image = new TPelorin(nullptr); // owned by the window through the layout
    image->SetPicturePosition(TPicturePosition::bpCenter);
    layout->addWidget(image);

    image->WebPicture()->SetURL(std::string("FILE://") + argv[1]);
    if (image->WebPicture()->Empty()) {
        std::fprintf(stderr, "show-picture: cannot show %s\n", argv[1]);
        return 1;
    }
    window.resize(image->WebPicture()->Width() + 40, image->WebPicture()->Height() + 40);
    window.show();
    return app.exec();
}
