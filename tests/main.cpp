// The main of every test program: a QApplication on the main thread, then the tests.
#include "classlib/Application.h"
#include "classlib/Thread.h"
#include "net/InternetLibrary.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>

int main(int argc, char** argv) {
    const net::TInternetLibrary internet;
    // Tests talk only to servers on the loopback address: no proxy of the environment may take
    // their requests.
    qputenv("no_proxy", "127.0.0.1," + qgetenv("no_proxy"));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // As a program's main does: form files may name the standard controls.
    classlib::Application().Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Downloads of destroyed pictures may still be closing their connections.
    classlib::TThread::WaitForDetached(std::chrono::seconds(10));
    return result;
}
