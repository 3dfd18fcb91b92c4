// The viewer's command line: what it accepts, and how it refuses the rest.

#include "viewer/Options.h"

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
}

TEST(ViewerOptionsTest, HelpListsTheOptionsAndTheEnvironment) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"-h"}).Help);
    const std::string help = ViewerHelp();
    EXPECT_EQ(help.rfind("Usage: pelorin-viewer", 0), 0u) << help;
    for (const char* listed : {"--help", "PELORIN_IMAGE_HOST"})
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
