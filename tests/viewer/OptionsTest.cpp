// The viewer's command line: what it accepts, and how it refuses the rest.

#include "viewer/Options.h"
#include "viewer/SourcesFile.h"

#include "Pelorin/Version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

constexpr const char* kRefreshVariable = "PELORIN_REFRESH_MINUTES";
constexpr const char* kTestSecondsVariable = "PELORIN_TEST_REFRESH_SECONDS";
constexpr const char* kHistoryVariable = "PELORIN_HISTORY";
constexpr const char* kHistorySizeVariable = "PELORIN_HISTORY_SIZE";

// Sets a variable for one scope (unsets it for none), and puts back what was there.
class TScopedVariable {
public:
    TScopedVariable(const char* name, std::optional<QByteArray> value)
        : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name)) {
        Set(value);
    }
    ~TScopedVariable() { Set(FWasSet ? std::optional(FOld) : std::nullopt); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    void Set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(FName, *value);
        else
            qunsetenv(FName);
    }

    const char* FName;
    bool FWasSet;
    QByteArray FOld;
};

TViewerOptions Parse(QStringList arguments) {
    arguments.prepend("pelorin-viewer");
    return ParseViewerOptions(arguments);
}

} // namespace

TEST(ViewerOptionsTest, WithoutArgumentsTheViewerDoesNothingOnItsOwn) {
    const TScopedVariable unset(kRefreshVariable, std::nullopt);
    const TScopedVariable noHistory(kHistoryVariable, std::nullopt);
    EXPECT_EQ(Parse({}).History, 0);
    EXPECT_FALSE(Parse({}).Help);
    EXPECT_FALSE(Parse({}).Version);
    EXPECT_EQ(Parse({}).SourcesFile, "");
    EXPECT_EQ(Parse({}).RefreshInterval, std::chrono::seconds(0));
}

TEST(ViewerOptionsTest, TheRefreshIsAWholeNumberOfMinutesFromTheOptionElseTheEnvironment) {
    using std::chrono::minutes;
    const struct {
        const char* Name;
        QStringList Arguments;
        std::optional<QByteArray> Variable;
        std::optional<QByteArray> TestSeconds;
        std::chrono::seconds Interval;
    } cases[] = {
        {"option", {"--refresh", "15"}, std::nullopt, std::nullopt, minutes(15)},
        {"option with =", {"--refresh=1"}, std::nullopt, std::nullopt, minutes(1)},
        {"longest", {"--refresh", "1440"}, std::nullopt, std::nullopt, minutes(1440)},
        {"leading zero", {"--refresh", "010"}, std::nullopt, std::nullopt, minutes(10)},
        {"variable", {}, "30", std::nullopt, minutes(30)},
        {"option over variable", {"--refresh", "5"}, "30", std::nullopt, minutes(5)},
        {"option over a bad variable", {"--refresh", "5"}, "never", std::nullopt, minutes(5)},
        {"test seconds", {"--refresh", "5"}, std::nullopt, "2", std::chrono::seconds(2)},
        {"test seconds need a refresh", {}, std::nullopt, "2", std::chrono::seconds(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScopedVariable variable(kRefreshVariable, c.Variable);
        const TScopedVariable testSeconds(kTestSecondsVariable, c.TestSeconds);
        EXPECT_EQ(Parse(c.Arguments).RefreshInterval, c.Interval);
    }
}

TEST(ViewerOptionsTest, TheHistoryAndItsSizeFromTheOptionsElseTheEnvironment) {
    const struct {
        const char* Name;
        QStringList Arguments;
        std::optional<QByteArray> History;
        std::optional<QByteArray> Size;
        int Pictures;
        int Megabytes;
    } cases[] = {
        {"none", {}, std::nullopt, std::nullopt, 0, 2048},
        {"option", {"--history", "12"}, std::nullopt, std::nullopt, 12, 2048},
        {"fewest and most",
         {"--history=1", "--history-size", "64"},
         std::nullopt,
         std::nullopt,
         1,
         64},
        {"most",
         {"--history", "240", "--history-size=65536"},
         std::nullopt,
         std::nullopt,
         240,
         65536},
        {"variables", {}, "24", "100", 24, 100},
        {"options over variables",
         {"--history", "3", "--history-size", "70"},
         "24",
         "nothing",
         3,
         70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScopedVariable history(kHistoryVariable, c.History);
        const TScopedVariable size(kHistorySizeVariable, c.Size);
        const TViewerOptions options = Parse(c.Arguments);
        EXPECT_EQ(options.History, c.Pictures);
        EXPECT_EQ(options.HistorySizeMB, c.Megabytes);
    }
}

TEST(ViewerOptionsTest, TheSourcesFileFromTheOptionElseTheEnvironment) {
    EXPECT_EQ(Parse({"--sources", "/tmp/a.json"}).SourcesFile, "/tmp/a.json");
    EXPECT_EQ(Parse({"--sources=b.json"}).SourcesFile, "b.json");
    qputenv("PELORIN_SOURCES", "/tmp/env.json");
    EXPECT_EQ(Parse({}).SourcesFile, "/tmp/env.json");
    EXPECT_EQ(Parse({"--sources", "/tmp/a.json"}).SourcesFile, "/tmp/a.json") << "the option wins";
    qunsetenv("PELORIN_SOURCES");
}

TEST(ViewerOptionsTest, HelpListsTheOptionsAndTheEnvironment) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"-h"}).Help);
    const std::string help = ViewerHelp();
    EXPECT_EQ(help.rfind("Usage: pelorin-viewer", 0), 0u) << help;
    for (const std::string& listed :
         {std::string("--help"), std::string("--version"), std::string("--sources <FILE>"),
          std::string("--refresh <MINUTES>"), std::string("--history <N>"),
          std::string("--history-size <MB>"), std::string(kHistoryVariable),
          std::string(kHistorySizeVariable), std::string("-platform"),
          std::string("PELORIN_IMAGE_HOST"), std::string("PELORIN_SOURCES"),
          std::string(kRefreshVariable), DefaultSourcesFile().toStdString()})
        EXPECT_NE(help.find(listed), std::string::npos) << listed << " in " << help;
    // Qt's options are named in a sentence, not listed one by one.
    EXPECT_EQ(help.find("-qwindowtitle"), std::string::npos) << help;
}

TEST(ViewerOptionsTest, VersionGivesTheProgramsNameAndVersion) {
    EXPECT_TRUE(Parse({"--version"}).Version);
    EXPECT_TRUE(Parse({"-v"}).Version);
    EXPECT_EQ(ViewerVersion(), "pelorin-viewer " PELORIN_VERSION_STRING "\n");
}

// Help and version are answered whatever else the command line or the environment holds, as long
// as every option is known.
TEST(ViewerOptionsTest, HelpAndVersionAreAnsweredBeforeValuesAreChecked) {
    const TScopedVariable badRefresh(kRefreshVariable, "hourly");
    for (const QStringList& arguments :
         {QStringList{"--help", "europe"}, QStringList{"--version", "--refresh", "0"},
          QStringList{"-platform", "offscreen", "--version"}}) {
        const TViewerOptions options = Parse(arguments);
        EXPECT_TRUE(options.Help || options.Version) << arguments.join(' ').toStdString();
    }
    EXPECT_THROW(Parse({"--version", "--bogus"}), InvalidOptions);
}

// Qt's own options are accepted with their values, with one dash or two, and change none of the
// viewer's; QApplication takes them from the same arguments.
TEST(ViewerOptionsTest, QtsOwnOptionsAreAcceptedAndLeftToQt) {
    const TScopedVariable unset(kRefreshVariable, std::nullopt);
    const QStringList cases[] = {
        {"-platform", "offscreen"},
        {"--platform", "offscreen"},
        {"-platform", "offscreen:fontconfig"},
        {"-display", ":1"},
        {"-style", "fusion"},
        {"-style=fusion"},
        {"-stylesheet", "viewer.qss"},
        {"-reverse"},
        {"-qwindowgeometry", "100x100+50+50"},
        {"-geometry", "100x100+50+50"},
        {"-qwindowtitle", "Weather"},
        {"-title", "Weather"},
        {"-qwindowicon", "weather"},
        {"-platformpluginpath", "/tmp"},
        {"-platformtheme", "gtk3"},
        {"-plugin", "evdevmouse"},
        {"-session", "1_2"},
        {"-widgetcount"},
        {"-nograb"},
        {"-dograb"},
        {"-name", "weather"},
    };
    for (const QStringList& qt : cases) {
        SCOPED_TRACE(qt.join(' ').toStdString());
        const TViewerOptions alone = Parse(qt);
        EXPECT_FALSE(alone.Help || alone.Version);
        EXPECT_EQ(alone.SourcesFile, "");
        EXPECT_EQ(alone.RefreshInterval, std::chrono::seconds(0));
        const TViewerOptions mixed =
            Parse(QStringList{"--refresh", "5"} + qt + QStringList{"-sources", "a.json"});
        EXPECT_EQ(mixed.RefreshInterval, std::chrono::minutes(5));
        EXPECT_EQ(mixed.SourcesFile, "a.json");
    }
}

TEST(ViewerOptionsTest, RefusesWhatItDoesNotKnowWithAUsageLine) {
    const auto notMinutes = [](const char* source, const char* value) {
        return std::string(source) + " \"" + value +
               "\" is not a whole number of minutes from 1 to 1440.";
    };
    const auto notPictures = [](const char* source, const char* value) {
        return std::string(source) + " \"" + value +
               "\" is not a whole number of pictures from 1 to 240.";
    };
    const auto notMegabytes = [](const char* source, const char* value) {
        return std::string(source) + " \"" + value +
               "\" is not a whole number of megabytes from 64 to 65536.";
    };
    const struct {
        QStringList Arguments;
        std::string Problem;
        std::optional<QByteArray> Variable = std::nullopt;
        std::optional<QByteArray> TestSeconds = std::nullopt;
        std::optional<QByteArray> History = std::nullopt;
        std::optional<QByteArray> HistorySize = std::nullopt;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-x"}, "Unknown option 'x'."},
        {{"-platformx", "offscreen"}, "Unknown option 'platformx'."},
        {{"-platform"}, "Missing value after '-platform'."},
        {{"europe"}, "Unexpected argument 'europe'."},
        {{"--sources"}, "Missing value after '--sources'."},
        {{"--sources", ""}, "--sources names no file."},
        {{"--refresh"}, "Missing value after '--refresh'."},
        {{"--refresh", "0"}, notMinutes("--refresh", "0")},
        {{"--refresh", "1441"}, notMinutes("--refresh", "1441")},
        {{"--refresh", "-5"}, notMinutes("--refresh", "-5")},
        {{"--refresh", "+5"}, notMinutes("--refresh", "+5")},
        {{"--refresh", "1.5"}, notMinutes("--refresh", "1.5")},
        {{"--refresh", " 5"}, notMinutes("--refresh", " 5")},
        {{"--refresh", "99999999999"}, notMinutes("--refresh", "99999999999")},
        {{"--refresh="}, notMinutes("--refresh", "")},
        {{}, notMinutes(kRefreshVariable, ""), ""},
        {{}, notMinutes(kRefreshVariable, "hourly"), "hourly"},
        {{"--refresh", "1"},
         "PELORIN_TEST_REFRESH_SECONDS \"0\" is not a whole number of seconds from 1 to 86400.",
         std::nullopt,
         "0"},
        {{"--history"}, "Missing value after '--history'."},
        {{"--history", "0"}, notPictures("--history", "0")},
        {{"--history", "241"}, notPictures("--history", "241")},
        {{"--history", "ten"}, notPictures("--history", "ten")},
        {{}, notPictures(kHistoryVariable, "-1"), std::nullopt, std::nullopt, "-1"},
        {{"--history-size", "63"}, notMegabytes("--history-size", "63")},
        {{"--history-size", "65537"}, notMegabytes("--history-size", "65537")},
        {{"--history", "5", "--history-size", "1.5"}, notMegabytes("--history-size", "1.5")},
        {{}, notMegabytes(kHistorySizeVariable, ""), std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const TScopedVariable variable(kRefreshVariable, c.Variable);
        const TScopedVariable testSeconds(kTestSecondsVariable, c.TestSeconds);
        const TScopedVariable history(kHistoryVariable, c.History);
        const TScopedVariable historySize(kHistorySizeVariable, c.HistorySize);
        try {
            Parse(c.Arguments);
            ADD_FAILURE() << "accepted " << c.Arguments.join(' ').toStdString();
        } catch (const InvalidOptions& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.Problem, 0), 0u) << message;
            EXPECT_NE(message.find("\nUsage: pelorin-viewer "), std::string::npos) << message;
        }
    }
}

TEST(ViewerOptionsTest, AnEmptySourcesVariableIsRefused) {
    qputenv("PELORIN_SOURCES", "");
    EXPECT_THROW(Parse({}), InvalidOptions);
    qunsetenv("PELORIN_SOURCES");
}
