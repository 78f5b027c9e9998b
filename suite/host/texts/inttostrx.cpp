// Padded numbers, note names, shape end entries and the empty debug hooks.
#include "inttostrx.h"

#include "fxcalls.h"

#include <cstring>
#include <string>

// Formats numbers and note names as text, and reads entry numbers out of smart shape records by
// byte offset.
AnsiString IntToStrX(long n, int width) {
    std::string s = std::to_string(n);
    // The width is a minimum: 7 at width 3 gets two blanks, while 1234 keeps its four characters.
    if (width > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return AnsiString(s.c_str());
}

AnsiString NoteString(int midiNote) {
    char buffer[10] = {};
    FX_MidiNoteToString(static_cast<int16_t>(midiNote), buffer, sizeof buffer, 1, FX_VERSION);
    buffer[sizeof buffer - 1] = 0;
    return AnsiString(buffer);
}

namespace {
uint32_t U32At(const EDTOldSmartShape& s, size_t offset) {
    uint32_t v;
    // Copied bytewise because offset 10 is not a multiple of four, so a direct 32-bit read could
    // be misaligned.
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&s) + offset, sizeof v);
    return v;
}
} // namespace

uint32_t LeftEntry(EDTOldSmartShape s) {
    return U32At(s, 10);
}
uint32_t RightEntry(EDTOldSmartShape s) {
    return U32At(s, 40);
}

void LogRegion(const char*, const EREGION&) {}
void CheckIfDebuggingVersion() {}
