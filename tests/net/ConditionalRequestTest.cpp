#include "net/Internet.h"

#include "support/RawHttpServer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

using namespace net;
using testsupport::Head;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

namespace {

constexpr const char* kETag = "\"v1\"";
constexpr const char* kDate = "Tue, 15 Nov 1994 08:12:31 GMT";

bool HasHeader(const std::string& request, const std::string& line) {
    return request.find("\r\n" + line + "\r\n") != std::string::npos;
}

// Answers as an image server does: 304 when the request names the current version, else the
// picture with its validators.
void AnswerConditionally(TRawExchange& exchange) {
    const std::string& request = exchange.Request();
    const std::vector<std::string> validators{std::string("ETag: ") + kETag,
                                              std::string("Last-Modified: ") + kDate};
    if (HasHeader(request, std::string("If-None-Match: ") + kETag)) {
        exchange.Send(Head("HTTP/1.1 304 Not Modified", validators));
        return;
    }
    auto headers = validators;
    headers.push_back("Content-Length: 5");
    exchange.Send(Head("HTTP/1.1 200 OK", headers) + "image");
}

class ConditionalRequestTest : public ::testing::Test {
protected:
    std::unique_ptr<TInternetRequest> Open(const std::string& url, const TValidators& conditions) {
        return FSession->OpenUrl(url, TInternetSettings{}, {}, conditions).Request;
    }

    const std::unique_ptr<TInternetSession> FSession = TInternetSession::Open("Pelorin");
};

} // namespace

TEST_F(ConditionalRequestTest, AskedAgainWithTheValidatorsAnUnchangedResourceIs304WithoutABody) {
    TRawHttpServer server(AnswerConditionally);

    auto first = Open(server.Url(), {});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->QueryInfo(THttpQuery::StatusCode), "200");
    const TValidators validators = first->Validators();
    EXPECT_EQ(validators, (TValidators{kETag, kDate}));
    first.reset();

    const auto again = Open(server.Url(), validators);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->QueryInfo(THttpQuery::StatusCode), "304");
    std::array<std::uint8_t, 4096> buffer{};
    EXPECT_EQ(again->Read(buffer), 0u);
    EXPECT_EQ(again->Validators(), validators);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("If-"), std::string::npos) << requests[0];
    EXPECT_TRUE(HasHeader(requests[1], std::string("If-None-Match: ") + kETag)) << requests[1];
    EXPECT_TRUE(HasHeader(requests[1], std::string("If-Modified-Since: ") + kDate)) << requests[1];
}

// Whatever a server sent, and whatever a caller passes, nothing but a sendable value goes out:
// a server cannot add request headers through its validators.
TEST_F(ConditionalRequestTest, OnlySendableValuesAreReadOrSent) {
    const std::string tooLong(1025, 'e');
    const std::string longest = "\"" + std::string(1022, 'e') + "\"";
    const struct {
        const char* name;
        std::string value;
        bool sendable;
    } cases[] = {
        {"quoted", "\"abc\"", true},
        {"weak", "W/\"abc\"", true},
        {"1024 bytes", longest, true},
        {"1025 bytes", tooLong, false},
        {"empty", "", false},
        {"line break", "\"a\"\r\nX-Injected: 1", false},
        {"new line", "\"a\"\nX-Injected: 1", false},
        {"nul", std::string("\"a\0b\"", 5), false},
        {"control character", "\"a\x01b\"", false},
        {"tab", "\"a\tb\"", false},
        {"delete", "\"a\x7f\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSendableHeaderValue(c.value), c.sendable);

        TRawHttpServer server(
            TRawHttpServer::Reply(Head("HTTP/1.1 200 OK", {"Content-Length: 0"}), ""));
        const auto request = Open(server.Url(), {c.value, c.value});
        ASSERT_TRUE(request);
        const std::string sent = server.Requests().at(0);
        EXPECT_EQ(sent.find("X-Injected"), std::string::npos) << sent;
        EXPECT_EQ(HasHeader(sent, "If-None-Match: " + c.value), c.sendable) << sent;
        EXPECT_EQ(HasHeader(sent, "If-Modified-Since: " + c.value), c.sendable) << sent;
    }

    // A server can put control characters into a header's value, but no line break, and libcurl
    // refuses a response with a nul in its head.
    for (const auto& c : cases) {
        if (c.value.empty() || c.value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            continue;
        SCOPED_TRACE(c.name);
        TRawHttpServer server(TRawHttpServer::Reply(
            Head("HTTP/1.1 200 OK",
                 {"ETag: " + c.value, "Last-Modified: " + c.value, "Content-Length: 0"}),
            ""));
        const auto request = Open(server.Url(), {});
        ASSERT_TRUE(request);
        const std::string expected = c.sendable ? c.value : std::string();
        EXPECT_EQ(request->Validators(), (TValidators{expected, expected}));
    }
}

TEST(HttpDateTest, ReadsEachHttpDateFormat) {
    using namespace std::chrono;
    const sys_seconds moment = sys_days(1994y / November / 6) + 8h + 49min + 37s;
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), moment);
    EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), moment);
    EXPECT_EQ(ParseHttpDate("Sun Nov  6 08:49:37 1994"), moment);
    EXPECT_EQ(ParseHttpDate("yesterday"), std::nullopt);
    EXPECT_EQ(ParseHttpDate(""), std::nullopt);
}
