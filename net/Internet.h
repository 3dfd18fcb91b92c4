#pragma once
// The internet client: an http(s) GET on libcurl's multi interface, shaped as a session, a request
// opened on a URL, header values as text, blocking reads and closing.
//
// Proxies come from http_proxy, https_proxy and no_proxy. Every request bypasses caches, follows
// at most MaxRedirects redirects (to http and https only) and verifies TLS certificates; its
// time-outs and limits are the settings it was opened with.

#include "net/Export.h"
#include "net/InternetSettings.h"
#include "net/Validators.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

namespace net {

enum class THttpQuery { StatusCode, ContentType, ContentLength };

class TInternetRequest;

// What opening a URL gave.
struct TOpenResult {
    // Null when the URL cannot be opened.
    std::unique_ptr<TInternetRequest> Request;
    // Why not, in libcurl's words ("Failed to connect to example.org port 80 ..."); empty when
    // the request was opened.
    std::string Failure;
};

// One client with its agent text. Used by one thread at a time; it must outlive its requests.
class PELORIN_NET_EXPORT TInternetSession {
public:
    // Waits until the program's TInternetLibrary has loaded libcurl. Returns null when the client
    // cannot be set up; throws std::runtime_error saying why when libcurl could not be loaded.
    static std::unique_ptr<TInternetSession> Open(std::string agent);
    ~TInternetSession();
    TInternetSession(const TInternetSession&) = delete;
    TInternetSession& operator=(const TInternetSession&) = delete;

    // Sends a GET and blocks until the headers of the final response (after redirects) have
    // arrived. Gives no request, and says why, when the URL cannot be opened: no URL, no
    // connection, a refused or endless redirect, a malformed response, or a stop requested on
    // the token. While the request lives, a stop on the token ends its transfer within a tenth
    // of a second. The request keeps its own copy of the settings. With validators the GET is
    // conditional: it sends If-None-Match and If-Modified-Since for those that are sendable, and
    // a resource that has not changed is answered 304 without a body. Each failure is logged
    // with its reason in the category "pelorin.net" at the info level, which is off by default.
    TOpenResult OpenUrl(const std::string& url, const TInternetSettings& settings,
                        std::stop_token stop, const TValidators& conditions = {});

private:
    struct TClient;
    explicit TInternetSession(std::unique_ptr<TClient> client);

    std::unique_ptr<TClient> FClient;
};

class PELORIN_NET_EXPORT TInternetRequest {
public:
    ~TInternetRequest();
    TInternetRequest(const TInternetRequest&) = delete;
    TInternetRequest& operator=(const TInternetRequest&) = delete;

    // The final response's value as text: the numeric status, or the raw header value whatever
    // its length. None when the header is absent or no status has arrived.
    std::optional<std::string> QueryInfo(THttpQuery query) const;

    // The final response's ETag and Last-Modified, each only when it may be sent back
    // (IsSendableHeaderValue), else empty.
    TValidators Validators() const;

    // Blocks until the buffer is full or the body has ended; returns the bytes read, 0 at the
    // end. A transfer that fails, stalls or is stopped ends the body where it broke off.
    std::size_t Read(std::span<std::uint8_t> buffer);

    // True once a read has ended short because the body is larger than the download limit:
    // the bytes up to the limit are read, nothing beyond it.
    bool LimitExceeded() const;

    // The settings the request was opened with.
    const TInternetSettings& Settings() const;

private:
    struct TTransfer;
    explicit TInternetRequest(std::unique_ptr<TTransfer> transfer);

    std::unique_ptr<TTransfer> FTransfer;
    friend class TInternetSession;
};

// The URL as a log or a message may show it: without a user name and password.
PELORIN_NET_EXPORT std::string UrlWithoutUserInfo(const std::string& url);

} // namespace net
