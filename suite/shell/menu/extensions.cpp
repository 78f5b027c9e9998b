// The menu command table and the label lookup.
#include "extensions.h"

#include <algorithm>
#include <iterator>

#include "hostyear.h"
#include "namesunicode.h"
#include "suiteglobals.h"

namespace {

// Per record: code; English and German label (null: the tool's name); host flag; separator after;
// English and German submenu title (a record that opens a submenu); ends submenu; host item.
// clang-format off
constexpr std::array<TExtension, kExtensionSlots> kInitial = {{
    {170, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 0
    {1, {L"MV &Harmonics...", L"MV &Flageolette..."}, 0, 0, {L"M&usic", L"&Noten"}, 0, nullptr}, // 1
    {2, {L"MV &Beam Breaker...", L"MV &Balkenunterbrechung..."}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 2
    {123, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 3
    {142, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 4
    {141, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 5
    {149, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 6
    {144, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 7
    {146, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 8
    {161, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 9
    {136, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 10
    {185, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 11
    {181, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 12
    {187, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 13
    {100, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 14
    {200, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 1, nullptr}, // 15
    {103, {nullptr, nullptr}, 0, 0, {L"&Spacing", L"&Ausrichtung"}, 0, nullptr}, // 16
    {104, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 17
    {118, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 18
    {119, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 19
    {138, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 20
    {107, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 21
    {102, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 22
    {106, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 1, nullptr}, // 23
    {3, {L"MV Staff &List Manager...", L"MV &Manager für optimierte Akkoladen..."}, 0, 0, {L"Layou&t", L"&Systemlayout"}, 0, nullptr}, // 24
    {153, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 25
    {145, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 26
    {134, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 27
    {174, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 28
    {168, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 29
    {114, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 30
    {154, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 31
    {116, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 1, nullptr}, // 32
    {129, {nullptr, nullptr}, 0, 0, {L"Mo&dify", L"Ve&rändern"}, 0, nullptr}, // 33
    {167, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 34
    {101, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 35
    {158, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 36
    {165, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 37
    {166, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 38
    {169, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 39
    {172, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 40
    {175, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 41
    {10, {L"MV &Fine-Tune Slurs...", L"MV &Bögen justieren..."}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 42
    {173, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 43
    {157, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 44
    {182, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 45
    {155, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 1, nullptr}, // 46
    {120, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 47
    {105, {nullptr, nullptr}, 0, 0, {L"&Lyrics", L"&Liedtext"}, 0, nullptr}, // 48
    {205, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 49
    {117, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 50
    {156, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 51
    {188, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 52
    {162, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 53
    {206, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 1, nullptr}, // 54
    {126, {nullptr, nullptr}, 0, 0, {L"&Parts", L"S&timmen"}, 0, nullptr}, // 55
    {184, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 56
    {127, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 57
    {135, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 58
    {124, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 59
    {125, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 60
    {147, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 61
    {160, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 1, nullptr}, // 62
    {4, {L"MV &Text Expression Sorter...", L"MV Sortieren der &Vortragsbezeichnungen..."}, 0, 0, {L"&Miscellaneous", L"Vers&chiedenes"}, 0, nullptr}, // 63
    {115, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 64
    {130, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 65
    {132, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 66
    {164, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 67
    {183, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 68
    {163, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 0, nullptr}, // 69
    {137, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 70
    {159, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 71
    {139, {nullptr, nullptr}, 0, 1, {nullptr, nullptr}, 1, nullptr}, // 72
    {121, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 73
    {7, {L"MV A&bout...", L"MV &Über Muvora..."}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 74
    {0, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr}, // 75: end
    {0, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr},
    {0, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr},
    {0, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr},
    {0, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr},
    {0, {nullptr, nullptr}, 0, 0, {nullptr, nullptr}, 0, nullptr},
}};
// clang-format on

constexpr uint32_t kLeftAlignMelismaFrom = 0x04000000; // code 205 names tool 13 from this host on

} // namespace

// The working copy of the table: labels and host items are written into it at run time, while
// kInitial stays untouched as the source for ResetExtensions. constinit has it filled before any
// start-up code runs.
constinit std::array<TExtension, kExtensionSlots> extensions = kInitial;
int extcount = kExtensionSlots;
// Zero is also the index of the first record, so an entry that was never set looks the same as one
// that points to record 0.
int PIxref[kExtensionSlots] = {};
// Kept in step with menuItem in the records: Search sets both when it finds an item, and PutBack
// clears both.
void* MyItems[kExtensionSlots] = {};
// LookIntoMenu sets this only once the host has accepted the suite's menu. Until then each further
// call scans the host's menu again.
bool MenuCreated = false;
// Separate from language, because LookIntoMenu can switch that to German after the host has been
// given its names. Search has to compare titles in the language they were handed over in.
int enumeratedlanguage = 0;
eu16string LastToolName;
wchar_t WLastToolName[kToolNameRoom] = {};

// Returns the record's own label if it has one, otherwise splits the code into variant and tool,
// looks the name up and stores the pointer in the record. Record 3 has code 123, so variant 1 and
// tool 23, which gives "MV &Tremolos..." in English. Each language is filled separately, on its
// first request.
const wchar_t* ExtensionLabel(int record, int lang) {
    if (record < 0 || record >= kExtensionSlots) return nullptr;
    // Every number other than 1 falls back to English, which keeps the index inside the
    // two-element arrays.
    lang = lang == 1 ? 1 : 0;
    TExtension& rec = extensions[size_t(record)];
    // The unused records at the end have code 0 and no label, so callers may loop over all slots
    // and skip the nulls.
    if (rec.code == 0) return nullptr;
    // An empty label counts as missing, just like a null one.
    if (!rec.name[lang] || !rec.name[lang][0]) {
        // Code 206 gives variant 2 and tool 6. Code 7 gives variant 0, which neither branch below
        // accepts, so such a record depends on the label in the table.
        const int variant = rec.code / 100, tool = rec.code % 100;
        // This test has to come first, since 205 would also pass the next one as variant 2, tool
        // 5. The outcome is stored in the record, so HostVersionWord must be set before the first
        // lookup; a later change has no effect until ResetExtensions.
        if (rec.code == 205 && HostVersionWord >= kLeftAlignMelismaFrom)
            rec.name[lang] = NamesUnicode[lang][1][13];
        else if (variant >= 1 && variant <= 2)
            rec.name[lang] = NamesUnicode[lang][variant][tool];
    }
    // Still null when the name table has no entry for the code.
    return rec.name[lang];
}

// Builds the display name in LastToolName and copies it to the wide buffer. For record 3 in
// English, "MV &Tremolos..." has its mark at position 4 and becomes "MV Tremolos...". The table's
// own label keeps the mark, because the menu search works from that text.
const wchar_t* gettoolname(int record) {
    const wchar_t* label = ExtensionLabel(record, language);
    LastToolName = label ? eu16string(label) : eu16string();
    const int amp = LastToolName.AnsiPos(eu16string(L"&"));
    // Positions count from 1, and 0 means that there is no mark. Only the first mark goes; a
    // second one would stay in the name.
    if (amp > 0) LastToolName.AnsiDelete(unsigned(amp), 1);
    // At most 999 units are copied, which leaves the last of the 1000 places for the closing zero.
    // A longer name is cut off.
    const size_t n = std::min(LastToolName.size(), size_t(kToolNameRoom - 1));
    // Copied unit by unit, because wchar_t on macOS is wider than a UTF-16 unit and the two
    // buffers cannot be copied as one block.
    for (size_t i = 0; i < n; ++i)
        WLastToolName[i] = wchar_t(LastToolName[i]);
    // Needed after a shorter name, since the rest of the previous one is still in the buffer
    // behind it.
    WLastToolName[n] = 0;
    return WLastToolName;
}

// Touches only the suite's own data. Items already moved in the host's menus stay where they are,
// and language and the key monitor's state are not reset.
void ResetExtensions() {
    // This also drops the stored labels and host items, so the next lookup chooses the name for
    // code 205 afresh.
    extensions = kInitial;
    extcount = kExtensionSlots;
    std::fill(std::begin(PIxref), std::end(PIxref), 0);
    std::fill(std::begin(MyItems), std::end(MyItems), nullptr);
    MenuCreated = false;
    enumeratedlanguage = 0;
    LastToolName.clear();
    WLastToolName[0] = 0;
}
