// The image host setting: which values are a plain host or host:port, and how the environment
// variable and the built-in host choose the one in use.

#include "viewer/ImageHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct HostCase {
    const char* Name;
    const char* Value;
    // Empty for a value that is accepted.
    const char* Problem;
};

class ImageHostValueTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(ImageHostValueTest, IsAcceptedOrRefusedWithItsReason) {
    const HostCase& row = GetParam();
    const std::optional<std::string> problem = ImageHostProblem(row.Value);
    if (*row.Problem == '\0')
        EXPECT_EQ(problem, std::nullopt) << row.Value;
    else
        EXPECT_EQ(problem.value_or("accepted"), row.Problem) << row.Value;
}

constexpr const char* kNotAHost = "it is not a valid host name, address or port";

const HostCase kHosts[] = {
    {"NameAlone", "images.example.org", ""},
    {"NameWithPort", "images.example.org:8080", ""},
    {"Ipv4WithPort", "127.0.0.1:8642", ""},
    {"Ipv6InBrackets", "[::1]", ""},
    {"Ipv6WithPort", "[::1]:8642", ""},
    {"UpperCaseName", "Images.Example.ORG", ""},
    {"HighestPort", "localhost:65535", ""},
    {"Empty", "", "it is empty"},
    {"Scheme", "http://images.example.org", "it has a scheme; give the host alone"},
    {"UserPart", "user@images.example.org", "it has a user part"},
    {"UserAndPassword", "user:secret@host", "it has a user part"},
    {"Space", "images example.org", "it contains spaces"},
    {"TrailingNewline", "host\n", "it contains spaces"},
    {"Path", "images.example.org/graphics", "it has a path"},
    {"TrailingSlash", "127.0.0.1:8642/", "it has a path"},
    {"Query", "host?x=1", "it has a path"},
    {"EmptyPort", "host:", kNotAHost},
    {"PortZero", "host:0", kNotAHost},
    {"PortTooLarge", "host:65536", kNotAHost},
    {"PortNotANumber", "host:http", kNotAHost},
    {"Ipv6WithoutBrackets", "::1", kNotAHost},
    {"UnclosedBracket", "[::1", kNotAHost},
    {"PercentEscape", "ho%73t", kNotAHost},
    {"NonAsciiName",
     "b\xc3\xbc"
     "cher.example",
     kNotAHost},
};
INSTANTIATE_TEST_SUITE_P(Values, ImageHostValueTest, ::testing::ValuesIn(kHosts),
                         [](const auto& row) { return std::string(row.param.Name); });

// Sets PELORIN_IMAGE_HOST, or unsets it for nullptr, for one test.
class ImageHostEnvironmentTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("PELORIN_IMAGE_HOST"); }
    static void Set(const char* value) { setenv("PELORIN_IMAGE_HOST", value, 1); }
};

TEST_F(ImageHostEnvironmentTest, UnsetGivesTheBuiltInHostWhichIsValid) {
    unsetenv("PELORIN_IMAGE_HOST");
    const std::string host = ImageHostFromEnvironment();
    EXPECT_EQ(ImageHostProblem(host), std::nullopt);
    EXPECT_EQ(host, BuiltInImageHost());
}

TEST_F(ImageHostEnvironmentTest, AValidValueIsTaken) {
    Set("[::1]:9000");
    EXPECT_EQ(ImageHostFromEnvironment(), "[::1]:9000");
}

TEST_F(ImageHostEnvironmentTest, ARefusedValueNamesTheVariableTheValueAndTheReason) {
    for (const char* value : {"", "http://127.0.0.1:8642"}) {
        Set(value);
        try {
            ImageHostFromEnvironment();
            ADD_FAILURE() << "accepted \"" << value << '"';
        } catch (const InvalidImageHost& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("PELORIN_IMAGE_HOST \"" + std::string(value) +
                                            "\" is not a host or host:port"))
                << message;
            EXPECT_TRUE(message.ends_with(": " + *ImageHostProblem(value))) << message;
        }
    }
}

} // namespace
