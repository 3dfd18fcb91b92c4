#pragma once
// libcurl's process-wide state, which every use of the internet client needs.

namespace net {

// Brackets libcurl's process-wide initialisation: hold one in main for the program's life, before
// any thread uses the internet client and until all of them have ended.
class TInternetLibrary {
public:
    TInternetLibrary();
    ~TInternetLibrary();
    TInternetLibrary(const TInternetLibrary&) = delete;
    TInternetLibrary& operator=(const TInternetLibrary&) = delete;
};

} // namespace net
