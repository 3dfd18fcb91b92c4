#pragma once
// Picture files for the picture view's tests, written into a folder of the test's own, and the
// view as it is drawn.

#include "Pelorin/PictureView.h"
#include "imaging/TestJpeg.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QString>

#include <cstdint>
#include <vector>

namespace viewtest {

// Noise with a little structure, which a JPEG keeps as distinct pixels everywhere.
inline QImage Noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + static_cast<int>(random.bounded(64))) & 255,
                                (y * 5 + static_cast<int>(random.bounded(64))) & 255,
                                static_cast<int>(random.bounded(256))));
    return image;
}

// Writes the bytes as a file of the folder; returns its location for TPelorin::load.
inline QString WriteFile(const QDir& folder, const QString& name,
                         const std::vector<std::uint8_t>& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return "FILE://" + file.fileName();
}

// A lossless picture of one colour.
inline QString WritePng(const QDir& folder, const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(folder.filePath(name), "PNG"));
    return "FILE://" + folder.filePath(name);
}

// The view drawn, in device pixels.
inline QImage Grab(TPictureView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace viewtest
