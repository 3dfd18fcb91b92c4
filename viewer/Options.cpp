#include "viewer/Options.h"

#include <QCommandLineParser>

namespace {

constexpr const char* kUsage = "Usage: pelorin-viewer [--help]";

// Built for each use: QCommandLineParser keeps the state of its last parse.
struct TParser {
    TParser() {
        Parser.setApplicationDescription("Shows a region's current satellite image.");
        Parser.addOption(Help);
    }

    QCommandLineParser Parser;
    const QCommandLineOption Help{{"h", "help"}, "Displays this help and exits."};
};

[[noreturn]] void Refuse(const QString& problem) {
    throw InvalidOptions(problem.toStdString() + "\n" + kUsage);
}

} // namespace

TViewerOptions ParseViewerOptions(const QStringList& arguments) {
    TParser parser;
    if (!parser.Parser.parse(arguments))
        Refuse(parser.Parser.errorText());
    if (!parser.Parser.positionalArguments().isEmpty())
        Refuse("Unexpected argument '" + parser.Parser.positionalArguments().first() + "'.");
    TViewerOptions options;
    options.Help = parser.Parser.isSet(parser.Help);
    return options;
}

std::string ViewerHelp() {
    TParser parser;
    // Qt's own usage line names the program only once a QCoreApplication exists.
    const QString options = parser.Parser.helpText().section('\n', 1);
    return std::string(kUsage) + "\n" + options.toStdString() + R"(
Environment:
  PELORIN_IMAGE_HOST       The image service's host or host:port.
)";
}
