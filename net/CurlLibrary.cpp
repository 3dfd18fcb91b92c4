#include "net/CurlLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace net {

namespace {

// The message of the loader's latest failure on this thread.
std::string LoadFailure(const char* soname) {
    const char* reason = dlerror();
    return std::string("Could not load ") + soname + ": " + (reason ? reason : "unknown reason");
}

template <class F>
void Resolve(void* library, const char* soname, const char* symbol, F& function) {
    void* address = dlsym(library, symbol);
    if (!address) {
        const std::string message = LoadFailure(soname);
        dlclose(library);
        throw std::runtime_error(message);
    }
    function = reinterpret_cast<F>(address);
}

} // namespace

TCurlFunctions LoadCurlLibrary(const char* soname) {
    // Local: its symbols, and those of the TLS stack it brings, resolve nobody else's.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(LoadFailure(soname));
    TCurlFunctions functions;
#define NET_CURL_RESOLVE(name) Resolve(library, soname, "curl_" #name, functions.name);
    NET_CURL_FUNCTIONS(NET_CURL_RESOLVE)
#undef NET_CURL_RESOLVE
    return functions;
}

} // namespace net
