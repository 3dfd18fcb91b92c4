#include "support/RefreshSoak.h"

#include "support/EventLoop.h"
#include "support/JpegBody.h"

#include "Pelorin/Pelorin.h"

#include <QElapsedTimer>

#include <array>

namespace testsupport {

namespace {

enum class TAnswer { NewPicture, NotModified, ServerError, BrokenOff, NotAnImage };

// One round of answers; a refresh after a 304 asks about the same picture again.
constexpr std::array kRound{TAnswer::NewPicture,  TAnswer::NotModified, TAnswer::NotModified,
                            TAnswer::ServerError, TAnswer::NotModified, TAnswer::BrokenOff,
                            TAnswer::NotModified, TAnswer::NotAnImage};

std::string ImageHead(std::size_t round, std::size_t length) {
    return Head("HTTP/1.1 200 OK",
                {"Content-Type: image/jpeg", "Content-Length: " + std::to_string(length),
                 "ETag: \"" + std::to_string(round) + "\"",
                 "Last-Modified: Tue, 15 Dec 2026 13:15:00 GMT"});
}

} // namespace

TRefreshSoak::TRefreshSoak()
    : FPicture(JpegBody(6000, {48, 32})),
      FServer([this](TRawExchange& exchange) { Answer(exchange); }, false),
      FControl(std::make_unique<TPelorin>(nullptr)) {
    QObject::connect(FControl.get(), &TPelorin::pictureUnchanged, [this] { FWasUnchanged = true; });
    QObject::connect(FControl.get(), &TPelorin::downloadFinished, [this] {
        (FWasUnchanged ? Unchanged : Changed) += 1;
        FWasUnchanged = false;
    });
    QObject::connect(FControl.get(), &TPelorin::downloadFailed, [this] { ++Failed; });
    QObject::connect(FControl.get(), &TPelorin::downloadCancelled, [this] { ++Cancelled; });
}

TRefreshSoak::~TRefreshSoak() {
    FControl.reset();
}

bool TRefreshSoak::Run(int count) {
    const int target = Ended() + count;
    if (!FStarted) {
        FStarted = true;
        FControl->setRefreshInterval(1);
        FControl->load(QString::fromStdString(FServer.Url()));
    }
    QElapsedTimer timer;
    timer.start();
    // Far more than a sanitizer build needs: a hang shows as a failure, not as a stuck test.
    while (Ended() < target && timer.elapsed() < 600000)
        ProcessEventsUntil([&] { return Ended() >= target; });
    return Ended() >= target;
}

void TRefreshSoak::Answer(TRawExchange& exchange) {
    const std::size_t number = FAnswered++;
    const std::size_t round = number / kRound.size();
    const bool asksAboutThisRound =
        exchange.Request().find("\r\nIf-None-Match: \"" + std::to_string(round) + "\"\r\n") !=
        std::string::npos;
    switch (kRound[number % kRound.size()]) {
    case TAnswer::NotModified:
        if (asksAboutThisRound) {
            exchange.Send(
                Head("HTTP/1.1 304 Not Modified", {"ETag: \"" + std::to_string(round) + "\""}));
            break;
        }
        [[fallthrough]];
    case TAnswer::NewPicture:
        exchange.Send(ImageHead(round, FPicture.size()) + FPicture);
        break;
    case TAnswer::ServerError:
        exchange.Send(Head("HTTP/1.1 500 Internal Server Error", {"Content-Length: 0"}));
        break;
    case TAnswer::BrokenOff:
        exchange.Send(ImageHead(round, FPicture.size()) + FPicture.substr(0, FPicture.size() / 2));
        exchange.Close();
        break;
    case TAnswer::NotAnImage:
        exchange.Send(Head("HTTP/1.1 200 OK", {"Content-Type: text/html", "Content-Length: 4"}) +
                      "<p/>");
        break;
    }
}

} // namespace testsupport
