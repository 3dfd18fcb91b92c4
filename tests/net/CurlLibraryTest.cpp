#include "net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

using namespace net;

namespace {

struct TBrokenLibrary {
    const char* Name;
    const char* Soname;
    const char* Reason; // what the loader's own message says
};

void PrintTo(const TBrokenLibrary& library, std::ostream* out) {
    *out << library.Soname;
}

class CurlLibraryTest : public ::testing::TestWithParam<TBrokenLibrary> {};

} // namespace

// A download reports this message as it is: it names the library and the loader's reason.
TEST_P(CurlLibraryTest, RefusesALibraryItCannotUseWithTheLoadersReason) {
    const TBrokenLibrary& library = GetParam();
    try {
        LoadCurlLibrary(library.Soname);
        FAIL() << "loaded " << library.Soname;
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind(std::string("Could not load ") + library.Soname + ": ", 0), 0u)
            << message;
        EXPECT_NE(message.find(library.Reason), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, CurlLibraryTest,
                         ::testing::Values(TBrokenLibrary{"Missing", "libcurl-absent.so.4",
                                                          "cannot open shared object"},
                                           // Present, but without libcurl's functions.
                                           TBrokenLibrary{"WithoutTheFunctions", "libz.so.1",
                                                          "undefined symbol: curl_global_init"}),
                         [](const auto& row) { return std::string(row.param.Name); });
