// The viewer with a file of pictures on a real X server: it lists the file's entries in order, and
// Show asks for each one's location: an http URL, a path on the image host and an https URL whose
// certificate nobody trusts, which fails as any download does. Run through run-under-xvfb, which
// serves the folder this test writes a picture into.

#include "viewer/Form1.h"
#include "viewer/Options.h"
#include "viewer/Settings.h"

#include "classlib/Application.h"

#include "support/EventLoop.h"
#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <string>
#include <vector>

using testsupport::ProcessEventsUntil;
using testsupport::TRawHttpServer;

namespace {

constexpr QSize kPixels{120, 80};

std::string Picture() {
    static const std::string body = testsupport::JpegBody(20000, kPixels, Qt::red);
    return body;
}

// untrusted_https_server.py for one test: an https service on a loopback port with a throwaway
// self-signed certificate.
class TUntrustedHttpsServer {
public:
    TUntrustedHttpsServer() {
        FProcess.start(PELORIN_PYTHON, {PELORIN_UNTRUSTED_HTTPS_SERVER});
        // Making the key takes a while on a busy machine.
        ProcessEventsUntil([this] { return Log().startsWith("Serving ") || !Running(); });
        FPort = Log().section('\n', 0, 0).section(' ', 1).toInt();
    }
    ~TUntrustedHttpsServer() {
        FProcess.terminate();
        FProcess.waitForFinished();
    }
    TUntrustedHttpsServer(const TUntrustedHttpsServer&) = delete;
    TUntrustedHttpsServer& operator=(const TUntrustedHttpsServer&) = delete;

    int Port() const { return FPort; }
    // What it has printed so far: "Serving PORT", then a line for each connection.
    QString Log() {
        FLog += QString::fromUtf8(FProcess.readAllStandardOutput());
        return FLog;
    }
    QString Errors() { return QString::fromUtf8(FProcess.readAllStandardError()); }

private:
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }

    QProcess FProcess;
    QString FLog;
    int FPort = 0;
};

struct TEnd {
    bool Finished = false;
    QString Message;
    QString Reason;
};

TEST(X11SourcesTest, ListsTheFileInOrderAndShowAsksForEachLocation) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a real X server: run it through run-under-xvfb";
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "openssl is missing (scripts/setup installs it)";
    const QByteArray host = qgetenv("PELORIN_TEST_IMAGE_HOST");
    const QByteArray folder = qgetenv("PELORIN_TEST_IMAGE_FOLDER");
    ASSERT_FALSE(host.isEmpty() || folder.isEmpty()) << "run it through run-under-xvfb";

    // The image service has this one picture: a request for any other path fails.
    ASSERT_TRUE(QDir().mkpath(folder + "/pictures"));
    QFile onTheHost(folder + "/pictures/on-the-host.jpg");
    ASSERT_TRUE(onTheHost.open(QIODevice::WriteOnly));
    onTheHost.write(Picture().data(), static_cast<qint64>(Picture().size()));
    onTheHost.close();
    TRawHttpServer http(TRawHttpServer::Reply(
        testsupport::Head(
            "HTTP/1.1 200 OK",
            {"Content-Type: image/jpeg", "Content-Length: " + std::to_string(Picture().size())}),
        Picture()));
    TUntrustedHttpsServer https;
    ASSERT_GT(https.Port(), 0) << https.Errors().toStdString();

    const QString httpUrl = QString::fromStdString(http.Url("/loop/latest.jpg"));
    const QString httpsUrl =
        "https://127.0.0.1:" + QString::number(https.Port()) + "/secure/latest.jpg";
    const QJsonArray entries{
        QJsonObject{{"name", "Loopback"}, {"location", httpUrl}},
        QJsonObject{{"name", "On the image host"}, {"location", "/pictures/on-the-host.jpg"}},
        QJsonObject{{"name", "Untrusted"}, {"location", httpsUrl}},
    };
    QTemporaryDir config;
    QFile file(config.filePath("sources.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(entries).toJson());
    file.close();
    // As main reads and gives them.
    qputenv("PELORIN_IMAGE_HOST", host);
    const TViewerSettings settings =
        ReadViewerSettings(ParseViewerOptions({"pelorin-viewer", "--sources", file.fileName()}));
    qunsetenv("PELORIN_IMAGE_HOST");

    TForm1* form = nullptr;
    classlib::Application().CreateForm(form);
    form->SetSettings(settings);
    form->Show();
    ASSERT_TRUE(ProcessEventsUntil(
        [form] { return form->windowHandle() && form->windowHandle()->isExposed(); }));
    EXPECT_EQ(form->Regions->Items(),
              (std::vector<std::string>{"Loopback", "On the image host", "Untrusted"}));

    std::vector<TEnd> ends;
    QObject::connect(form->pel, &TPelorin::downloadFinished, form, [&ends] {
        ends.push_back({true, {}, {}});
    });
    QObject::connect(form->pel, &TPelorin::downloadFailed, form,
                     [&ends](const QString& message, const QString& reason) {
                         ends.push_back({false, message, reason});
                     });
    const auto show = [&](int index) {
        form->Regions->SetItemIndex(index);
        const std::size_t before = ends.size();
        form->Button1->findChild<QPushButton*>()->click();
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return ends.size() > before && !form->pel->WebPicture()->FThreadBusy;
        })) << "entry "
            << index << " never ended";
        return ends.size() > before ? ends.back() : TEnd{};
    };

    EXPECT_TRUE(show(0).Finished);
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_TRUE(http.Requests()[0].starts_with("GET /loop/latest.jpg HTTP/1.1\r\n"))
        << http.Requests()[0];

    const TEnd onHost = show(1);
    EXPECT_TRUE(onHost.Finished) << onHost.Message.toStdString() << ": "
                                 << onHost.Reason.toStdString();
    // The sample service logs each request beside the pictures it serves.
    QFile log(folder + "/serve.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\"GET /pictures/on-the-host.jpg HTTP/1.1\" 200"));

    const TEnd untrusted = show(2);
    EXPECT_FALSE(untrusted.Finished);
    EXPECT_EQ(untrusted.Message, "Cannot open http connection");
    EXPECT_TRUE(untrusted.Reason.contains("certificate", Qt::CaseInsensitive))
        << untrusted.Reason.toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&https] { return https.Log().contains("handshake failed"); }))
        << "the https service never saw the viewer: " << https.Log().toStdString();
    EXPECT_FALSE(https.Log().contains("request:"))
        << "a request went over the untrusted connection";
    EXPECT_FALSE(form->pel->WebPicture()->Empty()) << "the picture shown before stays";

    // Show works again after the failure.
    EXPECT_TRUE(show(0).Finished);
    EXPECT_EQ(http.Requests().size(), 2u);

    classlib::Application().DestroyComponents();
}

} // namespace
