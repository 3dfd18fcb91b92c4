#include "Pelorin/DownloadLibrary.h"

#include "net/Internet.h"

struct TDownloadLibrary::TState {
    net::TInternetLibrary Internet;
};

TDownloadLibrary::TDownloadLibrary() : FState(std::make_unique<TState>()) {}

TDownloadLibrary::~TDownloadLibrary() = default;
