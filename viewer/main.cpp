// The satellite image viewer: one window that shows a region's current satellite image.

#include "viewer/AppIdentity.h"
#include "viewer/Form1.h"
#include "viewer/ImageHost.h"
#include "viewer/Options.h"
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
    // Options and settings that cannot work are refused before anything starts, so no window
    // opens for them.
    TViewerOptions options;
    try {
        options = ParseViewerOptions(Arguments(argc, argv));
        if (options.Help) {
            std::cout << ViewerHelp();
            return 0;
        }
        SetImageHost(ImageHostFromEnvironment());
        SetSources(ChooseSources(options.SourcesFile));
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
            // The options are the viewer's own: Qt sees only the program's name.
            int qtArgc = 1;
            QApplication app(qtArgc, argv);
            // Only now: Qt's platform plugin, loaded above, would otherwise wait for libcurl's.
            downloads.emplace();
            SetApplicationIdentity();
            classlib::Application().Initialize();
            classlib::Application().CreateForm(Form1);
            if (options.RefreshInterval.count() > 0)
                Form1->KeepCurrent(options.RefreshInterval);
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
