// Music fonts' sort tables: each character's rank in the engraver's order.
#include "tcsorttables.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "commandglobals.h"
#include "fontnames.h"

namespace {

// Every code 1 to 255 without a rank gets the next ranks in code order, the last ones sharing 255.
void Complete(TSortTables& table, int lastRank) {
    for (int c = 1; c < 256; ++c) {
        if (table.ranks[c] != 0) continue;
        if (lastRank < 255) ++lastRank;
        table.ranks[c] = uint8_t(lastRank);
    }
}

} // namespace

AnsiString HostFontName(int font) {
    char name[256] = {};
    return FX_FontNumToName(short(font), &name) ? AnsiString(name) : AnsiString();
}

bool TCSortTables::isMusicFont(const AnsiString& name) const {
    const AnsiString upper = name.UpperCase();
    for (const TSortTables& t : tables)
        if (t.name.UpperCase() == upper) return true;
    return false;
}

const TSortTables* TCSortTables::Find(const AnsiString& name) const {
    for (const TSortTables& t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

void TCSortTables::More(AnsiString list, const TSortTables& source) {
    list = list.Trim();
    while (!list.IsEmpty()) {
        const int comma = list.Pos(",");
        const AnsiString name = (comma ? list.SubString(1, comma - 1) : list).Trim();
        list = comma ? list.SubString(comma + 1, list.Length()).Trim() : AnsiString();
        // "A,,B" or a trailing comma names no font: no table for it.
        if (name.IsEmpty()) continue;
        TSortTables copy = source;
        copy.name = name;
        tables.push_back(copy);
    }
}

void TCSortTables::Load(const AnsiString& additionalFonts, const TFontNameOf& fontName) {
    loaded = true;
    tables.clear();
    int rank = 0;
    bool open = false;
    int petrucci = -1;
    TSortTables current;
    const char* text = kMvSort;
    const char* end = kMvSort + kMvSortLength;
    while (text < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
        if (!lineEnd) lineEnd = end;
        std::string line(text, lineEnd);
        text = lineEnd + 1;
        if (line.starts_with("#FONT ")) {
            if (open) {
                Complete(current, rank);
                tables.push_back(current);
            }
            current = TSortTables();
            current.fontClass = line.size() > 6 ? line[6] : '1';
            current.name = AnsiString(line.size() > 8 ? line.substr(8, 100) : std::string());
            if (current.name == "Petrucci") petrucci = int(tables.size());
            rank = 0;
            open = true;
            continue;
        }
        if (!line.empty() && static_cast<unsigned char>(line[0]) < 32) line.erase(0, 1);
        for (const char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == ' ' || current.ranks[c] != 0) continue;
            current.ranks[c] = uint8_t(++rank);
        }
    }
    if (open) {
        Complete(current, rank);
        tables.push_back(current);
    }
    if (tables.empty()) return;

    const AnsiString musicFont = fontName ? fontName(0) : AnsiString();
    // A document whose font 0 has no name has no music font of its own to add.
    if (!musicFont.IsEmpty() && !isMusicFont(musicFont)) {
        TSortTables own = tables.front();
        own.name = musicFont;
        own.fontClass = 1; // before every listed music font
        Complete(own, 0);
        tables.push_back(own);
    }
    const TSortTables first = tables.front();
    const TSortTables petrucciTable = petrucci >= 0 ? tables[size_t(petrucci)] : first;
    More("Engraver Font MV!,EngraverFontSet,Maestro,Maestro Wide", first);
    More("Susato,Sonata,Anastasia,Jazz", petrucciTable);
    More(additionalFonts, petrucciTable);
    More("Toccata", petrucciTable);
}

bool isDynamicsChar(int code, const AnsiString& fontName) {
    // The dynamics glyphs of the legacy music fonts: f p s z in both cases and their ligatures.
    static constexpr int kDynamics[] = {0x46, 0x50, 0x53, 0x5A, 0x66, 0x70, 0x73, 0x7A, 0x82, 0x8D,
                                        0xA7, 0xAF, 0xB6, 0xB8, 0xB9, 0xC4, 0xEA, 0xEB, 0xEC};
    if (fontName == "Toccata" && code == 110) return true;
    if (GUsingStandardMusicFontLayout) return code >= 0xE520 && code <= 0xE53D;
    return std::find(std::begin(kDynamics), std::end(kDynamics), code & 0xFF) != std::end(kDynamics);
}
