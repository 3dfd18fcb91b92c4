// A soak of downloads: one after another into a picture, a control or the whole window, each
// destroyed at a random point of a download (a fixed seed), with Show pressed again and again
// while a download runs. Run under the sanitizers it shows races, leaks and use after free; a
// hang shows as detached workers that never end.

#include "viewer/Form1.h"
#include "viewer/Settings.h"

#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include "classlib/ComCtrls.h"
#include "classlib/Thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <string>

using namespace classlib;
using testsupport::Head;
using testsupport::JpegBody;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

namespace {

constexpr int kDownloads = 200;
constexpr std::size_t kImageSize = 20000;

void ProcessEventsFor(std::chrono::milliseconds time) {
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (timer.elapsed() < time.count());
}

// The image in pieces with short pauses, so that downloads are caught in every phase; now and
// then a refusal or bytes that cannot be decoded instead.
class TDrippingServer {
public:
    TDrippingServer()
        : FImage(JpegBody(kImageSize, {16, 12})), FServer([this](TRawExchange& e) { Answer(e); }) {}

    std::string Host() const { return "127.0.0.1:" + std::to_string(FServer.Port()); }
    std::string Url() const { return FServer.Url(); }

private:
    void Answer(TRawExchange& exchange) {
        int kind = 0;
        {
            std::lock_guard lock(FMutex);
            kind = std::uniform_int_distribution(0, 9)(FRandom);
        }
        if (kind == 0) {
            exchange.Send(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}));
            return;
        }
        const std::string body = kind == 1 ? std::string(kImageSize, 'x') : FImage;
        exchange.Send(Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg",
                                               "Content-Length: " + std::to_string(kImageSize)}));
        for (std::size_t sent = 0; sent < body.size(); sent += 2500) {
            exchange.Send(std::string_view(body).substr(sent, 2500));
            if (!exchange.Pause(std::chrono::milliseconds(1)))
                return;
        }
    }

    const std::string FImage;
    std::mutex FMutex;
    std::mt19937 FRandom{7};
    TRawHttpServer FServer; // last: its threads use the members above
};

// What a download goes into: the window (started by Show), a control, or a bare picture. The
// last two write a progress bar as the window does, so their workers wait for the UI thread too.
class THost {
public:
    enum TKind { Window, Control, Picture };

    // The window fetches its first entry's path from imageHost; the others fetch url.
    THost(TKind kind, const std::string& imageHost, const std::string& url, TProgressBar& bar)
        : FUrl(url) {
        const TDownloadProgressEvent writeBar(
            [&bar](TObject*, std::uint32_t size, std::uint32_t total) {
                bar.SetPosition(size);
                bar.SetMax(total);
            });
        if (kind == Window) {
            FWindow.reset(new TForm1(nullptr));
            // Not shown: painting would bring in Qt's own thread pool, whose hand-overs the
            // thread sanitizer cannot see.
            FWindow->AfterConstruction();
            TViewerSettings settings;
            settings.ImageHost = imageHost;
            FWindow->SetSettings(settings);
        } else if (kind == Control) {
            FControl = std::make_unique<TPelorin>(nullptr);
            FControl->OnDownLoadProgress = writeBar;
        } else {
            FPicture = std::make_unique<TWebPicture>();
            FPicture->OnDownLoadProgress = writeBar;
        }
        TPictureSettings settings = WebPicture().Settings();
        settings.Download.StallTime = std::chrono::seconds(2);
        WebPicture().SetSettings(settings);
    }

    TWebPicture& WebPicture() const {
        if (FWindow)
            return *FWindow->pel->WebPicture();
        return FControl ? *FControl->WebPicture() : *FPicture;
    }

    // Show, or the same through the location: dropped while a download runs.
    void Show() {
        if (FWindow)
            FWindow->Button1->findChild<QPushButton*>()->click();
        else
            WebPicture().SetURL(FUrl);
    }

private:
    std::string FUrl;
    // A form goes as its owner would destroy it: its controls first.
    struct TFree {
        void operator()(TComponent* component) const { component->Free(); }
    };
    std::unique_ptr<TForm1, TFree> FWindow;
    std::unique_ptr<TPelorin> FControl;
    std::unique_ptr<TWebPicture> FPicture;
};

TEST(Soak, DownloadsWhoseHoldersAreDestroyedMidwayLeaveNothingBehind) {
    TDrippingServer server;
    TProgressBar bar(nullptr);

    std::mt19937 random(20240601);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution(1, 100)(random) <= percent;
    };
    const auto newHost = [&] {
        const auto kind = static_cast<THost::TKind>(std::uniform_int_distribution(0, 2)(random));
        return std::make_unique<THost>(kind, server.Host(), server.Url(), bar);
    };
    auto host = newHost();
    for (int download = 0; download < kDownloads; ++download) {
        ASSERT_FALSE(host->WebPicture().FThreadBusy) << "download " << download;
        host->Show();
        const int steps = std::uniform_int_distribution(0, 6)(random);
        for (int step = 0; step < steps; ++step) {
            ProcessEventsFor(
                std::chrono::milliseconds(std::uniform_int_distribution(0, 5)(random)));
            if (chance(50))
                host->Show();
        }
        if (chance(30)) {
            // Let this one end; the holder takes the next download as it is.
            QElapsedTimer timer;
            timer.start();
            while (host->WebPicture().FThreadBusy && timer.elapsed() < 30000)
                ProcessEventsFor(std::chrono::milliseconds(1));
            // The image arrived whole, or the picture kept what it had.
            const TWebPicture& picture = host->WebPicture();
            EXPECT_TRUE(picture.Empty() || (picture.Width() == 16 && picture.Height() == 12));
        } else {
            host.reset();
            host = newHost();
        }
    }
    host.reset();

    EXPECT_TRUE(TThread::WaitForDetached(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
}

} // namespace
