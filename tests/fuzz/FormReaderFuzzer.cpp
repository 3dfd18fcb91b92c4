// The text form reader on arbitrary text, with the standard controls and the image control
// registered, so that every kind of value is reachable: integers, Booleans, strings,
// identifiers, sets, string lists, nested persistents, binary data and events. Text that is read
// must write back and read again to the same text.

#include "FuzzApplication.h"

#include "Pelorin/Pelorin.h"

#include "classlib/Component.h"
#include "classlib/FormStream.h"
#include "classlib/StandardClasses.h"
#include "classlib/SysUtils.h"
#include "classlib/TypInfo.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace classlib;

namespace {

std::unique_ptr<TComponent> Read(std::string_view text) {
    try {
        return std::unique_ptr<TComponent>(ReadComponentFromText(text, nullptr));
    } catch (const Exception&) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::StartApplication();
    RegisterStandardClasses();
    RegisterClass(TPelorin::StaticClass());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto root = Read(text);
    if (!root)
        return 0;
    const std::string written = WriteComponentToText(*root);
    const auto again = Read(written);
    if (!again || WriteComponentToText(*again) != written)
        std::abort();
    return 0;
}
