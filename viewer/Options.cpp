#include "viewer/Options.h"

#include "viewer/SourcesFile.h"

#include <QCommandLineParser>

namespace {

constexpr const char* kUsage = "Usage: pelorin-viewer [--sources FILE] [--help]";
constexpr const char* kSourcesVariable = "PELORIN_SOURCES";

// Built for each use: QCommandLineParser keeps the state of its last parse.
struct TParser {
    TParser() {
        Parser.setApplicationDescription(
            "Shows a region's current satellite image, or one of the pictures the user lists.");
        Parser.addOption(Sources);
        Parser.addOption(Help);
    }

    QCommandLineParser Parser;
    const QCommandLineOption Sources{
        "sources",
        "Lists the pictures of FILE, a JSON array of {\"name\": ..., \"location\": ...} "
        "objects whose locations are http or https URLs or paths on the image host, instead of " +
            DefaultSourcesFile() + " (the six regions when that file is missing).",
        "FILE"};
    const QCommandLineOption Help{{"h", "help"}, "Displays this help and exits."};
};

[[noreturn]] void Refuse(const QString& problem) {
    throw InvalidOptions(problem.toStdString() + "\n" + kUsage);
}

QString SourcesFile(const QString& source, const QString& value) {
    if (value.isEmpty())
        Refuse(source + " names no file.");
    return value;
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
    // The command line overrides the environment.
    if (parser.Parser.isSet(parser.Sources))
        options.SourcesFile = SourcesFile("--sources", parser.Parser.value(parser.Sources));
    else if (qEnvironmentVariableIsSet(kSourcesVariable))
        options.SourcesFile = SourcesFile(kSourcesVariable, qEnvironmentVariable(kSourcesVariable));
    return options;
}

std::string ViewerHelp() {
    TParser parser;
    // Qt's own usage line names the program only once a QCoreApplication exists.
    const QString options = parser.Parser.helpText().section('\n', 1);
    return std::string(kUsage) + "\n" + options.toStdString() + R"(
Environment:
  PELORIN_IMAGE_HOST       The image service's host or host:port.
  PELORIN_SOURCES          As --sources, when it is not given.
)";
}
