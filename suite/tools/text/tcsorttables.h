// Sort tables of music fonts: the rank of every 8-bit character of a font in the engraver's order
// (dynamics first: p, pp, ppp, mp, mf, f ...), and which fonts are music fonts.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "ansistring.h"

struct TSortTables {
    AnsiString name;
    char fontClass = '1'; // '1' to '6'; the value 1 for the document's own music font
    uint8_t ranks[256] = {};
};

// The host's name of a font number ("" when it has none).
using TFontNameOf = std::function<AnsiString(int font)>;
// Through the host.
AnsiString HostFontName(int font);

class TCSortTables {
  public:
    // Builds every table from the built-in list, adds the document's music font (font number 0)
    // when the list lacks it, and the alias tables with the user's additional music fonts.
    void Load(const AnsiString& additionalFonts, const TFontNameOf& fontName = HostFontName);
    // Whether a table has this name, ignoring case.
    bool isMusicFont(const AnsiString& name) const;
    // The first table with exactly this name, or null.
    const TSortTables* Find(const AnsiString& name) const;

    bool loaded = false;
    std::vector<TSortTables> tables;

  private:
    void More(AnsiString list, const TSortTables& source);
};

// Whether a character of a font is a dynamics glyph.
bool isDynamicsChar(int code, const AnsiString& fontName);

extern const char kMvSort[];
extern const int kMvSortLength;
