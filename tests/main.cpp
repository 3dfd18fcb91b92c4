// The main of every test program: a QApplication on the main thread, then the tests. Built twice:
// with PELORIN_TEST_DOWNLOADS true for the suites that download, which also hold libcurl's
// process-wide state; the others never load libcurl.
#include "classlib/Application.h"
#include "classlib/Thread.h"
#include "net/InternetLibrary.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

int main(int argc, char** argv) {
    // Tests talk only to servers on the loopback address: no proxy of the environment may take
    // their requests.
    qputenv("no_proxy", "127.0.0.1," + qgetenv("no_proxy"));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    std::optional<net::TInternetLibrary> internet;
    QApplication app(argc, argv);
    if (PELORIN_TEST_DOWNLOADS)
        internet.emplace();
    // As a program's main does: form files may name the standard controls.
    classlib::Application().Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Downloads of destroyed pictures may still be closing their connections.
    classlib::TThread::WaitForDetached(std::chrono::seconds(10));
    return result;
}
