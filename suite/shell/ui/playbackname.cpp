// Playback-kind names. The German "Höhe" is kept in Latin-1, as the tables always had it.
#include "playbackname.h"

#include "suiteglobals.h"

namespace {
const char* const kLower[2][8] = {
    {"Tempo", "Key velocity", "Transpose", "Dump", "Channel", "Restrike", "Play Tempos", "Ignore Tempos"},
    {"Tempo", "Anschlagst.", "Transpose", "Dump", "Kanal", "Restrike", "Tempo beachten", "Tempo ignor."}};
const char* const kUpper[2][4] = {{"Controller", "Patch", "Pressure", "Pitch"},
                                  {"Controller", "Klang", "Druck", "H\xF6he"}};
} // namespace

AnsiString fx_playbackname(unsigned short kind) {
    const int lang = language == 1 ? 1 : 0;
    const int b = kind & 0xFF;
    if (b >= 1 && b <= 8) return AnsiString(kLower[lang][b - 1]);
    if (b >= 0xB0 && b <= 0xEF) return AnsiString(kUpper[lang][(b - 0xB0) / 16]);
    return AnsiString();
}
