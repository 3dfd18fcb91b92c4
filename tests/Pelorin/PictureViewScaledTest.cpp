// The picture view on a screen scaled 2x: zoom 1 is one image pixel per device pixel, and those
// pixels are the decode's own.
#include "ViewPictures.h"

#include "Pelorin/Pelorin.h"
#include "Pelorin/PictureView.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThreadPool>

namespace {

// Read by the QApplication that the tests' main creates after this.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

TEST(PictureViewScaled, ActualSizeShowsThePixelsOfTheDecodeInDevicePixels) {
    ASSERT_TRUE(kScaled);
    QTemporaryDir folder;
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(viewtest::Noise({600, 400}), TJSAMP_420);
    const QImage decode = FullRgbDecode(jpeg);
    TPelorin control(static_cast<classlib::TComponent*>(nullptr));
    control.load(viewtest::WriteFile(QDir(folder.path()), "noise.jpg", jpeg));
    {
        TPictureView view;
        view.resize(100, 75);
        view.show();
        ASSERT_DOUBLE_EQ(view.devicePixelRatioF(), 2);
        view.setControl(&control);
        view.actualSize();
        view.setImageCentre({301, 207});
        // 200 x 150 device pixels from image pixel (301 - 100, 207 - 75).
        const QImage expected = decode.copy(201, 132, 200, 150);
        QImage image;
        EXPECT_TRUE(testsupport::ProcessEventsUntil(
            [&] { return (image = viewtest::Grab(view)) == expected; }));
        EXPECT_EQ(image.size(), QSize(200, 150));
    }
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
