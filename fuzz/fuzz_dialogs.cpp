// Fuzzing the dialog texts: a resource is read or refused, and one read writes a text that reads
// back the same; a dialog script is parsed or refused, and one parsed plays on a dialog built
// from the resource without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "people/dialogs.h"
#include "store/kitcalls.h"
#include "fuzzoptions.h"

namespace {

bool Proc(OpaqueCocoaWindow*, unsigned int, long, long, void*) {
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 14) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find("\n--\n");
    host::dialogs::Reset();
    host::dialogs::Resource resource;
    std::string error;
    if (host::dialogs::ParseResource(text.substr(0, split), resource, error)) {
        host::dialogs::Resource again;
        if (!host::dialogs::ParseResource(host::dialogs::ResourceText(resource), again, error) ||
            host::dialogs::ResourceText(again) != host::dialogs::ResourceText(resource))
            std::abort();
        host::dialogs::SetResource(1, resource);
        if (split != std::string::npos && host::dialogs::SetScript(text.substr(split + 4), error))
            FX_Dialog(1, &Proc, nullptr, 1, nullptr, 0x19000000u);
        host::dialogs::FinishScript();
    }
    host::dialogs::Reset();
    return 0;
}
