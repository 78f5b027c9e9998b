// Resource strings through the kit's bundle-string calls, with the cache of GetResourceString.
#include "resourcestring.h"

#include "fxcalls.h"

// Turns resource ids into kit keys and fetches the strings behind them. GetResourceString keeps
// each fetched text in ResStrings and looks there first, while the two C-string calls ask the kit
// again and reuse one static buffer each.
TStringList* ResStrings = nullptr;

namespace {

constexpr int kBufferBytes = 1024;
constexpr int kBufferUnits = 1024;

} // namespace

bool ResourceKey(unsigned long id, uint32_t& key) {
    if (id < 1000) id += 20000;
    // The key's high half holds the thousands part times 1000, which must fit 16 bits.
    if (id / 1000 * 1000 > 0xFFFF) return false;
    // Id 21005 gives 5 + 21 * 65536000 = 1376256005: high half 21000, low half 5.
    key = uint32_t(id % 1000 + id / 1000 * 65536000ul);
    return true;
}

AnsiString GetResourceString(unsigned long id) {
    if (!ResStrings) ResStrings = new TStringList;
    uint32_t key = 0;
    if (!ResourceKey(id, key)) return AnsiString();
    // Even entries are keys and odd ones texts, hence the step of two.
    for (int i = 0; i + 1 < ResStrings->Count; i += 2)
        if (StrToIntDef((*ResStrings)[i], 0) == long(key)) return (*ResStrings)[i + 1];
    char buffer[kBufferBytes] = {};
    FX_GetStringResource(key, buffer, kBufferBytes, FX_VERSION);
    buffer[kBufferBytes - 1] = 0;
    AnsiString text(buffer);
    ResStrings->Add(IntToStr(long(key)));
    ResStrings->Add(text);
    return text;
}

const char* GetResourceCString(unsigned long id) {
    static char buffer[kBufferBytes];
    // Emptied first, so a refused id yields an empty string and not the previous call's text.
    buffer[0] = 0;
    uint32_t key = 0;
    if (ResourceKey(id, key)) FX_GetStringResource(key, buffer, kBufferBytes, FX_VERSION);
    buffer[kBufferBytes - 1] = 0;
    return buffer;
}

const unsigned short* GetResourceCString_UTF16(unsigned long id) {
    static unsigned short buffer[kBufferUnits];
    buffer[0] = 0;
    uint32_t key = 0;
    // The size is passed in bytes, two per unit.
    if (ResourceKey(id, key)) FX_GetStringResource_UTF16(key, buffer, kBufferUnits * 2, FX_VERSION);
    buffer[kBufferUnits - 1] = 0;
    return buffer;
}
