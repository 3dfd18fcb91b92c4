/*
 * Turns the command line and the environment into a TViewerOptions, and makes the texts for --help
 * and --version. ParseViewerOptions has a fresh TParser split the arguments, stops early at
 * --version or --help, then calls one helper per option. The helpers get the option's text, or its
 * variable's, through Given and check it before they hand back a plain value. A bad value leaves
 * through Refuse as an exception, so the caller gets a complete set of options or none.
 */
#include "viewer/Options.h"

#include "viewer/Environment.h"
#include "viewer/SourcesFile.h"

#include "Pelorin/Version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <optional>

namespace {

constexpr const char* kUsage =
    "Usage: pelorin-viewer [--sources FILE] [--refresh MINUTES] [--history N] [--history-size MB]\n"
    "                      [--help] [--version] [Qt options]";
constexpr const char* kSourcesVariable = "PELORIN_SOURCES";
constexpr const char* kRefreshVariable = "PELORIN_REFRESH_MINUTES";
// Not listed by ViewerHelp. It is read only once a refresh has been asked for, and then replaces
// the interval.
constexpr const char* kTestSecondsVariable = "PELORIN_TEST_REFRESH_SECONDS";
constexpr const char* kHistoryVariable = "PELORIN_HISTORY";
constexpr const char* kHistorySizeVariable = "PELORIN_HISTORY_SIZE";
// The help texts in TParser repeat these bounds as plain numbers, 24 * 60 as 1440 for instance, so
// a change here needs one there too.
constexpr int kMaxRefreshMinutes = 24 * 60;
constexpr int kMaxHistory = 240;
constexpr int kMinHistorySizeMB = 64;
constexpr int kMaxHistorySizeMB = 65536;

// The options that QGuiApplication, QApplication and Qt's X11 platform take from the arguments
// (Qt 6). Declared so that they are not refused; left in the arguments for QApplication.
struct TQtOption {
    const char* Name;
    // Must match what Qt does with the option: if "style" were marked false, the "fusion" of
    // "-style fusion" would count as a stray argument and be refused.
    bool TakesValue;
};
constexpr TQtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"nograb", false},
    {"dograb", false},
};

QCommandLineOption HiddenQtOption(const TQtOption& qt) {
    QCommandLineOption option(qt.Name);
    // The value name is what makes QCommandLineParser take a value for the option; without one it
    // is a plain switch.
    if (qt.TakesValue)
        option.setValueName("value");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// Built for each use: QCommandLineParser keeps the state of its last parse.
struct TParser {
    // The option members are declared after Parser, but their initializers have all run by the
    // time this body adds them.
    TParser() {
        Parser.setApplicationDescription(
            "Shows a region's current satellite image, or one of the pictures the user lists.");
        // Qt's options have one dash and long names ("-platform"), so ours are taken so too.
        Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        Parser.addOption(Sources);
        Parser.addOption(Refresh);
        Parser.addOption(History);
        Parser.addOption(HistorySize);
        Parser.addOption(Help);
        Parser.addOption(Version);
        for (const TQtOption& qt : kQtOptions)
            Parser.addOption(HiddenQtOption(qt));
    }

    // The options stay members beside the parser, so that the helpers can ask isSet() and value()
    // with the same objects that were added.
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
    const QCommandLineOption History{
        "history",
        "Keeps the last N pictures (1 to 240) of each entry in the cache folder, shows the last "
        "one at once on Show (then asks whether it has changed), and plays them as a loop in the "
        "picture window.",
        "N"};
    const QCommandLineOption HistorySize{
        "history-size",
        "Keeps at most MB megabytes (64 to 65536; 2048 by default) of pictures in all, the oldest "
        "removed first.",
        "MB"};
    const QCommandLineOption Help{{"h", "help"}, "Displays this help and exits."};
    const QCommandLineOption Version{{"v", "version"}, "Displays the version and exits."};
};

// Never returns, so callers go on after it without an else. The message is the problem, a line
// break and the usage line.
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
    // An option repeated on the command line gives its last value. The source is written with two
    // dashes even when the user typed one: "-refresh 5" gives "--refresh" and "5".
    if (parser.isSet(option))
        return TGiven{"--" + option.names().constLast(), parser.value(option)};
    // The variable's text is handed on as it is, so it goes through the same checks as an option's
    // value, and a message then names the variable.
    if (const std::optional<QString> value = EnvironmentVariable(variable))
        return TGiven{variable, *value};
    return std::nullopt;
}

// Only an empty name, as "--sources=" gives, is refused here; whether the file exists is not
// looked at.
QString SourcesFile(const QString& source, const QString& value) {
    if (value.isEmpty())
        Refuse(source + " names no file.");
    return value;
}

// A whole number from the smallest to the largest, in digits only: no sign, space or fraction.
int WholeNumber(const QString& source, const QString& value, const char* unit, int largest,
                int smallest = 1) {
    // At most nine digits, so that toInt() cannot overflow: 999999999 still fits a 32-bit int.
    // Other text, such as "-5" or "1.5", becomes 0, which lies below the smallest value allowed
    // and so ends in the same message as a number out of range. This needs `smallest` to be at
    // least 1.
    static const QRegularExpression digits("^[0-9]{1,9}$");
    const int number = digits.match(value).hasMatch() ? value.toInt() : 0;
    if (number < smallest || number > largest)
        Refuse(source + " \"" + value + "\" is not a whole number of " + unit + " from " +
               QString::number(smallest) + " to " + QString::number(largest) + ".");
    return number;
}

std::chrono::seconds RefreshInterval(const TParser& parser) {
    const auto given = Given(parser.Parser, parser.Refresh, kRefreshVariable);
    // 0 means no refresh; the seconds variable is then not even read.
    if (!given)
        return std::chrono::seconds(0);
    const int minutes = WholeNumber(given->Source, given->Value, "minutes", kMaxRefreshMinutes);
    // The minutes have been checked by now, so a bad --refresh is refused even when the seconds
    // take its place.
    if (const std::optional<QString> seconds = EnvironmentVariable(kTestSecondsVariable))
        return std::chrono::seconds(
            WholeNumber(kTestSecondsVariable, *seconds, "seconds", 24 * 60 * 60));
    // Converts to seconds without loss: 30 minutes become 1800 s.
    return std::chrono::minutes(minutes);
}

// 0 comes back only when nothing was given; a typed "--history 0" is below the smallest value and
// is refused.
int History(const TParser& parser) {
    const auto given = Given(parser.Parser, parser.History, kHistoryVariable);
    return given ? WholeNumber(given->Source, given->Value, "pictures", kMaxHistory) : 0;
}

int HistorySizeMB(const TParser& parser) {
    const auto given = Given(parser.Parser, parser.HistorySize, kHistorySizeVariable);
    // The default is read from a fresh TViewerOptions, so that the header's initializer stays the
    // one that counts.
    return given ? WholeNumber(given->Source, given->Value, "megabytes", kMaxHistorySizeMB,
                               kMinHistorySizeMB)
                 : TViewerOptions().HistorySizeMB;
}

} // namespace

TViewerOptions ParseViewerOptions(const QStringList& arguments) {
    TParser parser;
    // parse() rather than process(), which would print the error and end the program itself. An
    // unknown option or a missing value is refused here, even beside --help.
    if (!parser.Parser.parse(arguments))
        Refuse(parser.Parser.errorText());
    TViewerOptions options;
    // As QCommandLineParser::process does: the version, then the help, whatever else is given.
    options.Version = parser.Parser.isSet(parser.Version);
    options.Help = parser.Parser.isSet(parser.Help);
    // Returns before any value is checked, so "--help --refresh 0" still shows the help.
    if (options.Version || options.Help)
        return options;
    // Values of Qt's options are not among these, as the table has declared which options take
    // one.
    if (!parser.Parser.positionalArguments().isEmpty())
        Refuse("Unexpected argument '" + parser.Parser.positionalArguments().first() + "'.");
    // With neither the option nor the variable, SourcesFile stays empty.
    if (const auto given = Given(parser.Parser, parser.Sources, kSourcesVariable))
        options.SourcesFile = SourcesFile(given->Source, given->Value);
    options.RefreshInterval = RefreshInterval(parser);
    options.History = History(parser);
    options.HistorySizeMB = HistorySizeMB(parser);
    return options;
}

// section('\n', 1) drops the first line of Qt's help text, and kUsage stands in its place. The
// rest is written by hand: a new key in the picture window or a new variable needs its line here.
std::string ViewerHelp() {
    TParser parser;
    // Qt's own usage line names the program only once a QCoreApplication exists.
    const QString options = parser.Parser.helpText().section('\n', 1);
    return std::string(kUsage) + "\n" + options.toStdString() + R"(
Qt's own options, such as -platform, -display, -style, -reverse and
-qwindowgeometry, are passed on to Qt.

Picture window:
  Double-click the picture, or press Ctrl+Return, to open it in a window of its
  own, fitted. There + and - zoom, 0 fits, 1 shows one image pixel per screen
  pixel, the arrow keys and dragging pan, the wheel zooms about the pointer,
  F11 switches to full screen and Escape leaves it or closes the window.
  With --history and two or more pictures kept of the entry, a time bar loops
  them: Space plays and pauses, , and . step back and on, Home and End go to
  the oldest and the newest, [ and ] play slower and faster.

Environment:
  PELORIN_IMAGE_HOST       The image service's host or host:port.
  PELORIN_SOURCES          As --sources, when it is not given.
  PELORIN_REFRESH_MINUTES  As --refresh, when it is not given.
  PELORIN_HISTORY          As --history, when it is not given.
  PELORIN_HISTORY_SIZE     As --history-size, when it is not given.
)";
}

std::string ViewerVersion() {
    // The literals are joined at compile time, so PELORIN_VERSION_STRING must be a string literal
    // itself.
    return "pelorin-viewer " PELORIN_VERSION_STRING "\n";
}
