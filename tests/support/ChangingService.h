#pragma once
// A service of one JPEG on 127.0.0.1 whose picture changes when the test publishes another, and
// that answers conditional requests as a real one does (304 when If-None-Match names its ETag).

#include "support/JpegBody.h"
#include "support/RawHttpServer.h"

#include <QColor>

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class TChangingService {
public:
    TChangingService() : FServer([this](TRawExchange& e) { Answer(e); }) { Publish(1); }

    std::string Url() const { return FServer.Url("/disk/latest.jpg"); }
    std::vector<std::string> Requests() const { return FServer.Requests(); }
    // The picture of that number: 8 x number by 8 pixels of the colour, ETag "vNUMBER".
    void Publish(int number, QColor colour = Qt::blue) {
        std::lock_guard lock(FMutex);
        FETag = "\"v" + std::to_string(number) + "\"";
        FBody = JpegBody(4000, {8 * number, 8}, colour);
    }

private:
    void Answer(TRawExchange& exchange) {
        std::lock_guard lock(FMutex);
        if (exchange.Request().find("\r\nIf-None-Match: " + FETag + "\r\n") != std::string::npos)
            return exchange.Send(Head("HTTP/1.1 304 Not Modified", {"ETag: " + FETag}));
        exchange.Send(Head("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "ETag: " + FETag,
                                               "Content-Length: " + std::to_string(FBody.size())}) +
                      FBody);
    }

    std::mutex FMutex;
    std::string FETag;
    std::string FBody;
    TRawHttpServer FServer;
};

} // namespace testsupport
