// The viewer's command line: what it accepts, and how it refuses the rest.

#include "viewer/Options.h"
#include "viewer/SourcesFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TViewerOptions Parse(QStringList arguments) {
    arguments.prepend("pelorin-viewer");
    return ParseViewerOptions(arguments);
}

} // namespace

TEST(ViewerOptionsTest, WithoutArgumentsTheViewerRunsAsAlways) {
    EXPECT_FALSE(Parse({}).Help);
    EXPECT_EQ(Parse({}).SourcesFile, "");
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
         {std::string("--help"), std::string("--sources <FILE>"), std::string("PELORIN_IMAGE_HOST"),
          std::string("PELORIN_SOURCES"), DefaultSourcesFile().toStdString()})
        EXPECT_NE(help.find(listed), std::string::npos) << listed << " in " << help;
}

TEST(ViewerOptionsTest, RefusesWhatItDoesNotKnowWithAUsageLine) {
    const struct {
        QStringList Arguments;
        const char* Problem;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-x"}, "Unknown option 'x'."},
        {{"europe"}, "Unexpected argument 'europe'."},
        {{"--sources"}, "Missing value after '--sources'."},
        {{"--sources", ""}, "--sources names no file."},
    };
    for (const auto& c : cases) {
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
