#pragma once
// A soak of refreshes: an image control that refreshes on a short interval against a server on
// the loopback address whose answers mix new pictures, 304 Not Modified, errors, bodies that
// break off and bodies that are no image. Shared by the sanitizer test and the memory benchmark.

#include "support/RawHttpServer.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

class TPelorin;

namespace testsupport {

class TRefreshSoak {
public:
    // Starts the server and a control (without a parent) that refreshes its picture from it
    // every millisecond. Needs a QApplication.
    TRefreshSoak();
    // Destroys the control first, whatever its download is doing.
    ~TRefreshSoak();
    TRefreshSoak(const TRefreshSoak&) = delete;
    TRefreshSoak& operator=(const TRefreshSoak&) = delete;

    // Runs the UI event loop until `count` more downloads have ended (the first call starts the
    // first); false when that took longer than a generous bound.
    bool Run(int count);

    TPelorin& Control() { return *FControl; }
    std::size_t Requests() const { return FServer.RequestCount(); }
    // How the downloads ended so far.
    int Changed = 0;
    int Unchanged = 0;
    int Failed = 0;
    int Cancelled = 0;
    int Ended() const { return Changed + Unchanged + Failed + Cancelled; }

private:
    void Answer(TRawExchange& exchange);

    const std::string FPicture;
    std::atomic<std::size_t> FAnswered{0};
    TRawHttpServer FServer;
    std::unique_ptr<TPelorin> FControl;
    bool FStarted = false;
    bool FWasUnchanged = false;
};

} // namespace testsupport
