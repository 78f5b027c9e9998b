// Character set conversion: characters replaced one for one in lyrics, blocks and expressions.
#include "charconversion.h"

#include <algorithm>
#include <cctype>

#include "commandglobals.h"
#include "ddef.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "mvmsgs.h"
#include "rawtext.h"
#include "textencoding.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "ttextexpressions.h"
#include "txtexprsorter.h"

namespace {

// Runs through six kinds of raw text, tries each 16-bit number in every kind, and writes a text
// back only when at least one of its characters changed. The two option lists are parallel: a
// character is turned into its Mac OS Roman byte, looked up in one list and replaced by the byte
// at the same position in the other. The music font names must be collected before the walk,
// because texts set in those fonts are left whole. The mass edit opened before the walk is also
// closed after a cancel.
constexpr int kRawTextUnits = 70000; // more than any text the host keeps
constexpr unsigned int kTags[] = {TAG_RAWTEXT_VERSE, TAG_RAWTEXT_SECTION,         TAG_RAWTEXT_CHORUS,
                                  TAG_RAWTEXT_BLOCK, MAKETAG('t', 'x', 's', 's'), TAG_RAWTEXT_EXPRESSION};

// Stops at the zero unit, since the buffer is far longer than its text. Units from 128 up become
// '?', which cannot be mistaken for a part of "^FONT".
std::string Upper(const std::vector<unsigned short>& text) {
    std::string u;
    for (unsigned short c : text) {
        if (c == 0) break;
        u += c < 128 ? char(std::toupper(c)) : '?';
    }
    return u;
}

// The Mac OS Roman byte of a unit, or -1 when it has none.
int MacRomanByte(unsigned short unit) {
    std::string byte;
    if (!EncodeText(TextEncoding::MacRoman, &unit, 1, byte, Unmappable::Fail) || byte.size() != 1) return -1;
    // The unsigned cast keeps bytes from 128 up apart from the -1 result: 0x8A gives 138, not a
    // negative number.
    return uint8_t(byte[0]);
}

unsigned short MacRomanUnit(char byte) {
    eu16string u;
    if (!DecodeText(TextEncoding::MacRoman, &byte, 1, u) || u.size() != 1) return uint8_t(byte);
    return u.data()[0];
}

} // namespace

void DropIdentityPairs(std::string& from, std::string& to) {
    // The index stays put after an erase because the next pair has moved into its place. Dropping
    // also decides which pair wins: with "aa" and "ab" the pair a-a goes, so the later a-b takes
    // effect.
    for (size_t i = 0; i < from.size() && i < to.size();) {
        if (from[i] == to[i]) {
            from.erase(i, 1);
            to.erase(i, 1);
        } else {
            ++i;
        }
    }
}

bool ConvertString(std::vector<unsigned short>& text, const std::string& from, const std::string& to,
                   bool noFontCheck, const std::vector<AnsiString>& musicFonts) {
    if (!noFontCheck) {
        const std::string u = Upper(text);
        if (u.find("^FONT") == std::string::npos || u.find("^FONT(FONT0,") != std::string::npos) return false;
        // The name is matched without the comma after it, so a font whose name merely begins with
        // a listed name also keeps its text whole.
        for (const AnsiString& font : musicFonts)
            if (!font.IsEmpty() && u.find("^FONT(" + font.UpperCase().std_str()) != std::string::npos)
                return false;
    }
    bool changed = false;
    for (unsigned short& unit : text) {
        // The buffer is reused from text to text without being cleared, so nothing behind the zero
        // may be read.
        if (unit == 0) break;
        const int byte = MacRomanByte(unit);
        if (byte < 0) continue;
        const size_t p = from.find(char(byte));
        if (p == std::string::npos || p >= to.size()) continue;
        // Each unit is looked up once, so the pairs a-b and b-a swap the two letters instead of
        // undoing each other.
        const unsigned short replacement = MacRomanUnit(to[p]);
        if (replacement == unit) continue;
        unit = replacement;
        changed = true;
    }
    return changed;
}

bool ConvertCharacterSet(TMiscKernel& k) {
    // The lists are the options' bytes in the suite's 8-bit form, as the texts' characters are
    // compared; an emptied list converts nothing.
    std::string from = k.data[0].str.std_str();
    std::string to = k.data[1].str.std_str();
    if (k.data[2].val != 0) std::swap(from, to);
    const AnsiString& excludedFonts = k.data[3].str;
    // Bytes are paired by position alone, so lists of unequal length are refused before anything
    // is loaded or edited.
    if (from.size() != to.size()) {
        _AlertMessage(0, AnsiString("The two character lists must be equally long."),
                      AnsiString(eu16string(L"Die beiden Zeichenlisten müssen gleich lang sein.")), 0, 0);
        return false;
    }
    DropIdentityPairs(from, to);
    if (!ExprSorter.tables.loaded) ExprSorter.tables.Load(excludedFonts, ExprSorter.fontName);
    if (!TE.sortKeysPrepared) TE.PrepareSortRecs();
    std::vector<AnsiString> musicFonts;
    for (const TSortTables& t : ExprSorter.tables.tables)
        musicFonts.push_back(t.name);
    FXMassEditHandle edit = FX_StartMassEdit(PSelRegion ? PSelRegion : DocRegion, 8, FX_VERSION);
    bool cancelled = false;
    std::vector<unsigned short> text(kRawTextUnits);
    for (unsigned int tag : kTags) {
        if (!FX_MassEditProgress(edit, 1, 0, 0, -1, FX_VERSION)) {
            cancelled = true;
            break;
        }
        // The counter is an int so that it can reach 65536 and end the loop. The cast passes the
        // upper half as negative shorts: 40000 becomes -25536.
        for (int n = 0; n < 65536; ++n) {
            if (!fx_getrawtext(short(n), text.data(), kRawTextUnits, tag, 0)) continue;
            if (!ConvertString(text, from, to, false, musicFonts)) continue;
            short id = short(n);
            fx_putrawtext(id, text.data(), tag);
        }
    }
    FX_EndMassEdit(edit, cancelled ? 1 : 0, FX_VERSION);
    return !cancelled;
}
