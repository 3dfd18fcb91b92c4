// The viewer's window end to end: the real window from its stored layout against HTTP servers on
// the loopback address.

#include "viewer/Form1.h"
#include "viewer/PictureWindow.h"
#include "viewer/Settings.h"

#include "Pelorin/PictureView.h"

#include "support/JpegBody.h"
#include "support/ListTooltip.h"
#include "support/RawHttpServer.h"

#include "classlib/Application.h"
#include "classlib/Thread.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using classlib::Application;
using testsupport::Head;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

using testsupport::ProcessEventsUntil;

namespace {

// Above 65535, so that the bar must take a total wider than 16 bits.
constexpr std::uint32_t kTotal = 70000;
constexpr QSize kPixels{120, 80};

std::string ImageHead(std::uint32_t total = kTotal) {
    return Head("HTTP/1.1 200 OK",
                {"Content-Type: image/jpeg", "Content-Length: " + std::to_string(total)});
}

const std::string& ImageBody() {
    static const std::string body = testsupport::JpegBody(kTotal, kPixels, Qt::red);
    return body;
}

bool IsRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

class ViewerTest : public ::testing::Test {
protected:
    // The default style paints progress bars with help from Qt's thread pool, whose hand-overs
    // ThreadSanitizer cannot see; this one paints on the UI thread alone.
    static void SetUpTestSuite() { QApplication::setStyle(QStyleFactory::create("Windows")); }

    // The window talks to this test's server from the start, so a request made too early shows.
    // It gets its settings as main gives them: after it is created, before it is shown.
    void Open(const TRawHttpServer& server, TViewerSettings settings = {}) {
        settings.ImageHost = "127.0.0.1:" + std::to_string(server.Port());
        Application().CreateForm(form);
        form->SetSettings(std::move(settings));
        form->Show();
        // Once active, the window shows where its focus is; what a test sees must not change.
        ASSERT_TRUE(ProcessEventsUntil([this] { return form->isActiveWindow(); }));
    }

    void TearDown() override {
        // The application object outlives the tests: leave it without forms for the next one.
        Application().DestroyComponents();
    }

    void PressShow() { form->Button1->findChild<QPushButton*>()->click(); }
    bool WaitUntilIdle() {
        return ProcessEventsUntil([this] { return !form->pel->WebPicture()->FThreadBusy; });
    }
    // The window as it is painted.
    QImage Screen() const {
        QImage image(form->size(), QImage::Format_RGB32);
        form->render(&image);
        return image;
    }
    // Where a picture of the given size lands in the window when centred in pel.
    QRect CentredPicture(QSize pixels) const {
        return {form->pel->mapTo(form, QPoint(0, 0)) +
                    QPoint((form->pel->Width() - pixels.width()) / 2,
                           (form->pel->Height() - pixels.height()) / 2),
                pixels};
    }
    bool ImageAreaHasRed() const {
        const QImage screen = Screen();
        const QRect area(form->pel->mapTo(form, QPoint(0, 0)), form->pel->size());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (IsRed(screen.pixel(x, y)))
                    return true;
        return false;
    }
    void ExpectPictureCentred() const {
        const QImage screen = Screen();
        const QRect r = CentredPicture(kPixels);
        for (const QPoint inside : {r.center(), r.topLeft(), r.bottomRight()})
            EXPECT_TRUE(IsRed(screen.pixel(inside))) << inside.x() << ", " << inside.y();
        for (const QPoint outside : {r.topLeft() - QPoint(1, 1), r.bottomRight() + QPoint(1, 1)})
            EXPECT_FALSE(IsRed(screen.pixel(outside))) << outside.x() << ", " << outside.y();
    }
    void ExpectBar(std::uint32_t position, std::uint32_t max) const {
        EXPECT_EQ(form->pb->Min(), 0u);
        EXPECT_EQ(form->pb->Position(), position);
        EXPECT_EQ(form->pb->Max(), max);
    }
    bool BarFull() const { return form->pb->Bar()->value() == form->pb->Bar()->maximum(); }

    TForm1* form = nullptr;
};

bool IsGetOf(const std::string& request, const std::string& path) {
    return request.starts_with("GET " + path + " HTTP/1.1\r\n") &&
           request.find("\r\nUser-Agent: Pelorin\r\n") != std::string::npos;
}

TEST_F(ViewerTest, StartsWithEuropeSelectedAnEmptyBarAndImageAndNoRequest) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);
    ProcessEventsUntil([this] { return form->isVisible(); });

    EXPECT_EQ(form->Regions->ItemIndex(), 0);
    EXPECT_EQ(form->Regions->Items().at(0), "Europe");
    ExpectBar(0, 100);
    EXPECT_EQ(form->pb->Bar()->value(), form->pb->Bar()->minimum());
    EXPECT_TRUE(form->pel->WebPicture()->Empty());
    EXPECT_FALSE(form->pel->WebPicture()->FThreadBusy);
    EXPECT_FALSE(ImageAreaHasRed());
    EXPECT_TRUE(server.Requests().empty());
}

// The first interface of the role below the given one, depth first, as assistive technology
// walks the window.
QAccessibleInterface* FindAccessible(QAccessibleInterface* from, QAccessible::Role role) {
    if (from->role() == role)
        return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QAccessibleInterface* found = FindAccessible(from->child(i), role))
            return found;
    return nullptr;
}

TEST_F(ViewerTest, AssistiveTechnologyFindsTheImageTheBarAndTheListByTheirNames) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
    ASSERT_TRUE(window);
    const struct {
        QAccessible::Role Role;
        const char* Name;
    } named[] = {
        {QAccessible::Graphic, "Satellite map"},
        {QAccessible::ProgressBar, "Download"},
        {QAccessible::List, "Regions"},
    };
    for (const auto& n : named) {
        QAccessibleInterface* found = FindAccessible(window, n.Role);
        ASSERT_TRUE(found) << n.Name;
        EXPECT_EQ(found->text(QAccessible::Name), n.Name);
    }
}

TEST_F(ViewerTest, LayoutMatchesTheDesign) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);

    EXPECT_EQ(form->Caption(), "Pelorin based satellite image viewer");
    EXPECT_EQ(form->size(), QSize(626, 453));
    EXPECT_EQ(form->minimumSize(), QSize(626, 453)) << "the user cannot resize it";
    EXPECT_EQ(form->maximumSize(), QSize(626, 453));
    const QRect screen = form->screen()->availableGeometry();
    // Centred up to the frame, which the window system adds around the placed client area.
    const int frame = (form->frameGeometry().width() - form->width()) / 2 + 1;
    EXPECT_NEAR(form->frameGeometry().center().x(), screen.center().x(), frame);
    EXPECT_NEAR(form->frameGeometry().center().y(), screen.center().y(), frame);

    struct Placed {
        QWidget* Control;
        QWidget* Parent;
        QRect Geometry;
    };
    const Placed placed[] = {{form->Button1, form, {496, 184, 121, 25}},
                             {form->Regions, form, {496, 24, 121, 153}},
                             {form->pb, form, {8, 432, 481, 16}},
                             {form->Panel1, form, {8, 24, 481, 385}},
                             {form->pel, form->Panel1, {8, 8, 465, 369}}};
    for (const Placed& p : placed) {
        EXPECT_EQ(p.Control->parentWidget(), p.Parent) << p.Control->objectName().toStdString();
        EXPECT_EQ(p.Control->geometry(), p.Geometry) << p.Control->objectName().toStdString();
    }
    EXPECT_EQ(form->Label1->Top(), 8);
    EXPECT_EQ(form->Label2->Top(), 416);
    EXPECT_EQ(form->Label1->Caption(), "Satellite map");
    EXPECT_EQ(form->Label2->Caption(), "Download");
    EXPECT_EQ(form->Button1->findChild<QPushButton*>()->text(), "Show");
    EXPECT_EQ(form->Regions->Items(),
              (std::vector<std::string>{"Europe", "Africa", "Asia", "North America",
                                        "Central America", "South America"}));

    EXPECT_EQ(form->Button1->TabOrder(), 0);
    EXPECT_EQ(form->Regions->TabOrder(), 1);
    EXPECT_EQ(form->pb->TabOrder(), 2);
    EXPECT_EQ(form->Panel1->TabOrder(), 3);

    EXPECT_EQ(form->pel->PicturePosition(), TPicturePosition::bpCenter);
    EXPECT_FALSE(form->pel->WebPicture()->Stretch());
    EXPECT_TRUE(form->pel->OnDownLoadProgress.Assigned());
    EXPECT_FALSE(form->pel->OnDownLoadError.Assigned());
    EXPECT_FALSE(form->pel->OnDownLoadComplete.Assigned());
    EXPECT_FALSE(form->pel->OnDownLoadCancel.Assigned());
}

struct RegionCase {
    const char* Name;
    int Index;
    const char* Path;
};

class ShowRegionTest : public ViewerTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(ShowRegionTest, RequestsItsPathAndShowsThePictureCentredWithAFullBar) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);
    form->Regions->SetItemIndex(GetParam().Index);
    PressShow();
    ASSERT_TRUE(WaitUntilIdle());

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(IsGetOf(requests[0], GetParam().Path)) << requests[0];
    ExpectBar(kTotal, kTotal);
    EXPECT_TRUE(BarFull());
    ExpectPictureCentred();
}

const RegionCase kRegions[] = {
    {"Europe", 0, "/graphics/satellite/europe.jpg"},
    {"Africa", 1, "/graphics/satellite/africa.jpg"},
    {"Asia", 2, "/graphics/satellite/central_asia.jpg"},
    {"NorthAmerica", 3, "/graphics/satellite/usa.jpg"},
    {"CentralAmerica", 4, "/graphics/satellite/central_america.jpg"},
    {"SouthAmerica", 5, "/graphics/satellite/south_america.jpg"},
};
INSTANTIATE_TEST_SUITE_P(Regions, ShowRegionTest, ::testing::ValuesIn(kRegions),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(SourceTableTest, OtherIndicesGiveTheEmptyText) {
    const TViewerSettings settings;
    for (const int index : {-1, 6, INT_MAX, INT_MIN})
        EXPECT_EQ(settings.Location(index), "") << index;
    EXPECT_EQ(settings.Location(5),
              "http://" + settings.ImageHost + "/graphics/satellite/south_america.jpg");
}

void PressKey(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// More entries than the list has room for, one with a name too long for it, given as main gives
// them, in the list's place and size from the stored layout: the list scrolls, the long name shows
// in full, and the keys choose what Show downloads.
TEST_F(ViewerTest, AChosenListScrollsShowsLongNamesInFullAndTakesKeys) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    const std::string longName = "Geostationary full disk, natural colour, every ten minutes";
    std::vector<TSource> sources;
    for (int i = 0; i < 30; ++i)
        sources.push_back(
            {"Picture " + std::to_string(i), "/pictures/" + std::to_string(i) + ".jpg", {}});
    sources[1].Name = longName;
    sources.back().Location =
        "http://127.0.0.1:" + std::to_string(server.Port()) + "/sector/latest.jpg?band=13";
    TViewerSettings settings;
    settings.Sources = sources;
    Open(server, settings);

    std::vector<std::string> names;
    for (const TSource& source : sources)
        names.push_back(source.Name);
    EXPECT_EQ(form->Regions->Items(), names);
    EXPECT_EQ(form->Regions->ItemIndex(), 0);
    EXPECT_EQ(form->Regions->geometry(), QRect(496, 24, 121, 153));
    EXPECT_EQ(form->size(), QSize(626, 453));
    auto* list = form->Regions->findChild<QListWidget*>();
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(testsupport::TooltipOf(list, 1), QString::fromStdString(longName));
    QToolTip::hideText();

    PressKey(list, Qt::Key_End);
    EXPECT_EQ(form->Regions->ItemIndex(), 29);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(29))))
        << "scrolled to the selected entry";
    PressShow();
    ASSERT_TRUE(WaitUntilIdle());
    PressKey(list, Qt::Key_Home);
    PressKey(list, Qt::Key_Down);
    EXPECT_EQ(form->Regions->ItemIndex(), 1);
    PressShow();
    ASSERT_TRUE(WaitUntilIdle());

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(IsGetOf(requests[0], "/sector/latest.jpg?band=13")) << requests[0];
    EXPECT_TRUE(IsGetOf(requests[1], "/pictures/1.jpg")) << requests[1];
}

// A server whose first answer waits at two gates: after the head, and after the first 10000
// bytes of the body. Later requests are answered at once.
class TGatedServer {
public:
    TGatedServer()
        : FServer([this](TRawExchange& exchange) {
              if (FAnswered++ > 0) {
                  exchange.Send(ImageHead() + ImageBody());
                  return;
              }
              exchange.Send(ImageHead());
              Wait(exchange, FAfterHead);
              exchange.Send(ImageBody().substr(0, 10000));
              Wait(exchange, FAfterStart);
              exchange.Send(ImageBody().substr(10000));
          }) {}

    TRawHttpServer& Server() { return FServer; }
    void OpenAfterHead() { FAfterHead = true; }
    void OpenAfterStart() { FAfterStart = true; }

private:
    static void Wait(TRawExchange& exchange, const std::atomic<bool>& gate) {
        while (!gate && exchange.Pause(std::chrono::milliseconds(5))) {
        }
    }

    std::atomic<int> FAnswered{0};
    std::atomic<bool> FAfterHead{false};
    std::atomic<bool> FAfterStart{false};
    TRawHttpServer FServer; // last: its threads stop before the gates go
};

TEST_F(ViewerTest, BarStartsEmptyOnTheAnnouncedTotalAndFollowsTheBytes) {
    TGatedServer gated;
    Open(gated.Server());
    PressShow();

    ASSERT_TRUE(ProcessEventsUntil([this] { return form->pb->Max() == kTotal; }));
    ExpectBar(0, kTotal);
    EXPECT_EQ(form->pb->Bar()->value(), form->pb->Bar()->minimum());

    gated.OpenAfterHead();
    ASSERT_TRUE(ProcessEventsUntil([this] { return form->pb->Position() >= 8192; }));
    EXPECT_LE(form->pb->Position(), 10000u);
    EXPECT_EQ(form->pb->Max(), kTotal);
    EXPECT_FALSE(BarFull());

    gated.OpenAfterStart();
    ASSERT_TRUE(WaitUntilIdle());
    ExpectBar(kTotal, kTotal);
    EXPECT_TRUE(BarFull());
    ExpectPictureCentred();
}

TEST_F(ViewerTest, ShowDuringADownloadIsDroppedAndTheSelectionCountsOnlyAtShow) {
    TGatedServer gated;
    gated.OpenAfterHead();
    Open(gated.Server());
    PressShow();
    ASSERT_TRUE(ProcessEventsUntil([this] { return form->pb->Position() >= 8192; }));

    form->Regions->SetItemIndex(3);
    PressShow();
    PressShow();
    gated.OpenAfterStart();
    ASSERT_TRUE(WaitUntilIdle());
    std::vector<std::string> requests = gated.Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(IsGetOf(requests[0], "/graphics/satellite/europe.jpg")) << requests[0];
    ExpectPictureCentred();

    // Once the download has ended, Show works again, with the selection of that moment.
    PressShow();
    ASSERT_TRUE(WaitUntilIdle());
    requests = gated.Server().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(IsGetOf(requests[1], "/graphics/satellite/usa.jpg")) << requests[1];
    ExpectBar(kTotal, kTotal);
}

TEST_F(ViewerTest, ShowWithNoSelectionChangesNothing) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);
    form->Regions->SetItemIndex(-1);
    const QImage before = Screen();

    PressShow();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(server.Requests().empty());
    ExpectBar(0, 100);
    EXPECT_TRUE(form->pel->WebPicture()->Empty());
    EXPECT_EQ(Screen(), before);
}

TEST_F(ViewerTest, RefusedDownloadLeavesImageAndBarAsTheyWereAndShowUsable) {
    std::atomic<int> answered{0};
    TRawHttpServer server([&answered](TRawExchange& exchange) {
        if (answered++ == 1)
            exchange.Send(
                Head("HTTP/1.1 404 Not Found", {"Content-Type: text/html", "Content-Length: 9"}) +
                "not found");
        else
            exchange.Send(ImageHead() + ImageBody());
    });
    Open(server);
    PressShow();
    ASSERT_TRUE(WaitUntilIdle());
    const QImage shown = Screen();

    PressShow(); // refused
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(server.Requests().size(), 2u);
    ExpectBar(kTotal, kTotal);
    EXPECT_EQ(Screen(), shown);

    PressShow();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(server.Requests().size(), 3u);
}

// Closing the window must not wait for the download, and the detached worker must end on its
// own although the server never finishes the body.
TEST_F(ViewerTest, ClosingTheWindowDuringAStalledDownloadEndsTheProgram) {
    TRawHttpServer server([](TRawExchange& exchange) {
        exchange.Send(ImageHead() + ImageBody().substr(0, 10000));
        exchange.Stall();
    });
    Open(server);
    QTimer::singleShot(0, form, [this] { PressShow(); });
    auto* watch = new QTimer(form);
    QObject::connect(watch, &QTimer::timeout, form, [this] {
        if (form->pb->Position() > 0)
            form->close();
    });
    watch->start(5);

    Application().Run();
    EXPECT_EQ(Application().ComponentCount(), 0);
    EXPECT_TRUE(classlib::TThread::WaitForDetached(std::chrono::seconds(30)));
}

// The worker may be waiting for the UI thread to write the bar when the window goes.
TEST_F(ViewerTest, DestroyingTheWindowWhileTheWorkerWaitsForTheBarDoesNotDeadlock) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);
    PressShow();
    // No events are processed from here on, so the worker's first bar write cannot complete.
    QElapsedTimer timer;
    timer.start();
    while (server.Requests().empty() && timer.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.Requests().size(), 1u);

    Application().DestroyComponents();
    EXPECT_TRUE(classlib::TThread::WaitForDetached(std::chrono::seconds(30)));
}

} // namespace

// Kept current, the window asks again for the region it shows, conditionally, and its tooltip
// names the region and when its picture was taken; without that nothing is asked on its own.
TEST_F(ViewerTest, KeptCurrentItAsksAgainForTheShownRegionAndSaysWhenItWasTaken) {
    const QDateTime taken = QDateTime::currentDateTimeUtc();
    const std::string lastModified =
        QLocale::c().toString(taken, "ddd, dd MMM yyyy hh:mm:ss 'GMT'").toStdString();
    TRawHttpServer server([&](TRawExchange& exchange) {
        const std::vector<std::string> validators{"ETag: \"1\"", "Last-Modified: " + lastModified};
        if (exchange.Request().find("\r\nIf-None-Match: \"1\"\r\n") != std::string::npos) {
            exchange.Send(Head("HTTP/1.1 304 Not Modified", validators));
            return;
        }
        auto headers = validators;
        headers.push_back("Content-Type: image/jpeg");
        headers.push_back("Content-Length: " + std::to_string(kTotal));
        exchange.Send(Head("HTTP/1.1 200 OK", headers) + ImageBody());
    });
    TViewerSettings settings;
    settings.RefreshInterval = std::chrono::milliseconds(50);
    Open(server, settings);
    EXPECT_EQ(form->pel->toolTip(), "");
    form->Regions->SetItemIndex(2);
    PressShow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return server.Requests().size() >= 3; }));
    ASSERT_TRUE(WaitUntilIdle());
    form->pel->setRefreshInterval(0);

    const std::vector<std::string> requests = server.Requests();
    for (const std::string& request : requests)
        EXPECT_TRUE(IsGetOf(request, "/graphics/satellite/central_asia.jpg")) << request;
    EXPECT_EQ(requests[0].find("If-None-Match"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nIf-None-Match: \"1\"\r\n"), std::string::npos);
    ExpectPictureCentred();

    const std::string tip = form->pel->toolTip().toStdString();
    const QString time = QLocale().toString(taken.toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(tip, "Asia, " + time.toStdString());
    EXPECT_EQ(form->PictureTipText(), tip);
    EXPECT_TRUE(form->pel->ShowHint());
}

// Ctrl+Return and a double-click on the picture open one picture window, which says when there
// is no picture yet and shows the picture once it comes; Escape closes it, and so does closing the
// main window.
TEST_F(ViewerTest, CtrlReturnAndADoubleClickOpenOnePictureWindowThatClosesWithTheMainWindow) {
    TRawHttpServer server(TRawHttpServer::Reply(ImageHead(), ImageBody()));
    Open(server);
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(form->pel);
    const QString description = image->text(QAccessible::Description);
    EXPECT_TRUE(description.startsWith("No picture. ") && description.contains("Double-click") &&
                description.contains("Ctrl+Return"))
        << description.toStdString();

    QTest::keyClick(form, Qt::Key_Return, Qt::ControlModifier);
    TPictureWindow* window = form->PictureWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->StatusText(), "No picture yet");
    EXPECT_TRUE(server.Requests().empty()) << "opening the window downloads nothing";
    QTest::mouseDClick(form->pel, Qt::LeftButton);
    EXPECT_EQ(form->PictureWindow(), window) << "the open window is raised, not another opened";
    PressShow();
    EXPECT_TRUE(ProcessEventsUntil([window] {
        return window->View()->isVisible() && window->StatusText().startsWith("Europe");
    })) << window->StatusText().toStdString();

    ASSERT_TRUE(ProcessEventsUntil([window] { return window->isActiveWindow(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(ProcessEventsUntil([this] { return !form->PictureWindow(); }));

    form->OpenPictureWindow();
    ASSERT_TRUE(form->PictureWindow());
    form->close();
    EXPECT_TRUE(ProcessEventsUntil([this] { return !form->PictureWindow(); }));
}

// While a download runs the window keeps its picture and name and says how far it is; when the
// download fails, it says why.
TEST_F(ViewerTest, PictureWindowKeepsItsPictureDuringADownloadAndSaysWhyOneFailed) {
    std::atomic<int> answered{0};
    std::atomic<bool> release{false};
    TRawHttpServer server([&](TRawExchange& exchange) {
        if (answered++ == 0) {
            exchange.Send(ImageHead() + ImageBody());
            return;
        }
        exchange.Send(ImageHead() + ImageBody().substr(0, kTotal / 2));
        while (!release && exchange.Pause(std::chrono::milliseconds(5))) {
        }
        exchange.Close();
    });
    Open(server);
    PressShow();
    ASSERT_TRUE(WaitUntilIdle());
    form->OpenPictureWindow();
    TPictureWindow* window = form->PictureWindow();
    ASSERT_TRUE(window);
    const QString picture = QString("Europe \u00b7 120 x 80 pixels \u00b7 ");
    EXPECT_TRUE(window->StatusText().startsWith(picture)) << window->StatusText().toStdString();

    PressShow();
    EXPECT_TRUE(ProcessEventsUntil([window] {
        return window->StatusText().contains(QRegularExpression("Downloading [1-9][0-9]? %$"));
    })) << window->StatusText().toStdString();
    EXPECT_TRUE(window->StatusText().startsWith(picture)) << window->StatusText().toStdString();
    release = true;
    ASSERT_TRUE(ProcessEventsUntil([this] { return !form->pel->downloading(); }));
    ASSERT_FALSE(form->pel->errorString().isEmpty());
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return window->StatusText().startsWith(picture) &&
               window->StatusText().endsWith(form->pel->errorString());
    })) << window->StatusText().toStdString();
}
