// The viewer's command line: what it accepts, and how it refuses the rest.

#include "viewer/Options.h"
#include "viewer/SourcesFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

constexpr const char* kRefreshVariable = "PELORIN_REFRESH_MINUTES";
constexpr const char* kTestSecondsVariable = "PELORIN_TEST_REFRESH_SECONDS";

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

TEST(ViewerOptionsTest, WithoutArgumentsTheViewerRunsAsAlways) {
    const TScopedVariable unset(kRefreshVariable, std::nullopt);
    EXPECT_FALSE(Parse({}).Help);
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
         {std::string("--help"), std::string("--sources <FILE>"),
          std::string("--refresh <MINUTES>"), std::string("PELORIN_IMAGE_HOST"),
          std::string("PELORIN_SOURCES"), std::string(kRefreshVariable),
          DefaultSourcesFile().toStdString()})
        EXPECT_NE(help.find(listed), std::string::npos) << listed << " in " << help;
}

TEST(ViewerOptionsTest, RefusesWhatItDoesNotKnowWithAUsageLine) {
    const auto notMinutes = [](const char* source, const char* value) {
        return std::string(source) + " \"" + value +
               "\" is not a whole number of minutes from 1 to 1440.";
    };
    const struct {
        QStringList Arguments;
        std::string Problem;
        std::optional<QByteArray> Variable = std::nullopt;
        std::optional<QByteArray> TestSeconds = std::nullopt;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-x"}, "Unknown option 'x'."},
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
    };
    for (const auto& c : cases) {
        const TScopedVariable variable(kRefreshVariable, c.Variable);
        const TScopedVariable testSeconds(kTestSecondsVariable, c.TestSeconds);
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
