#pragma once
// The process-wide state that http downloads need. Hold one in main for the program's life,
// before any picture downloads and until every download thread has ended.

#include <memory>

class TDownloadLibrary {
public:
    TDownloadLibrary();
    ~TDownloadLibrary();
    TDownloadLibrary(const TDownloadLibrary&) = delete;
    TDownloadLibrary& operator=(const TDownloadLibrary&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
