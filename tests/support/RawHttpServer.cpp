#include "support/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace testsupport {

namespace {

// Reads up to the end of the next request head; an empty result means the client has gone.
// Bytes after the head (a pipelined request) stay in the carry-over.
std::string ReadRequest(int socket, std::string& carry) {
    for (;;) {
        const auto end = carry.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::string request = carry.substr(0, end + 4);
            carry.erase(0, end + 4);
            return request;
        }
        std::array<char, 4096> buffer{};
        const ssize_t count = recv(socket, buffer.data(), buffer.size(), 0);
        if (count <= 0)
            return {};
        carry.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

TRawExchange::TRawExchange(TRawHttpServer& server, int socket, std::string request)
    : FServer(server), FSocket(socket), FRequest(std::move(request)) {}

void TRawExchange::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(FSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

bool TRawExchange::Pause(std::chrono::milliseconds time) {
    return !FServer.WaitForStop(time);
}

void TRawExchange::Stall() {
    while (!FServer.WaitForStop(std::chrono::hours(1))) {
    }
}

TRawHttpServer::TRawHttpServer(TScript script, bool keepRequests)
    : FScript(std::move(script)), FKeepRequests(keepRequests) {
    FListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (FListener < 0 || bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(FListener, 16) != 0 ||
        getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (FListener >= 0)
            close(FListener);
        throw std::runtime_error("The test server cannot listen on 127.0.0.1");
    }
    FPort = ntohs(address.sin_port);
    FAcceptor = std::thread([this] { AcceptLoop(); });
}

TRawHttpServer::~TRawHttpServer() {
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
        for (const int socket : FOpen)
            shutdown(socket, SHUT_RDWR);
    }
    FStopped.notify_all();
    // Wakes the blocked accept.
    shutdown(FListener, SHUT_RDWR);
    FAcceptor.join();
    close(FListener);
    for (std::thread& connection : FConnections)
        connection.join();
}

std::string TRawHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + std::string(path);
}

std::vector<std::string> TRawHttpServer::Requests() const {
    std::lock_guard lock(FMutex);
    return FRequests;
}

std::size_t TRawHttpServer::RequestCount() const {
    std::lock_guard lock(FMutex);
    return FRequestCount;
}

TRawHttpServer::TScript TRawHttpServer::Reply(std::string head, std::string body) {
    return [head = std::move(head), body = std::move(body)](TRawExchange& exchange) {
        exchange.Send(head);
        exchange.Send(body);
    };
}

void TRawHttpServer::AcceptLoop() {
    for (;;) {
        const int socket = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(FMutex);
        if (socket < 0 || FStopping) {
            if (socket >= 0)
                close(socket);
            return;
        }
        FOpen.insert(socket);
        // An ended connection's thread has nothing left to do but return.
        for (const std::thread::id ended : FEnded) {
            const auto thread =
                std::find_if(FConnections.begin(), FConnections.end(),
                             [&](const std::thread& t) { return t.get_id() == ended; });
            thread->join();
            FConnections.erase(thread);
        }
        FEnded.clear();
        FConnections.emplace_back([this, socket] { Serve(socket); });
    }
}

void TRawHttpServer::Serve(int socket) {
    std::string carry;
    for (;;) {
        std::string request = ReadRequest(socket, carry);
        if (request.empty())
            break;
        {
            std::lock_guard lock(FMutex);
            if (FStopping)
                break;
            ++FRequestCount;
            if (FKeepRequests)
                FRequests.push_back(request);
        }
        TRawExchange exchange(*this, socket, std::move(request));
        FScript(exchange);
        if (exchange.Closed())
            break;
    }
    std::lock_guard lock(FMutex);
    FOpen.erase(socket);
    close(socket);
    FEnded.push_back(std::this_thread::get_id());
}

bool TRawHttpServer::WaitForStop(std::chrono::milliseconds time) {
    std::unique_lock lock(FMutex);
    return FStopped.wait_for(lock, time, [this] { return FStopping; });
}

std::string Head(std::string_view statusLine, const std::vector<std::string>& headers) {
    std::string head(statusLine);
    head += "\r\n";
    for (const std::string& header : headers)
        head += header + "\r\n";
    return head + "\r\n";
}

std::string Chunked(std::string_view body, std::size_t chunkSize) {
    std::string coded;
    while (!body.empty()) {
        const std::string_view chunk = body.substr(0, chunkSize);
        std::array<char, 20> size{};
        std::snprintf(size.data(), size.size(), "%zx\r\n", chunk.size());
        coded += size.data();
        coded += chunk;
        coded += "\r\n";
        body.remove_prefix(chunk.size());
    }
    return coded + "0\r\n\r\n";
}

} // namespace testsupport
