#include "net/Internet.h"

#include "support/RawHttpServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace net;
using testsupport::Chunked;
using testsupport::Head;
using testsupport::TRawExchange;
using testsupport::TRawHttpServer;

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

std::string ImageHead(std::size_t length) {
    return Head("HTTP/1.1 200 OK",
                {"Content-Type: image/jpeg", "Content-Length: " + std::to_string(length)});
}

// A port on 127.0.0.1 that nobody listens on.
std::uint16_t ClosedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

class InternetTest : public ::testing::Test {
protected:
    std::unique_ptr<TInternetRequest> Open(const std::string& url, std::stop_token stop = {}) {
        return FSession->OpenUrl(url, FSettings, std::move(stop)).Request;
    }

    // Reads the whole body in 4096-byte reads; returns each read's count.
    static std::vector<std::size_t> ReadAll(TInternetRequest& request, std::string& body) {
        std::vector<std::size_t> counts;
        std::array<std::uint8_t, 4096> buffer{};
        std::size_t count = 0;
        do {
            count = request.Read(buffer);
            counts.push_back(count);
            body.append(reinterpret_cast<const char*>(buffer.data()), count);
        } while (count > 0);
        return counts;
    }

    TInternetSettings FSettings; // what the next Open uses
    const std::unique_ptr<TInternetSession> FSession = TInternetSession::Open("Pelorin");
};

using Counts = std::vector<std::size_t>;

} // namespace

TEST_F(InternetTest, SendsAnUncachedGetAndRechunksTheBodyInto4096ByteReads) {
    const std::string body = Pattern(10000);
    TRawHttpServer server([&](TRawExchange& exchange) {
        exchange.Send(ImageHead(body.size()));
        // Small, spaced writes: every read must still be filled.
        for (std::size_t sent = 0; sent < body.size(); sent += 1000) {
            exchange.Send(std::string_view(body).substr(sent, 1000));
            exchange.Pause(std::chrono::milliseconds(1));
        }
    });
    const auto request = Open(server.Url());
    ASSERT_TRUE(request);

    EXPECT_EQ(request->QueryInfo(THttpQuery::StatusCode), "200");
    EXPECT_EQ(request->QueryInfo(THttpQuery::ContentType), "image/jpeg");
    EXPECT_EQ(request->QueryInfo(THttpQuery::ContentLength), "10000");

    std::string received;
    EXPECT_EQ(ReadAll(*request, received), (Counts{4096, 4096, 1808, 0}));
    EXPECT_EQ(received, body);
    EXPECT_FALSE(request->LimitExceeded());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("GET /image.jpg HTTP/1.1\r\n"));
    EXPECT_NE(requests[0].find("User-Agent: Pelorin\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("Cache-Control: no-cache\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("Pragma: no-cache\r\n"), std::string::npos);
}

TEST_F(InternetTest, ReadsAChunkedBody) {
    const std::string body = Pattern(9000);
    TRawHttpServer server(TRawHttpServer::Reply(
        Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "Transfer-Encoding: chunked"}),
        Chunked(body, 700)));
    const auto request = Open(server.Url());
    ASSERT_TRUE(request);
    std::string received;
    EXPECT_EQ(ReadAll(*request, received), (Counts{4096, 4096, 808, 0}));
    EXPECT_EQ(received, body);
}

TEST_F(InternetTest, AHeaderQueryGivesTheWholeValueOrNoneWhenItIsAbsent) {
    // The 255-character rule belongs to the download's checks, not to the client.
    const std::string longValue(300, 't');
    TRawHttpServer server(TRawHttpServer::Reply(
        Head("HTTP/1.1 200 OK", {"Content-Type: " + longValue, "Connection: close"}), ""));
    const auto request = Open(server.Url());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->QueryInfo(THttpQuery::ContentType), longValue);
    EXPECT_EQ(request->QueryInfo(THttpQuery::ContentLength), std::nullopt);
}

TEST_F(InternetTest, AnswersWithTheFinalResponseAfterRedirects) {
    const std::string body = Pattern(100);
    TRawHttpServer server([&](TRawExchange& exchange) {
        if (exchange.Request().starts_with("GET /moved")) {
            exchange.Send(
                Head("HTTP/1.1 302 Found",
                     {"Location: /image.jpg", "Content-Type: text/html", "Content-Length: 5"}));
            exchange.Send("moved");
        } else {
            exchange.Send(ImageHead(body.size()) + body);
        }
    });
    const auto request = Open(server.Url("/moved"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->QueryInfo(THttpQuery::StatusCode), "200");
    EXPECT_EQ(request->QueryInfo(THttpQuery::ContentType), "image/jpeg");
    std::string received;
    ReadAll(*request, received);
    EXPECT_EQ(received, body);
}

TEST_F(InternetTest, OpenFailsWhenTheUrlCannotBeOpenedAndSaysWhy) {
    TRawHttpServer toFile(TRawHttpServer::Reply(
        Head("HTTP/1.1 302 Found", {"Location: file:///etc/hostname", "Content-Length: 0"}), ""));
    TRawHttpServer loop(TRawHttpServer::Reply(
        Head("HTTP/1.1 301 Moved Permanently", {"Location: /image.jpg", "Content-Length: 0"}), ""));
    TRawHttpServer garbage(TRawHttpServer::Reply("this is not http\r\n\r\n", ""));
    const std::string closedPort = std::to_string(ClosedPort());
    const struct {
        const char* name;
        std::string url;
        std::string reasonHas; // beside being non-empty
    } cases[] = {
        {"redirect to a file", toFile.Url(), "file"},
        {"redirect loop", loop.Url(), "redirects"},
        {"not an http response", garbage.Url(), ""},
        // libcurl's own words on the connection, not only its error code's
        {"nobody listening", "http://127.0.0.1:" + closedPort + "/", closedPort},
        {"no URL", "no url at all", ""},
        {"empty", "", ""},
        {"other scheme", "file:///etc/hostname", "file"},
    };
    for (const auto& c : cases) {
        const TOpenResult opened = FSession->OpenUrl(c.url, FSettings, {});
        EXPECT_FALSE(opened.Request) << c.name;
        EXPECT_FALSE(opened.Failure.empty()) << c.name;
        EXPECT_NE(opened.Failure.find(c.reasonHas), std::string::npos)
            << c.name << ": " << opened.Failure;
    }
    // The loop is cut after the limit of redirects has been followed.
    EXPECT_EQ(loop.Requests().size(), 11u);
}

TEST_F(InternetTest, ABodyThatBreaksOffOrStallsEndsWhereItStopped) {
    FSettings.StallTime = std::chrono::seconds(1);
    const std::string part = Pattern(5000);
    TRawHttpServer closes([&](TRawExchange& exchange) {
        exchange.Send(ImageHead(10000) + part);
        exchange.Close();
    });
    TRawHttpServer stalls([&](TRawExchange& exchange) {
        exchange.Send(ImageHead(10000) + part);
        exchange.Stall();
    });
    for (TRawHttpServer* server : {&closes, &stalls}) {
        const auto request = Open(server->Url());
        ASSERT_TRUE(request);
        std::string received;
        EXPECT_EQ(ReadAll(*request, received), (Counts{4096, 904, 0}));
        EXPECT_EQ(received, part);
    }
}

TEST_F(InternetTest, StopsAtTheDownloadLimit) {
    FSettings.DownloadLimit = 8192;
    const std::string body = Pattern(8193);
    TRawHttpServer server([&](TRawExchange& exchange) {
        const std::size_t size = exchange.Request().starts_with("GET /over") ? 8193 : 8192;
        exchange.Send(ImageHead(size) + body.substr(0, size));
    });

    const auto atLimit = Open(server.Url("/at"));
    ASSERT_TRUE(atLimit);
    std::string received;
    EXPECT_EQ(ReadAll(*atLimit, received), (Counts{4096, 4096, 0}));
    EXPECT_FALSE(atLimit->LimitExceeded());

    const auto over = Open(server.Url("/over"));
    ASSERT_TRUE(over);
    received.clear();
    EXPECT_EQ(ReadAll(*over, received), (Counts{4096, 4096, 0}));
    EXPECT_EQ(received, body.substr(0, 8192));
    EXPECT_TRUE(over->LimitExceeded());
}

TEST_F(InternetTest, AStopEndsAnOpenOrAReadThatWaitsForTheServer) {
    // No stall time-out would end these in the test's lifetime: only the stop can.
    FSettings.StallTime = std::chrono::seconds(3600);
    TRawHttpServer silent([](TRawExchange& exchange) { exchange.Stall(); });
    TRawHttpServer stalls([](TRawExchange& exchange) {
        exchange.Send(ImageHead(10000) + Pattern(5000));
        exchange.Stall();
    });

    const auto stopSoon = [](std::stop_source& stop) {
        return std::jthread([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop.request_stop();
        });
    };
    {
        std::stop_source stop;
        const std::jthread stopper = stopSoon(stop);
        EXPECT_FALSE(Open(silent.Url(), stop.get_token()));
    }
    std::stop_source stop;
    const auto request = Open(stalls.Url(), stop.get_token());
    ASSERT_TRUE(request);
    const std::jthread stopper = stopSoon(stop);
    std::string received;
    ReadAll(*request, received);
    EXPECT_LE(received.size(), 5000u);
}
