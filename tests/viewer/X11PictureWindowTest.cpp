// The picture window on a real X server, read back from screenshots of the display: a double-click
// on the main window's picture opens it fitted, 1 shows the decoded pixels one to one, a refresh
// keeps the zoom and the centre, and Show of another entry follows. Run through run-under-xvfb
// (also with QT_SCALE_FACTOR=2), which serves the folder this test writes the pictures into.

#include "viewer/Form1.h"
#include "viewer/Options.h"
#include "viewer/PictureWindow.h"
#include "viewer/Settings.h"

#include "Pelorin/PictureView.h"

#include "imaging/PictureService.h"

#include "classlib/Application.h"

#include "support/EventLoop.h"
#include "support/JpegBody.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cstdint>
#include <optional>
#include <span>

using testsupport::NoiseJpeg;
using testsupport::ProcessEventsUntil;

namespace {

// Both of a size: another entry is shown fitted because it is another, whatever its size.
constexpr QSize kPixels{600, 400};

// A JPEG of noise: no two parts of it alike, so that a part of the screen matches it in one place
// only.
// The picture's own decode, one image pixel per pixel.
QImage Decoded(const QByteArray& jpeg) {
    const auto picture =
        imaging::DecodePicture(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.constData()),
                                         static_cast<std::size_t>(jpeg.size())),
                               {});
    QImage image(picture->Size(), QImage::Format_RGB32);
    QPainter painter(&image);
    picture->Render(painter, image.rect(), image.rect());
    return image;
}

// The whole display in device pixels.
QImage Screenshot() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The view's rectangle on the display, in device pixels.
QRect DeviceRect(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    return {(QPointF(widget.mapToGlobal(QPoint(0, 0))) * ratio).toPoint(),
            (QSizeF(widget.size()) * ratio).toSize()};
}

// Where in the decode the screen's square of `side` pixels about `centre` is, searched within
// `reach` pixels of `expected`; none when it is nowhere there.
std::optional<QPoint> FindOnScreen(const QImage& screen, QPoint centre, const QImage& decoded,
                                   QPoint expected, int side = 24, int reach = 2) {
    const QImage seen = screen.copy(QRect(centre - QPoint(side / 2, side / 2), QSize(side, side)));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at = expected - QPoint(side / 2, side / 2) + QPoint(dx, dy);
            if (decoded.copy(QRect(at, seen.size())) == seen)
                return at + QPoint(side / 2, side / 2);
        }
    return std::nullopt;
}

// The viewer against the sample service that run-under-xvfb serves from its folder, with Europe
// and Africa as pictures of noise.
class X11PictureWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a real X server: run it through run-under-xvfb";
        const QByteArray host = qgetenv("PELORIN_TEST_IMAGE_HOST");
        Folder = qgetenv("PELORIN_TEST_IMAGE_FOLDER");
        ASSERT_FALSE(host.isEmpty() || Folder.isEmpty()) << "run it through run-under-xvfb";
        Europe = NoiseJpeg(kPixels, 1);
        Write("europe", Europe);
        Write("africa", NoiseJpeg(kPixels, 2));
        Settings.ImageHost = host.toStdString();
    }
    void TearDown() override { classlib::Application().DestroyComponents(); }

    void Write(const char* region, const QByteArray& jpeg) {
        QFile file(Folder + "/graphics/satellite/" + region + ".jpg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
    }

    // The main window on the screen, showing the selected entry's picture.
    void ShowEntry(int index) {
        if (!Form) {
            classlib::Application().CreateForm(Form);
            Form->SetSettings(Settings);
            Form->Show();
            ASSERT_TRUE(ProcessEventsUntil(
                [this] { return Form->windowHandle() && Form->windowHandle()->isExposed(); }));
        }
        Form->Regions->SetItemIndex(index);
        const QString name =
            QString::fromStdString(Settings.Sources.at(static_cast<std::size_t>(index)).Name);
        Form->Button1->findChild<QPushButton*>()->click();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return !Form->pel->downloading() && Form->ShownEntryName() == name;
        })) << "entry "
            << index << " never arrived";
    }

    // Double-clicks the main window's picture and waits until the picture window is on the screen,
    // active and drawn.
    TPictureWindow* OpenByDoubleClick() {
        QTest::mouseDClick(Form->pel, Qt::LeftButton, {}, Form->pel->rect().center());
        TPictureWindow* window = Form->PictureWindow();
        EXPECT_TRUE(window) << "a double-click opened no window";
        if (window) {
            EXPECT_TRUE(ProcessEventsUntil([window] {
                return window->windowHandle() && window->windowHandle()->isExposed() &&
                       window->isActiveWindow();
            })) << "the picture window never came up";
        }
        return window;
    }

    QByteArray Folder;
    QByteArray Europe;
    TViewerSettings Settings;
    TForm1* Form = nullptr;
};

// The extent of what differs from the view's background inside it, in device pixels.
QRect PictureExtent(const QImage& screen, const QRect& view, QRgb background) {
    QRect extent;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            if (screen.pixel(x, y) != background)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

TEST_F(X11PictureWindowTest, DoubleClickOpensItFittedAndOneShowsTheDecodedPixels) {
    ASSERT_NO_FATAL_FAILURE(ShowEntry(0));
    TPictureWindow* window = OpenByDoubleClick();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowTitle().startsWith("Europe")) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->StatusText().startsWith("Europe")) << window->StatusText().toStdString();
    const QSize largest = window->screen()->availableGeometry().size() * 0.8;
    EXPECT_TRUE(largest.expandedTo(window->size()) == largest)
        << window->width() << " x " << window->height();

    // Fitted: the picture's extent on the screen has its aspect and spans the view one way.
    TPictureView* view = window->View();
    ASSERT_TRUE(view->fitted());
    const QRect area = DeviceRect(*view);
    const QRgb background = view->palette().color(QPalette::Window).rgb();
    QRect extent;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        extent = PictureExtent(Screenshot(), area, background);
        return extent.width() > area.width() / 2 || extent.height() > area.height() / 2;
    })) << "the picture never filled the view";
    EXPECT_NEAR(extent.width() * kPixels.height(), extent.height() * kPixels.width(),
                kPixels.width() + kPixels.height())
        << extent.width() << " x " << extent.height();
    const bool across = extent.left() - area.left() <= 1 && area.right() - extent.right() <= 1;
    const bool down = extent.top() - area.top() <= 1 && area.bottom() - extent.bottom() <= 1;
    EXPECT_TRUE(across || down) << "extent " << extent.x() << ", " << extent.y() << " "
                                << extent.width() << " x " << extent.height() << " in " << area.x()
                                << ", " << area.y() << " " << area.width() << " x " << area.height()
                                << "; zoom " << view->zoom() << ", ratio "
                                << view->devicePixelRatioF();

    // 1: image pixels one to one with the screen's, the decode's own at the view's centre.
    QTest::keyClick(window, Qt::Key_1);
    ASSERT_EQ(view->zoom(), 1.0);
    const QImage decoded = Decoded(Europe);
    const QPoint expected = view->imageCentre().toPoint();
    std::optional<QPoint> found;
    EXPECT_TRUE(ProcessEventsUntil([&] {
        found = FindOnScreen(Screenshot(), area.center(), decoded, expected);
        return found.has_value();
    })) << "the screen at the view's centre is not the decode about image point "
        << expected.x() << ", " << expected.y();
}

// Served at the rate of a slow link (run-under-xvfb with PELORIN_TEST_SERVE_RATE), Show of an
// entry shows the rows of its picture from the top in the picture window before its download
// ends, and of a progressive picture the whole area, "coarse" or "sharpening".
using X11PictureWindowArrivalTest = X11PictureWindowTest;

TEST_F(X11PictureWindowArrivalTest, ShowsWhatArrivedBeforeTheDownloadEnds) {
    if (qEnvironmentVariableIsEmpty("PELORIN_TEST_SERVE_RATE"))
        GTEST_SKIP() << "needs the service at a low rate";
    // Of sizes of their own, so that the view's size tells which it shows.
    const QSize rows(1200, 900);
    const QSize scans(1100, 800);
    Write("africa", NoiseJpeg(rows, 4));
    Write("central_asia", NoiseJpeg(scans, 5, true));
    ASSERT_NO_FATAL_FAILURE(ShowEntry(0));
    Form->OpenPictureWindow();
    TPictureWindow* window = Form->PictureWindow();
    ASSERT_TRUE(window);
    TPictureView* view = window->View();
    ASSERT_TRUE(ProcessEventsUntil([view] { return view->isVisible(); }));
    const QRect area = DeviceRect(*view);
    const QRgb background = view->palette().color(QPalette::Window).rgb();

    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QSize large = progressive ? scans : rows;
        Form->Regions->SetItemIndex(progressive ? 2 : 1);
        Form->Button1->findChild<QPushButton*>()->click();
        // The new picture's place, fitted, and what of it is drawn while the download runs.
        bool seen = false;
        QString status;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            if (view->pictureSize() != large)
                return false;
            const QRect extent = PictureExtent(Screenshot(), area, background);
            const double height = large.height() * view->zoom();
            const bool drawn = progressive ? extent.height() >= height - 2
                                           : extent.height() > 0 && extent.height() < height - 2;
            status = window->StatusText();
            // Still downloading once the screen was taken: it showed what had arrived so far.
            seen = drawn && Form->pel->downloading();
            return seen || !Form->pel->downloading();
        })) << "the picture never came";
        EXPECT_TRUE(seen) << "nothing was drawn before the download ended";
        EXPECT_TRUE(status.contains("Downloading")) << status.toStdString();
        if (progressive) {
            EXPECT_TRUE(status.endsWith("coarse") || status.endsWith("sharpening"))
                << status.toStdString();
        }
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Form->pel->downloading(); }));
        EXPECT_FALSE(window->StatusText().contains("Downloading"));
    }
}

// Zoomed and panned, a refresh that brings another picture of the same size keeps both, and the
// picture is marked stale once it is older than twice the interval; Show of another entry then
// shows its picture fitted, under its name.
TEST_F(X11PictureWindowTest, FollowsARefreshInPlaceAndShowOfAnotherEntryFitted) {
    qputenv("PELORIN_TEST_REFRESH_SECONDS", "1");
    Settings.RefreshInterval =
        ParseViewerOptions({"pelorin-viewer", "--refresh", "1"}).RefreshInterval;
    qunsetenv("PELORIN_TEST_REFRESH_SECONDS");
    ASSERT_NO_FATAL_FAILURE(ShowEntry(0));
    Form->OpenPictureWindow();
    TPictureWindow* window = Form->PictureWindow();
    ASSERT_TRUE(window);
    TPictureView* view = window->View();
    ASSERT_TRUE(ProcessEventsUntil([view] { return view->isVisible(); }));

    view->setZoom(2);
    view->setImageCentre(QPointF(200, 150));
    const double zoom = view->zoom();
    const QPointF centre = view->imageCentre();
    ASSERT_FALSE(view->fitted());
    QSignalSpy changes(view, &TPictureView::pictureChanged);
    Write("europe", NoiseJpeg(kPixels, 3));
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes.count() > 0; }))
        << "the rewritten picture never came";
    EXPECT_EQ(view->zoom(), zoom);
    EXPECT_EQ(view->imageCentre(), centre);
    EXPECT_FALSE(view->fitted());
    // Confirmed by each refresh, the picture ages past twice the interval while the window is
    // open.
    EXPECT_TRUE(ProcessEventsUntil([window] {
        return window->StaleShown() && window->StatusText().endsWith(", stale");
    })) << window->StatusText().toStdString();

    // A Show while a refresh runs would be dropped.
    Form->pel->setRefreshInterval(0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Form->pel->WebPicture()->FThreadBusy; }));
    ASSERT_NO_FATAL_FAILURE(ShowEntry(1));
    EXPECT_EQ(Form->PictureWindow(), window) << "the window that was open follows";
    EXPECT_TRUE(view->fitted());
    EXPECT_TRUE(window->windowTitle().startsWith("Africa")) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->StatusText().startsWith("Africa")) << window->StatusText().toStdString();
}

} // namespace
