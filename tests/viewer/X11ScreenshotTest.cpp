// The viewer's window on a real X server: where it opens, what Show puts on the screen and how a
// refresh keeps it current, read back from screenshots of the whole display. Run through
// run-under-xvfb, which serves the folder this test writes the image into with the sample service.

#include "viewer/Form1.h"
#include "viewer/Options.h"
#include "viewer/Settings.h"

#include "classlib/Application.h"

#include "support/JpegBody.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using testsupport::ProcessEventsUntil;

namespace {

constexpr QSize kPixels{200, 100};

bool IsRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

QImage Screenshot(const TForm1& form) {
    return form.screen()->grabWindow(0).toImage();
}

// The image the sample service serves for Europe: a picture of one colour.
void WriteImage(const QByteArray& folder, QColor colour) {
    QFile image(folder + "/graphics/satellite/europe.jpg");
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    const std::string body = testsupport::JpegBody(20000, kPixels, colour);
    image.write(body.data(), static_cast<qint64>(body.size()));
}

// Against the sample service that run-under-xvfb serves from Folder, in which Europe's image
// starts red.
class X11SampleServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a real X server: run it through run-under-xvfb";
        const QByteArray host = qgetenv("PELORIN_TEST_IMAGE_HOST");
        Folder = qgetenv("PELORIN_TEST_IMAGE_FOLDER");
        ASSERT_FALSE(host.isEmpty() || Folder.isEmpty()) << "run it through run-under-xvfb";
        WriteImage(Folder, Qt::red);
        Settings.ImageHost = host.toStdString();
    }

    QByteArray Folder;
    TViewerSettings Settings;
};

TEST_F(X11SampleServiceTest, ShowPutsTheImageCentredOnTheScreenAndFillsTheBar) {
    TForm1* form = nullptr;
    classlib::Application().CreateForm(form);
    form->SetSettings(Settings);
    form->Show();
    ASSERT_TRUE(ProcessEventsUntil(
        [form] { return form->windowHandle() && form->windowHandle()->isExposed(); }));

    const QPoint pel = form->pel->mapToGlobal(QPoint(0, 0));
    const QRect picture(pel + QPoint((form->pel->Width() - kPixels.width()) / 2,
                                     (form->pel->Height() - kPixels.height()) / 2),
                        kPixels);
    const QRect bar(form->pb->mapToGlobal(QPoint(0, 0)), form->pb->size());
    const QPoint barStart(bar.left() + 4, bar.center().y());
    const QPoint barEnd(bar.right() - 4, bar.center().y());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const QImage shot = Screenshot(*form);
        return shot.pixel(barEnd) == shot.pixel(barStart) && !IsRed(shot.pixel(picture.center()));
    })) << "before Show: an empty bar and an empty image area";
    const QRgb emptyBar = Screenshot(*form).pixel(barEnd);

    form->Button1->findChild<QPushButton*>()->click();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const QImage shot = Screenshot(*form);
        return IsRed(shot.pixel(picture.center())) && shot.pixel(barEnd) != emptyBar;
    })) << "the picture and the full bar never reached the screen";

    const QImage shot = Screenshot(*form);
    for (const QPoint inside : {picture.topLeft(), picture.bottomRight()})
        EXPECT_TRUE(IsRed(shot.pixel(inside))) << inside.x() << ", " << inside.y();
    for (const QPoint outside :
         {picture.topLeft() - QPoint(1, 1), picture.bottomRight() + QPoint(1, 1), pel})
        EXPECT_FALSE(IsRed(shot.pixel(outside))) << outside.x() << ", " << outside.y();
    EXPECT_EQ(shot.pixel(barEnd), shot.pixel(barStart)) << "the bar is filled to its end";

    classlib::Application().DestroyComponents();
}

// Twice the centre of a rectangle, so that odd sizes need no rounding.
QPoint DoubledCentre(const QRect& r) {
    return {r.left() + r.right(), r.top() + r.bottom()};
}

// Opens the viewer's window with the given settings and waits until it is on the screen.
TForm1* ShowForm(const TViewerSettings& settings = {}) {
    TForm1* form = nullptr;
    classlib::Application().CreateForm(form);
    form->SetSettings(settings);
    form->Show();
    EXPECT_TRUE(ProcessEventsUntil([form] {
        return form->windowHandle() && form->windowHandle()->isExposed();
    })) << "the window never appeared";
    return form;
}

bool WaitUntilFramed(const TForm1& form) {
    return ProcessEventsUntil([&form] { return form.frameGeometry() != form.geometry(); });
}

// The window, frame included, comes to the centre of the screen's available area.
void ExpectCentredOnTheScreen(const TForm1& form) {
    const QPoint screenCentre = DoubledCentre(form.screen()->availableGeometry());
    const auto centred = [&] {
        const QPoint offset = DoubledCentre(form.frameGeometry()) - screenCentre;
        return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
    };
    const bool wasCentred = ProcessEventsUntil(centred);
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    EXPECT_TRUE(wasCentred) << "frame " << frame.x() << ", " << frame.y() << " " << frame.width()
                            << " x " << frame.height() << "; client " << client.x() << ", "
                            << client.y();
    EXPECT_EQ(client.size(), QSize(626, 453));
}

// Without a window manager the window has no frame and its client area is centred; under one
// (with-window-manager) the frame is centred, title bar included.
TEST(X11WindowTest, OpensCentredOnTheScreenWithItsFrame) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X server: run it through run-under-xvfb";
    const bool managed = qEnvironmentVariableIsSet("PELORIN_TEST_WINDOW_MANAGER");

    const TForm1* form = ShowForm();
    if (managed)
        ASSERT_TRUE(WaitUntilFramed(*form)) << "the window manager never framed the window";
    else
        EXPECT_EQ(form->frameGeometry(), form->geometry()) << "a frame without a window manager";
    ExpectCentredOnTheScreen(*form);

    classlib::Application().DestroyComponents();
}

// A busy window manager may frame the window only after it first appears. One started after the
// window is on the screen does so every time: the window is centred again, title bar included.
TEST(X11WindowTest, CentredWithItsFrameWhenFramedLate) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X server: run it through run-under-xvfb";
    if (qEnvironmentVariableIsSet("PELORIN_TEST_WINDOW_MANAGER"))
        GTEST_SKIP() << "the window manager frames the window from the start";
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty())
        GTEST_SKIP() << "openbox is missing (scripts/setup installs it)";

    const TForm1* form = ShowForm();
    ASSERT_EQ(form->frameGeometry(), form->geometry()) << "framed before a window manager ran";
    QProcess manager;
    manager.start(openbox, {"--sm-disable"});
    ASSERT_TRUE(manager.waitForStarted()) << manager.errorString().toStdString();
    EXPECT_TRUE(WaitUntilFramed(*form)) << "the window manager never framed the window";
    ExpectCentredOnTheScreen(*form);

    classlib::Application().DestroyComponents();
    manager.terminate();
    manager.waitForFinished();
}

// The sample service's log lines of the answers it gave for the Europe image.
QStringList EuropeAnswers(const QByteArray& folder) {
    QFile log(folder + "/serve.log");
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList answers;
    // 127.0.0.1 - - [date] "GET /graphics/satellite/europe.jpg HTTP/1.1" 304 -
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (line.contains("\"GET /graphics/satellite/europe.jpg ") && words.size() >= 2)
            answers << QString::fromLatin1(words.at(words.size() - 2));
    }
    return answers;
}

// --refresh as the viewer's main applies it, on its interval in seconds for the test: the sample
// service answers the refresh 304 while the image stays, and the new image once it is rewritten.
TEST_F(X11SampleServiceTest, RefreshKeepsTheShownRegionCurrent) {
    qputenv("PELORIN_TEST_REFRESH_SECONDS", "1");
    const TViewerOptions options = ParseViewerOptions({"pelorin-viewer", "--refresh", "1"});
    qunsetenv("PELORIN_TEST_REFRESH_SECONDS");
    ASSERT_EQ(options.RefreshInterval, std::chrono::seconds(1));

    Settings.RefreshInterval = options.RefreshInterval;
    TForm1* form = ShowForm(Settings);
    const QPoint pel = form->pel->mapToGlobal(QPoint(0, 0));
    const QPoint centre = pel + QPoint(form->pel->Width() / 2, form->pel->Height() / 2);
    form->Button1->findChild<QPushButton*>()->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return IsRed(Screenshot(*form).pixel(centre)); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return EuropeAnswers(Folder).contains("304"); }))
        << "no refresh answered 304: " << EuropeAnswers(Folder).join(' ').toStdString();
    EXPECT_EQ(EuropeAnswers(Folder).first(), "200");
    EXPECT_TRUE(form->pel->toolTip().startsWith("Europe, ")) << form->pel->toolTip().toStdString();

    WriteImage(Folder, Qt::blue);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const QRgb pixel = Screenshot(*form).pixel(centre);
        return qBlue(pixel) > 200 && qRed(pixel) < 60;
    })) << "the rewritten image never reached the screen";
    classlib::Application().DestroyComponents();
}

} // namespace
