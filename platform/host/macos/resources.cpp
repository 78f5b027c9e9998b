// Bundle string lookups and the kit's two resource-string calls.
#include "macos/resources.h"

#include "pdk_calls.h"
#include "texts/macroman.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace host {
namespace {

// Both string calls write the key as text, scan a table for it and convert the UTF-8 text found
// into the caller's buffer, as MacRoman or UTF-16. The table is looked up on each call: the
// override if one is set, else whatever the chosen handle exports. These two globals hold borrowed
// pointers, so the handle and the table must stay valid while lookups run.
void* gBundle = nullptr;
const FXBundleString* gOverride = nullptr;

const FXBundleString* BundleTable() {
    if (gOverride) return gOverride;
    void* scope = gBundle ? gBundle : RTLD_DEFAULT;
    auto fn = reinterpret_cast<FXBundleStringsFn>(dlsym(scope, FX_BUNDLE_STRINGS_SYMBOL));
    return fn ? fn() : nullptr;
}

} // namespace

void SetResourceBundle(void* dlHandle) {
    gBundle = dlHandle;
}

void OverrideBundleStrings(const FXBundleString* table) {
    gOverride = table;
}

// Key 0x00010002 becomes "1,2"; both halves are unsigned, so 0xFFFF gives 65535.
std::string ResourceKeyText(uint32_t key) {
    return std::to_string(int(key >> 16)) + "," + std::to_string(int(key & 0xFFFFu));
}

std::optional<std::string> BundleString(const std::string& keyText) {
    // A null key ends the table, and the first match wins. A null text counts as found but empty.
    for (const FXBundleString* s = BundleTable(); s && s->key; ++s)
        if (keyText == s->key) return std::string(s->text ? s->text : "");
    return std::nullopt;
}

} // namespace host

extern "C" fxresult FX_GetStringResource(uint32_t key, char* buffer, int32_t size, uint32_t version) {
    if (!buffer || size < 1) return 0;
    buffer[0] = 0;
    auto text = host::BundleString(host::ResourceKeyText(key));
    if (!text) return 0;
    std::string roman = host::MacRomanFromUtf16(host::Utf16FromUtf8(*text));
    // One byte is kept for the terminator, so a size of 1 yields an empty string and still
    // succeeds.
    size_t n = std::min(roman.size(), size_t(size) - 1);
    std::memcpy(buffer, roman.data(), n);
    buffer[n] = 0;
    return 1;
}

extern "C" fxresult FX_GetStringResource_UTF16(uint32_t key, uint16_t* buffer, int32_t size,
                                               uint32_t version) {
    // The size is in bytes: 10 bytes hold four units and the terminator.
    int32_t room = size / 2;
    if (!buffer || room < 1) return 0;
    buffer[0] = 0;
    auto text = host::BundleString(host::ResourceKeyText(key));
    if (!text) return 0;
    std::u16string units = host::Utf16FromUtf8(*text);
    size_t n = std::min(units.size(), size_t(room) - 1);
    // Never end on the first half of a surrogate pair.
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    std::memcpy(buffer, units.data(), n * 2);
    buffer[n] = 0;
    return 1;
}
