#pragma once
// The viewer's command line and the environment variables that stand for its options. Without
// any, the viewer does nothing on its own until the user asks. Qt's own options (-platform,
// -display, -style, ...) are accepted here and left for QApplication, which reads the same
// arguments.

#include <QString>
#include <QStringList>

#include <chrono>
#include <stdexcept>
#include <string>

struct TViewerOptions {
    // --help: print the help text and exit.
    bool Help = false;
    // --version: print the program's name and version and exit.
    bool Version = false;
    // --sources FILE, else PELORIN_SOURCES: the file of pictures to list; empty when neither is
    // given (then the configuration directory's file, when it exists).
    QString SourcesFile;
    // --refresh MINUTES, else PELORIN_REFRESH_MINUTES: how often the shown picture is asked for
    // again, 1 to 1440 minutes; 0 (the default) never. For tests only, PELORIN_TEST_REFRESH_SECONDS
    // (1 to 86400) gives a refresh that is on its interval in seconds.
    std::chrono::seconds RefreshInterval{0};
    // --history N, else PELORIN_HISTORY: how many pictures of each entry are kept on disk, 1 to
    // 240; 0 (the default) keeps none and writes nothing.
    int History = 0;
    // --history-size MB, else PELORIN_HISTORY_SIZE: at most this many megabytes (MiB) of kept
    // pictures in all, 64 to 65536; 2048 by default.
    int HistorySizeMB = 2048;
};

// Raised by ParseViewerOptions; what() is the whole message for the user, its usage line last.
class InvalidOptions : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments (the program's name first) and, for an option not given there, its
// environment variable. Options are taken with one dash or two, as Qt takes its own. Raises
// InvalidOptions for an unknown option, a missing value, a stray argument or a value out of
// range. Needs no QCoreApplication, so that --help and --version work without a display.
TViewerOptions ParseViewerOptions(const QStringList& arguments);

// The options and the environment variables, for --help.
std::string ViewerHelp();
// "pelorin-viewer " and the version, on one line, for --version.
std::string ViewerVersion();
