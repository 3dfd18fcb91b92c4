#include "net/InternetLibrary.h"

#include "net/CurlLibrary.h"

#include <future>
#include <stdexcept>
#include <string>

namespace net {

struct TInternetLibrary::TLoad {
    std::shared_future<TCurlFunctions> Functions;
};

namespace {

// The load of the TInternetLibrary that exists. Set and cleared on the thread that holds it,
// before any request starts and after all have ended.
const std::shared_future<TCurlFunctions>* gLoaded = nullptr;

TCurlFunctions LoadAndInitialise() {
    const TCurlFunctions curl = LoadCurlLibrary(kCurlSoname);
    if (const CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        throw std::runtime_error(std::string("Could not initialise libcurl: ") +
                                 curl.easy_strerror(code));
    return curl;
}

} // namespace

TInternetLibrary::TInternetLibrary() : FLoad(std::make_unique<TLoad>()) {
    FLoad->Functions = std::async(std::launch::async, &LoadAndInitialise).share();
    gLoaded = &FLoad->Functions;
}

TInternetLibrary::~TInternetLibrary() {
    gLoaded = nullptr;
    try {
        FLoad->Functions.get().global_cleanup();
    } catch (const std::exception&) {
        // The load failed, so nothing was initialised.
    }
}

const TCurlFunctions& LoadedCurl() {
    if (gLoaded)
        return gLoaded->get();
    // A program that holds no TInternetLibrary (a plain Qt application with the image control)
    // loads libcurl at its first request, and libcurl initialises itself, as when it was linked.
    static const TCurlFunctions functions = LoadCurlLibrary(kCurlSoname);
    return functions;
}

} // namespace net
