// Fuzzes the preferences record reader and the option-string reader: no input may read past
// its bytes, and whatever was read must write and read back the same.
#include "macos/prefsdomain.h"
#include "macprefs.h"
#include "optionstring.h"
#include "tooltables.h"
#include "fuzzoptions.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool memory = (host::prefs::UseMemory(), true);
    (void)memory;

    // Through the preferences domain, as at start-up.
    host::prefs::Set(PreferencesDomain(kSettingsName, nullptr), "21001",
                     host::prefs::Bytes(data, data + size));
    static TMacConfig config;
    for (AnsiString& s : config.slot) // most are empty already: left alone, at no cost
        if (!s.IsEmpty()) s = AnsiString();
    config.Load();

    // What was read survives a write and a read (when it fits the record's room with the trailer).
    const std::string record = config.Record();
    TMacConfig back;
    back.Parse(reinterpret_cast<const unsigned char*>(record.data()), int(record.size()));
    for (int i = 0; i < kMacConfigSlots && size + 3 <= size_t(kSettingsRoom); ++i)
        if (!(back.slot[i] == config.slot[i])) std::abort();

    // The same bytes as an option string of a tool picked by the first byte.
    if (size > 0) {
        const int tool = data[0] % DialogTools;
        TData set[kOptionValues];
        int x = 0, y = 0, tab = 0;
        const AnsiString text(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        if (ReadOptionString(text, Dialog[tool], tool, 1, set, &x, &y, &tab)) {
            // A set read as valid writes a string that reads as valid. (Its values may differ: a text
            // "X" and digits ends the items when read, as it always did.)
            TData again[kOptionValues];
            if (!ReadOptionString(OptionString(Dialog[tool], set, AnsiString(), 1), Dialog[tool], tool, 1,
                                  again, nullptr, nullptr, nullptr))
                std::abort();
        }
    }
    return 0;
}
