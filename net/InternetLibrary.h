#pragma once
/// @file
/// libcurl's process-wide state, which every use of the internet client needs.

#include "net/Export.h"

#include <memory>

/// The HTTP client on libcurl that the component downloads with. libcurl is loaded at run time;
/// what is installed is its process-wide state, the settings of a request and the validators of
/// a response.
namespace net {

/// Brackets libcurl's process-wide state: hold one in main for the program's life, before any
/// thread uses the internet client and until all of them have ended; one at a time.
///
/// Construction starts loading and initialising libcurl on a worker thread and returns at once,
/// so that it overlaps the program's own start-up; the first request waits for it. In a Qt
/// program, construct it after the QApplication: the dynamic loader loads one library at a time,
/// and Qt's platform plugin, loaded while the QApplication is built, would wait for libcurl. When
/// libcurl cannot be loaded, every request fails with a message that says why. Without one, the
/// first request loads libcurl and libcurl initialises itself.
class PELORIN_NET_EXPORT TInternetLibrary {
public:
    /// Starts loading and initialising libcurl on a worker thread, and returns at once.
    TInternetLibrary();
    /// Waits for the worker, then releases libcurl's state if it was initialised.
    ~TInternetLibrary();
    TInternetLibrary(const TInternetLibrary&) = delete;
    TInternetLibrary& operator=(const TInternetLibrary&) = delete;

private:
    struct TLoad;
    std::unique_ptr<TLoad> FLoad;
};

} // namespace net
