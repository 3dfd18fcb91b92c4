// The history and its loop on a real X server, read back from screenshots of the display: the
// versions a refreshing viewer sees play in the picture window in time order once Space is
// pressed, a viewer started again without its service shows the kept picture on Show, and the
// frames of a service that publishes them by time are fetched (one of them missing) and looped.
// Run through run-under-xvfb, which serves the folder this test writes the pictures into.

#include "viewer/Form1.h"
#include "viewer/FrameTimes.h"
#include "viewer/LoopBar.h"
#include "viewer/LoopFrames.h"
#include "viewer/Options.h"
#include "viewer/PictureWindow.h"
#include "viewer/Settings.h"

#include "Pelorin/PictureView.h"

#include "classlib/Application.h"

#include "support/ChangingService.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

using testsupport::ProcessEventsUntil;

namespace {

const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};

QByteArray Jpeg(QColor colour, QSize pixels = {300, 200}) {
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

bool Near(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 40 &&
           std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

// The colour on the display at the centre of the widget.
QRgb ColourAtCentre(const QWidget& widget) {
    const QPoint centre = widget.mapToGlobal(widget.rect().center());
    const qreal ratio = widget.devicePixelRatioF();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.pixel((QPointF(centre) * ratio).toPoint());
}

class X11HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a real X server: run it through run-under-xvfb";
        Host = qgetenv("PELORIN_TEST_IMAGE_HOST");
        Folder = qgetenv("PELORIN_TEST_IMAGE_FOLDER");
        ASSERT_FALSE(Host.isEmpty() || Folder.isEmpty()) << "run it through run-under-xvfb";
        qputenv("XDG_CACHE_HOME", Cache.path().toLocal8Bit());
    }
    void TearDown() override {
        classlib::Application().DestroyComponents();
        qunsetenv("XDG_CACHE_HOME");
    }

    void Write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(Folder + path).path());
        QFile file(Folder + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The main window on the screen with these settings; Show of its first entry.
    void OpenAndShow(TViewerSettings settings) {
        classlib::Application().DestroyComponents();
        settings.ImageHost = Host.toStdString();
        classlib::Application().CreateForm(Form);
        Form->SetSettings(std::move(settings));
        Form->Show();
        ASSERT_TRUE(ProcessEventsUntil(
            [this] { return Form->windowHandle() && Form->windowHandle()->isExposed(); }));
        Form->Button1->findChild<QPushButton*>()->click();
    }
    std::size_t Kept() const {
        return Form->History()->Store().Versions(Form->Settings().Location(0)).size();
    }

    // Opens the picture window and waits for its loop of `frames` frames.
    TPictureWindow* OpenLoop(std::size_t frames) {
        QTest::mouseDClick(Form->pel, Qt::LeftButton, {}, Form->pel->rect().center());
        TPictureWindow* window = Form->PictureWindow();
        EXPECT_TRUE(window && ProcessEventsUntil([&] {
                        return window->windowHandle() && window->windowHandle()->isExposed() &&
                               window->Frames()->Frames().size() == frames &&
                               window->LoopBar()->isVisible();
                    }))
            << "no loop of " << frames << " frames";
        return window;
    }

    // Plays the loop slowly and checks that the view shows the colours in that order.
    void ExpectPlayedInOrder(TPictureWindow& window, const std::vector<QColor>& colours) {
        EXPECT_FALSE(window.LoopBar()->Clock().Playing()) << "the loop never plays by itself";
        // One frame a second: time enough to see each.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(&window, Qt::Key_BracketLeft);
        EXPECT_EQ(window.LoopBar()->Clock().Speed(), 1);
        QTest::keyClick(&window, Qt::Key_Space);
        EXPECT_TRUE(window.LoopBar()->Clock().Playing());
        for (std::size_t i = 0; i < colours.size(); ++i) {
            EXPECT_TRUE(ProcessEventsUntil([&] {
                return window.LoopBar()->Clock().Index() == static_cast<int>(i) &&
                       Near(ColourAtCentre(*window.View()), colours[i]);
            })) << "frame "
                << i << " not shown in its turn";
            EXPECT_TRUE(window.StatusText().contains(
                QString("Frame %1 of %2").arg(i + 1).arg(colours.size())))
                << window.StatusText().toStdString();
        }
        QTest::keyClick(&window, Qt::Key_Space);
        EXPECT_FALSE(window.LoopBar()->Clock().Playing());
    }

    QByteArray Host;
    QString Folder;
    QTemporaryDir Cache;
    TForm1* Form = nullptr;
};

} // namespace

TEST_F(X11HistoryTest, TheVersionsARefreshingViewerSawPlayInTimeOrder) {
    qputenv("PELORIN_IMAGE_HOST", Host);
    qputenv("PELORIN_TEST_REFRESH_SECONDS", "1");
    const TViewerSettings settings = ReadViewerSettings(
        ParseViewerOptions({"pelorin-viewer", "--refresh", "1", "--history", "5"}));
    qunsetenv("PELORIN_TEST_REFRESH_SECONDS");
    qunsetenv("PELORIN_IMAGE_HOST");
    ASSERT_EQ(settings.History, 5);
    Write("/graphics/satellite/europe.jpg", Jpeg(kColours[0]));
    ASSERT_NO_FATAL_FAILURE(OpenAndShow(settings));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Kept() == 1; }));
    for (std::size_t version = 2; version <= 3; ++version) {
        Write("/graphics/satellite/europe.jpg", Jpeg(kColours[version - 1]));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Kept() == version; }))
            << "the refresh never brought version " << version;
    }
    TPictureWindow* window = OpenLoop(3);
    ASSERT_TRUE(window);
    ExpectPlayedInOrder(*window, {kColours[0], kColours[1], kColours[2]});
}

TEST_F(X11HistoryTest, AViewerStartedAgainWithoutItsServiceShowsTheKeptPicture) {
    TViewerSettings settings;
    settings.History = 3;
    {
        testsupport::TChangingService service;
        service.Publish(10, Qt::magenta);
        settings.Sources = {{"Disk", service.Url(), {}}};
        ASSERT_NO_FATAL_FAILURE(OpenAndShow(settings));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Kept() == 1; }));
    }
    ASSERT_NO_FATAL_FAILURE(OpenAndShow(settings));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Form->pel->pictureSize() == QSize(80, 8) &&
               Near(ColourAtCentre(*Form->pel), Qt::magenta);
    })) << "the kept picture was not shown";
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Form->pel->errorString().isEmpty(); }))
        << "the service's absence was not reported";
    EXPECT_EQ(Form->pel->pictureSize(), QSize(80, 8));
}

TEST_F(X11HistoryTest, TheFramesOfAServiceByTimeAreFetchedOneMissingAndLooped) {
    const TFrames frames{"/graphics/fd/%Y%j%H%M.jpg", 1440, 0, 4};
    const std::vector<QDateTime> times = FrameTimes(frames, QDateTime::currentDateTimeUtc());
    // The second newest the service lacks; the latest picture is the newest frame again.
    for (const std::size_t slot : {0u, 2u, 3u})
        Write(FrameLocation(QString::fromStdString(frames.Location), times[slot]),
              Jpeg(kColours[slot]));
    Write("/graphics/fd/latest.jpg", Jpeg(kColours[0]));
    TViewerSettings settings;
    settings.History = 5;
    settings.Sources = {{"Full disk", "/graphics/fd/latest.jpg", frames}};
    ASSERT_NO_FATAL_FAILURE(OpenAndShow(settings));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Kept() == 1; }));

    // The latest picture and the newest frame are one frame.
    TPictureWindow* window = OpenLoop(3);
    ASSERT_TRUE(window);
    std::size_t fetched = 0;
    for (const auto& version : Form->History()->Store().Versions(Form->Settings().Location(0)))
        fetched += version.Meta.Taken.has_value();
    EXPECT_EQ(fetched, 3u);
    ExpectPlayedInOrder(*window, {kColours[3], kColours[2], kColours[0]});
}
