#pragma once
// libcurl's functions, resolved from the shared library at run time. The program does not link
// libcurl: loading it and the thirty-odd libraries it brings (TLS among them) can then happen on
// a worker while the window starts, instead of before main.

#include <curl/curl.h>

namespace net {

// The library this client is built against, by its SONAME.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

// Every libcurl function the internet client calls, by its name without the curl_ prefix.
#define NET_CURL_FUNCTIONS(X)                                                                      \
    X(global_init)                                                                                 \
    X(global_cleanup)                                                                              \
    X(easy_init)                                                                                   \
    X(easy_cleanup)                                                                                \
    X(easy_setopt)                                                                                 \
    X(easy_getinfo)                                                                                \
    X(easy_header)                                                                                 \
    X(easy_pause)                                                                                  \
    X(easy_strerror)                                                                               \
    X(getdate)                                                                                     \
    X(slist_append)                                                                                \
    X(slist_free_all)                                                                              \
    X(multi_init)                                                                                  \
    X(multi_cleanup)                                                                               \
    X(multi_add_handle)                                                                            \
    X(multi_remove_handle)                                                                         \
    X(multi_perform)                                                                               \
    X(multi_poll)                                                                                  \
    X(multi_info_read)                                                                             \
    X(multi_wakeup)

struct TCurlFunctions {
#define NET_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    NET_CURL_FUNCTIONS(NET_CURL_MEMBER)
#undef NET_CURL_MEMBER
};

// Loads the library by name and resolves every function. Throws std::runtime_error
// "Could not load <soname>: <reason>" when the library is missing or lacks a function. A library
// that loaded stays loaded for the process's life.
TCurlFunctions LoadCurlLibrary(const char* soname);

// The functions of the libcurl that the program's TInternetLibrary loads and initialises; waits
// until that has finished. Without a TInternetLibrary, loads libcurl on the first call. Throws
// std::runtime_error when the load failed. Any thread.
const TCurlFunctions& LoadedCurl();

} // namespace net
