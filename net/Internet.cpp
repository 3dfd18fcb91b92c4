#include "net/Internet.h"

#include "net/ChunkBuffer.h"
#include "net/CurlLibrary.h"

#include <QLatin1StringView>
#include <QLoggingCategory>
#include <QUrl>

#include <array>
#include <optional>
#include <string_view>

namespace net {

struct TInternetSession::TClient {
    const TCurlFunctions& Curl;
    CURLM* Multi;
    std::string Agent;
};

namespace {

Q_LOGGING_CATEGORY(lcNet, "pelorin.net", QtWarningMsg)

} // namespace

// One GET on its easy handle. The body arrives through the write callback into Body, and the
// transfer is driven only while a caller needs more bytes than Body holds; between reads it is
// paused, so a slow reader never counts as a stalled server and memory stays bounded.
struct TInternetRequest::TTransfer {
    TTransfer(const TCurlFunctions& curl, CURLM* multi, const TInternetSettings& settings,
              std::stop_token stop)
        : Curl(curl), Multi(multi), Easy(Curl.easy_init()), Settings(settings),
          Stop(std::move(stop)), Body(settings.DownloadLimit) {}

    ~TTransfer() {
        Wakeup.reset();
        if (Added)
            Curl.multi_remove_handle(Multi, Easy);
        Curl.easy_cleanup(Easy);
        Curl.slist_free_all(Headers);
    }

    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    // Sets the transfer up and adds it to the session; a transfer that cannot be is finished.
    void Start(const std::string& url, const std::string& agent, const TValidators& conditions) {
        if (!Easy) {
            Finish(CURLE_FAILED_INIT);
            return;
        }
        const bool listed = AddHeader("Cache-Control: no-cache") && AddHeader("Pragma: no-cache") &&
                            AddCondition("If-None-Match", conditions.ETag) &&
                            AddCondition("If-Modified-Since", conditions.LastModified);
        const bool configured =
            listed && Curl.easy_setopt(Easy, CURLOPT_ERRORBUFFER, ErrorText.data()) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_HTTPHEADER, Headers) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_MAXREDIRS, Settings.MaxRedirects) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(Settings.ConnectTimeout.count())) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>(Settings.StallTime.count())) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &TTransfer::OnWrite) == CURLE_OK &&
            Curl.easy_setopt(Easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
        if (!configured || Curl.multi_add_handle(Multi, Easy) != CURLM_OK) {
            Finish(CURLE_FAILED_INIT);
            return;
        }
        Added = true;
        Wakeup.emplace(Stop, TWakeup{&Curl, Multi});
    }

    bool AddHeader(const std::string& line) {
        curl_slist* longer = Curl.slist_append(Headers, line.c_str());
        if (!longer)
            return false;
        Headers = longer;
        return true;
    }

    // A value that may not be sent is left out, as if the server had never sent it.
    bool AddCondition(std::string_view name, const std::string& value) {
        return !IsSendableHeaderValue(value) || AddHeader(std::string(name) + ": " + value);
    }

    // The value of the final response's header, none when absent.
    std::optional<std::string> Header(const char* name) const {
        curl_header* header = nullptr;
        if (Curl.easy_header(Easy, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
            return std::nullopt;
        return header->value;
    }

    // Runs the transfer until the condition holds, the transfer has ended or a stop is requested.
    template <class F> void Drive(F satisfied) {
        while (!satisfied() && !Done) {
            if (Stop.stop_requested()) {
                Finish(CURLE_ABORTED_BY_CALLBACK);
                return;
            }
            int running = 0;
            if (Curl.multi_perform(Multi, &running) != CURLM_OK) {
                Finish(CURLE_FAILED_INIT);
                return;
            }
            CollectDone();
            if (satisfied() || Done)
                return;
            // curl shortens the wait to its own time-outs; a stop wakes it at once.
            Curl.multi_poll(Multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Resume() {
        if (!Paused || Done)
            return;
        Paused = false;
        if (Curl.easy_pause(Easy, CURLPAUSE_CONT) != CURLE_OK)
            Finish(CURLE_RECV_ERROR);
    }

    void Pause() {
        if (Paused || Done)
            return;
        Paused = true;
        if (Curl.easy_pause(Easy, CURLPAUSE_RECV) != CURLE_OK)
            Finish(CURLE_RECV_ERROR);
    }

    void Finish(CURLcode result) {
        Done = true;
        Result = result;
    }

    // Why the transfer has ended without a response: libcurl's own text where it has one.
    std::string FailureText() const {
        if (Stop.stop_requested())
            return "Stopped before the response arrived";
        if (Result == CURLE_OK)
            return "The connection closed before the response's head ended";
        std::string text = ErrorText[0] != '\0' ? ErrorText.data() : Curl.easy_strerror(Result);
        // The text may quote the server; it is shown and logged as one plain line.
        std::replace_if(
            text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    void CollectDone() {
        int left = 0;
        while (CURLMsg* message = Curl.multi_info_read(Multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == Easy)
                Finish(message->data.result);
    }

    // Header lines of every response, redirects included. The final response's headers are
    // complete at its blank line: any response but an informational one or a redirect that
    // curl is about to follow.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<TTransfer*>(user);
        const std::string_view line(data, size * count);
        if (self.HeadersDone)
            return line.size();
        // Header names are ASCII and compared without their case.
        const QLatin1StringView text(line.data(), static_cast<qsizetype>(line.size()));
        if (text.startsWith(QLatin1StringView("HTTP/"), Qt::CaseInsensitive)) {
            self.SawLocation = false;
            self.HeadEnded = false;
        } else if (text.startsWith(QLatin1StringView("Location:"), Qt::CaseInsensitive))
            self.SawLocation = true;
        else if (line == "\r\n" || line == "\n") {
            long code = 0;
            self.Curl.easy_getinfo(self.Easy, CURLINFO_RESPONSE_CODE, &code);
            const bool informational = code >= 100 && code < 200;
            const bool redirect = code >= 300 && code < 400 && self.SawLocation;
            self.HeadersDone = !informational && !redirect;
            self.HeadEnded = true;
        }
        return line.size();
    }

    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<TTransfer*>(user);
        self.HeadersDone = true;
        if (self.Body.Satisfied()) {
            self.Paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        // Taking fewer bytes than offered aborts the transfer: the body is over the limit.
        return self.Body.Write({data, size * count});
    }

    struct TWakeup {
        const TCurlFunctions* Curl;
        CURLM* Multi;
        void operator()() const noexcept { Curl->multi_wakeup(Multi); }
    };

    const TCurlFunctions& Curl;
    CURLM* Multi;
    CURL* Easy;
    curl_slist* Headers = nullptr;
    TInternetSettings Settings;
    std::stop_token Stop;
    bool Added = false;

    TChunkBuffer Body;
    bool HeadersDone = false;
    bool SawLocation = false;
    bool HeadEnded = false; // the latest response's head has reached its blank line
    bool Paused = false;
    bool Done = false;
    CURLcode Result = CURLE_OK;
    std::array<char, CURL_ERROR_SIZE> ErrorText{};

    // Last, so that it is gone before the handles it wakes.
    std::optional<std::stop_callback<TWakeup>> Wakeup;
};

TInternetSession::TInternetSession(std::unique_ptr<TClient> client) : FClient(std::move(client)) {}

TInternetSession::~TInternetSession() {
    FClient->Curl.multi_cleanup(FClient->Multi);
}

std::unique_ptr<TInternetSession> TInternetSession::Open(std::string agent) {
    const TCurlFunctions& curl = LoadedCurl();
    CURLM* multi = curl.multi_init();
    if (!multi)
        return nullptr;
    return std::unique_ptr<TInternetSession>(
        new TInternetSession(std::make_unique<TClient>(TClient{curl, multi, std::move(agent)})));
}

TOpenResult TInternetSession::OpenUrl(const std::string& url, const TInternetSettings& settings,
                                      std::stop_token stop, const TValidators& conditions) {
    auto transfer = std::make_unique<TInternetRequest::TTransfer>(FClient->Curl, FClient->Multi,
                                                                  settings, std::move(stop));
    transfer->Start(url, FClient->Agent, conditions);
    transfer->Drive([&] { return transfer->HeadersDone; });
    // A redirect curl declines to follow (a 304 with a Location) is the final response too. A
    // connection closed mid-header ends the transfer without error, but with no whole head.
    const bool answered = transfer->HeadersDone ||
                          (transfer->Done && transfer->Result == CURLE_OK && transfer->HeadEnded);
    if (!answered || transfer->Stop.stop_requested()) {
        std::string failure = transfer->FailureText();
        qCInfo(lcNet).noquote() << "Cannot open" << QString::fromStdString(UrlWithoutUserInfo(url))
                                << "-" << QString::fromStdString(failure);
        return {nullptr, std::move(failure)};
    }
    transfer->Pause();
    return {std::unique_ptr<TInternetRequest>(new TInternetRequest(std::move(transfer))), {}};
}

TInternetRequest::TInternetRequest(std::unique_ptr<TTransfer> transfer)
    : FTransfer(std::move(transfer)) {}

TInternetRequest::~TInternetRequest() = default;

bool TInternetRequest::LimitExceeded() const {
    return FTransfer->Body.LimitExceeded();
}

const TInternetSettings& TInternetRequest::Settings() const {
    return FTransfer->Settings;
}

std::optional<std::string> TInternetRequest::QueryInfo(THttpQuery query) const {
    if (query == THttpQuery::StatusCode) {
        long code = 0;
        if (FTransfer->Curl.easy_getinfo(FTransfer->Easy, CURLINFO_RESPONSE_CODE, &code) !=
                CURLE_OK ||
            code == 0)
            return std::nullopt;
        return std::to_string(code);
    }
    return FTransfer->Header(query == THttpQuery::ContentType ? "Content-Type" : "Content-Length");
}

TValidators TInternetRequest::Validators() const {
    const auto sendable = [this](const char* name) {
        std::optional<std::string> value = FTransfer->Header(name);
        return value && IsSendableHeaderValue(*value) ? std::move(*value) : std::string();
    };
    return {sendable("ETag"), sendable("Last-Modified")};
}

std::string UrlWithoutUserInfo(const std::string& url) {
    return QUrl(QString::fromStdString(url)).toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

std::size_t TInternetRequest::Read(std::span<std::uint8_t> buffer) {
    TTransfer& transfer = *FTransfer;
    transfer.Body.Want(buffer.size());
    transfer.Resume();
    transfer.Drive([&] { return transfer.Body.Satisfied(); });
    const std::size_t count = transfer.Body.Read(buffer);
    transfer.Pause();
    return count;
}

} // namespace net
