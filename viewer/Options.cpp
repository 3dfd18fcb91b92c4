#include "viewer/Options.h"

#include "viewer/SourcesFile.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <optional>

namespace {

constexpr const char* kUsage =
    "Usage: pelorin-viewer [--sources FILE] [--refresh MINUTES] [--help]";
constexpr const char* kSourcesVariable = "PELORIN_SOURCES";
constexpr const char* kRefreshVariable = "PELORIN_REFRESH_MINUTES";
constexpr const char* kTestSecondsVariable = "PELORIN_TEST_REFRESH_SECONDS";
constexpr int kMaxRefreshMinutes = 24 * 60;

// Built for each use: QCommandLineParser keeps the state of its last parse.
struct TParser {
    TParser() {
        Parser.setApplicationDescription(
            "Shows a region's current satellite image, or one of the pictures the user lists.");
        Parser.addOption(Sources);
        Parser.addOption(Refresh);
        Parser.addOption(Help);
    }

    QCommandLineParser Parser;
    const QCommandLineOption Sources{
        "sources",
        "Lists the pictures of FILE, a JSON array of {\"name\": ..., \"location\": ...} "
        "objects whose locations are http or https URLs or paths on the image host, instead of " +
            DefaultSourcesFile() + " (the six regions when that file is missing).",
        "FILE"};
    const QCommandLineOption Refresh{
        "refresh",
        "Every MINUTES minutes (1 to 1440), asks whether the shown picture has changed, downloads "
        "it when it has, and shows in the picture's tooltip when it was taken.",
        "MINUTES"};
    const QCommandLineOption Help{{"h", "help"}, "Displays this help and exits."};
};

[[noreturn]] void Refuse(const QString& problem) {
    throw InvalidOptions(problem.toStdString() + "\n" + kUsage);
}

// A value the user gave, and where it was given, for the messages.
struct TGiven {
    QString Source;
    QString Value;
};

// The option's value, else its environment variable's: the command line overrides the
// environment. None when neither is given.
std::optional<TGiven> Given(const QCommandLineParser& parser, const QCommandLineOption& option,
                            const char* variable) {
    if (parser.isSet(option))
        return TGiven{"--" + option.names().constLast(), parser.value(option)};
    if (qEnvironmentVariableIsSet(variable))
        return TGiven{variable, qEnvironmentVariable(variable)};
    return std::nullopt;
}

QString SourcesFile(const QString& source, const QString& value) {
    if (value.isEmpty())
        Refuse(source + " names no file.");
    return value;
}

// A whole number from 1 to the largest, in digits only: no sign, space or fraction.
int WholeNumber(const QString& source, const QString& value, const char* unit, int largest) {
    static const QRegularExpression digits("^[0-9]{1,9}$");
    const int number = digits.match(value).hasMatch() ? value.toInt() : 0;
    if (number < 1 || number > largest)
        Refuse(source + " \"" + value + "\" is not a whole number of " + unit + " from 1 to " +
               QString::number(largest) + ".");
    return number;
}

std::chrono::seconds RefreshInterval(const TParser& parser) {
    const auto given = Given(parser.Parser, parser.Refresh, kRefreshVariable);
    if (!given)
        return std::chrono::seconds(0);
    const int minutes = WholeNumber(given->Source, given->Value, "minutes", kMaxRefreshMinutes);
    if (qEnvironmentVariableIsSet(kTestSecondsVariable))
        return std::chrono::seconds(WholeNumber(kTestSecondsVariable,
                                                qEnvironmentVariable(kTestSecondsVariable),
                                                "seconds", 24 * 60 * 60));
    return std::chrono::minutes(minutes);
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
    if (const auto given = Given(parser.Parser, parser.Sources, kSourcesVariable))
        options.SourcesFile = SourcesFile(given->Source, given->Value);
    options.RefreshInterval = RefreshInterval(parser);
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
  PELORIN_REFRESH_MINUTES  As --refresh, when it is not given.
)";
}
