// The checks of a response's head, with the header values given directly: the order of the
// checks, the one header text they share, and the 255-character rule.

#include "Pelorin/ResponseCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

using namespace net;
using namespace std::string_literals;

namespace {

const std::string kUrl = "http://127.0.0.1/image.jpg";
const std::string kNotOk = "Cannot open URL " + kUrl;
const std::string kNotImage = "Resource is not of image type : " + kUrl;
const std::string kNoSize = "Image size is 0";

struct TCheckCase {
    const char* name;
    // Status, Content-Type and Content-Length as the client answers them; none when absent.
    std::array<std::optional<std::string>, 3> values;
    std::optional<std::string> error;
    std::uint32_t total = 0;
};

class CheckResponseCases : public testing::TestWithParam<TCheckCase> {};

TEST_P(CheckResponseCases, GivesTheFirstFailureOrTheTotal) {
    const TCheckCase& c = GetParam();
    std::vector<THttpQuery> asked;
    const TResponseCheck check = CheckResponse(
        [&](THttpQuery which) {
            asked.push_back(which);
            return c.values[static_cast<std::size_t>(which)];
        },
        kUrl);
    EXPECT_EQ(check.Error, c.error);
    EXPECT_EQ(check.Total, c.total);
    // Each check asks once, in order, and only while the earlier ones pass.
    const std::vector<THttpQuery> order{THttpQuery::StatusCode, THttpQuery::ContentType,
                                        THttpQuery::ContentLength};
    const std::size_t expected = c.error == kNotOk ? 1 : c.error == kNotImage ? 2 : 3;
    EXPECT_EQ(asked, std::vector(order.begin(), order.begin() + expected));
}

const std::string k255 = std::string(250, ' ') + "image";
const std::string k256 = std::string(251, ' ') + "image";

INSTANTIATE_TEST_SUITE_P(
    Table, CheckResponseCases,
    testing::Values(
        TCheckCase{"AllPass", {"200", "image/jpeg", "10000"}, std::nullopt, 10000},
        TCheckCase{"StatusInHex", {"$C8", "image/png", " 7"}, std::nullopt, 7},
        TCheckCase{"NegativeLengthPassesWithItsBits",
                   {"200", "image/png", "-1"},
                   std::nullopt,
                   0xFFFFFFFF},
        TCheckCase{"NoStatus", {std::nullopt, "image/jpeg", "10"}, kNotOk},
        TCheckCase{"Status404", {"404", "image/jpeg", "10"}, kNotOk},
        TCheckCase{"StatusWithTrailingBlank", {"200 ", "image/jpeg", "10"}, kNotOk},
        // A failed query leaves the status text, which names no image.
        TCheckCase{"NoContentType", {"200", std::nullopt, "10"}, kNotImage},
        TCheckCase{"ContentTypeOf255Characters", {"200", k255, "10"}, std::nullopt, 10},
        TCheckCase{"ContentTypeOf256CharactersIsNotTaken", {"200", k256, "10"}, kNotImage},
        // A failed query leaves the content type's text, which is no number.
        TCheckCase{"NoContentLength", {"200", "image/jpeg", std::nullopt}, kNoSize},
        TCheckCase{"ContentLengthOf256Characters",
                   {"200", "image/jpeg", std::string(255, ' ') + "7"},
                   kNoSize},
        TCheckCase{"ContentLengthOf255Characters",
                   {"200", "image/jpeg", std::string(254, ' ') + "7"},
                   std::nullopt,
                   7},
        TCheckCase{"ContentLengthNotANumber", {"200", "image/jpeg", "12abc"}, kNoSize},
        TCheckCase{"ContentLengthZero", {"200", "image/jpeg", "0"}, kNoSize},
        // The text ends at its first NUL, as the buffer's did.
        TCheckCase{"ValueCutAtItsFirstNul", {"200\0x"s, "image/gif", "12\0"s}, std::nullopt, 12}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
