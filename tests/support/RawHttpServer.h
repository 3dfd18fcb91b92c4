#pragma once
// A raw HTTP responder on 127.0.0.1 for tests: it accepts connections on an ephemeral port and
// lets a script answer each request byte by byte, so that tests can send malformed, slow,
// chunked, short or stalled responses. Connections are kept alive unless the script closes them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class TRawHttpServer;

// One request and its answer.
class TRawExchange {
public:
    TRawExchange(TRawHttpServer& server, int socket, std::string request);

    // The request line and headers as received.
    const std::string& Request() const { return FRequest; }
    // Sends bytes as they are; a vanished client is ignored.
    void Send(std::string_view bytes);
    // Waits; returns false, early, when the server stops.
    bool Pause(std::chrono::milliseconds time);
    // Sends nothing more until the server stops.
    void Stall();
    // Closes the connection once the script returns.
    void Close() { FClosed = true; }
    bool Closed() const { return FClosed; }

private:
    TRawHttpServer& FServer;
    int FSocket;
    std::string FRequest;
    bool FClosed = false;
};

class TRawHttpServer {
public:
    using TScript = std::function<void(TRawExchange&)>;

    // Starts listening at once; the script runs on a thread of each connection. Without
    // keepRequests only their number is kept, so that a long soak does not grow.
    explicit TRawHttpServer(TScript script, bool keepRequests = true);
    // Stops stalls and pauses, closes every connection and waits for the threads.
    ~TRawHttpServer();
    TRawHttpServer(const TRawHttpServer&) = delete;
    TRawHttpServer& operator=(const TRawHttpServer&) = delete;

    std::uint16_t Port() const { return FPort; }
    std::string Url(std::string_view path = "/image.jpg") const;
    // Every request received so far, in order (none when they are not kept).
    std::vector<std::string> Requests() const;
    std::size_t RequestCount() const;

    // A script that answers every request with the same head and body.
    static TScript Reply(std::string head, std::string body);

private:
    friend class TRawExchange;
    void AcceptLoop();
    void Serve(int socket);
    // Waits until the server stops or the time has passed; returns whether it stopped.
    bool WaitForStop(std::chrono::milliseconds time);

    TScript FScript;
    int FListener = -1;
    std::uint16_t FPort = 0;

    mutable std::mutex FMutex;
    std::condition_variable FStopped;
    bool FStopping = false;
    std::set<int> FOpen;
    bool FKeepRequests;
    std::vector<std::string> FRequests;
    std::size_t FRequestCount = 0;
    // Connections that have ended are joined when the next one is accepted.
    std::list<std::thread> FConnections;
    std::vector<std::thread::id> FEnded;
    std::thread FAcceptor;
};

// A response head: the status line, then one header per entry, then the blank line.
std::string Head(std::string_view statusLine, const std::vector<std::string>& headers = {});
// The body in chunked transfer coding, in chunks of the given size, with its last chunk.
std::string Chunked(std::string_view body, std::size_t chunkSize);

} // namespace testsupport
