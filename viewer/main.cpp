// The satellite image viewer: one window that shows a region's current satellite image.

#include "viewer/AppIdentity.h"
#include "viewer/Form1.h"
#include "viewer/ImageHost.h"
#include "viewer/Options.h"
#include "viewer/Settings.h"
#include "viewer/SourcesFile.h"

#include "Pelorin/DownloadLibrary.h"

#include "classlib/Application.h"
#include "classlib/Thread.h"

#include <QApplication>
#include <QStringList>

#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <utility>

namespace {

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int Refused(const std::exception& e) {
    std::cerr << "pelorin-viewer: " << e.what() << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The options are read, answered or refused before a QApplication exists: making one needs a
    // display, and nothing is opened for an option that cannot work.
    TViewerSettings settings;
    try {
        const TViewerOptions options = ParseViewerOptions(Arguments(argc, argv));
        if (options.Version) {
            std::cout << ViewerVersion();
            return 0;
        }
        if (options.Help) {
            std::cout << ViewerHelp();
            return 0;
        }
        settings = ReadViewerSettings(options);
    } catch (const InvalidOptions& e) {
        return Refused(e);
    } catch (const InvalidImageHost& e) {
        return Refused(e);
    } catch (const InvalidSources& e) {
        return Refused(e);
    }
    try {
        // The internet client's process-wide state outlives every window and every download.
        std::optional<TDownloadLibrary> downloads;
        {
            // Qt takes its own options (-platform, -style, ...) from the arguments as given.
            QApplication app(argc, argv);
            // After the QApplication: made before it, libcurl's start would delay Qt's platform
            // plugin and so the window.
            downloads.emplace();
            SetApplicationIdentity();
            classlib::Application().Initialize();
            classlib::Application().CreateForm(Form1);
            Form1->SetSettings(std::move(settings));
            // Runs until the window is closed, then destroys it, which cancels and detaches a
            // running download.
            classlib::Application().Run();
        }
        // A detached download only needs to close its connection; it is not waited for long.
        classlib::TThread::WaitForDetached(std::chrono::seconds(2));
    } catch (const std::exception& e) {
        std::cerr << "pelorin-viewer: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
