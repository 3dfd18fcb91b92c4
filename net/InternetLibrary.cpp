#include "net/InternetLibrary.h"

#include <curl/curl.h>

namespace net {

TInternetLibrary::TInternetLibrary() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

TInternetLibrary::~TInternetLibrary() {
    curl_global_cleanup();
}

} // namespace net
