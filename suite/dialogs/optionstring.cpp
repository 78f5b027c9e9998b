// Defaults, and the option strings in the preferences.
#include "optionstring.h"

#include "eu16string.h"
#include "macprefs.h"
#include "textencoding.h"
#include "tooltables.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// Turns a tool's option set into a string of colon-led tokens and back. Reading fills the set with
// defaults, lays the tokens over them by position and returns to the defaults when one is bad.
// Writing emits the values in the same order, then the position and the page. Both directions meet
// in MacConfig.slot, at the index OptionSlot gives. A text's own colons travel as byte 3, so they
// cannot be taken for the start of a token.
constexpr char kColonInText = 0x03; // a ":" inside a text value

// Picks the column of ddef::def. A tool not flagged in VariantsHaveDiffOptions uses column 0 even
// for variant 2.
int Column(int tool, int optionsVariant) {
    return IsTool(tool) && VariantsHaveDiffOptions[size_t(tool)] && optionsVariant == 2 ? 1 : 0;
}

AnsiString FromWide(const char32_t* text) {
    if (!text) return AnsiString();
    // The cast below reads 32-bit characters as wchar_t, so a platform with a 16-bit wchar_t must
    // stop here at compile time.
    static_assert(sizeof(wchar_t) == sizeof(char32_t));
    return eu16stringToAnsiString(eu16string(reinterpret_cast<const wchar_t*>(text)));
}

// Character set conversion's two lists are byte lists: their defaults are the Windows-1252 bytes of
// the table's characters (several of which Mac OS Roman lacks), held as they are.
constexpr int kCharacterSetTool = 30;

AnsiString Windows1252Bytes(const char32_t* text) {
    std::vector<unsigned short> units;
    // A unit has 16 bits, so a character from U+10000 up becomes '?' instead of losing its high
    // bits. A null text gives no units.
    for (const char32_t* c = text; c && *c; ++c)
        units.push_back(*c < 0x10000 ? (unsigned short)(*c) : (unsigned short)('?'));
    std::string bytes;
    EncodeText(TextEncoding::WindowsLatin1, units.data(), units.size(), bytes, Unmappable::Question);
    return AnsiString(bytes);
}

// Positions count from 1. A start past the end gives true, so the caller checks the length first.
bool AllDigits(const AnsiString& s, int from) {
    for (int i = from; i <= s.Length(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The number in a token part, clamped to int, or `missing` when there is none.
int NumberOr(const AnsiString& text, int missing) {
    const long v = StrToIntDef(text, missing);
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v);
}

} // namespace

void DataDefaults(ddef const* row, int tool, int optionsVariant, TData (&set)[kOptionValues]) {
    if (!row) return;
    const int column = Column(tool, optionsVariant);
    for (int i = 0; i < kOptionValues; ++i) {
        // A missing item is skipped, not a stop: later items still get defaults, and the skipped
        // value keeps what it held.
        if (!ItemExists(row, i)) continue;
        if (tool == 24 && i == 8)
            set[i].str = AnsiString(); // the cue name starts empty
        else if (tool == kCharacterSetTool && i < 2)
            set[i].str = Windows1252Bytes(row[i].defText);
        else
            set[i].str = FromWide(row[i].defText);
        set[i].val = row[i].def[column];
    }
}

// An empty text has no tokens, so it is valid and leaves the defaults.
bool ReadOptionString(const AnsiString& text, ddef const* row, int tool, int optionsVariant,
                      TData (&set)[kOptionValues], int* x, int* y, int* tab) {
    bool valid = true;
    DataDefaults(row, tool, optionsVariant, set);
    const int column = Column(tool, optionsVariant);
    if (tab) *tab = 1;
    const std::string& s = text.std_str();
    int item = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        // From the second round on, pos rests on a colon, so this rejects only a string that does
        // not begin with one, such as "5:6".
        if (s[pos] != ':') {
            valid = false;
            break;
        }
        // find gives npos for the last token; min turns that into the string's end, which also
        // ends the loop.
        const size_t end = std::min(s.find(':', pos + 1), s.size());
        const AnsiString token(s.substr(pos + 1, end - pos - 1));
        pos = end;
        const bool exists = item < kOptionValues && ItemExists(row, item);
        // A position token where an item was expected: the string was written with fewer items.
        if (exists && token.Length() >= 2 && token.Length() <= 5 && token[1] == 'X' && AllDigits(token, 2))
            item = kOptionValues;
        // With ":5:X10:Y20:T2" and a tool of several items, "X10" at index 1 has just moved item
        // to 30. So x gets 10, y 20 and tab 2, while the items from index 1 on keep their
        // defaults.
        if (item < kOptionValues && ItemExists(row, item)) {
            const ddef& d = row[item];
            if (d.isText) {
                std::string value = token.std_str();
                for (char& c : value)
                    if (c == kColonInText) c = ':';
                set[item].str = AnsiString(value);
            } else {
                // Compared before narrowing, so that no written number can overflow into range.
                const long v = StrToIntDef(token, d.def[column]);
                // The loop goes on after a bad value, so the position and page tokens are still
                // read; only the set is discarded at the end.
                if (v < d.min || v > d.max) valid = false;
                set[item].val = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int32_t(v);
            }
        } else if (token.Length() >= 2 && token[1] == 'T') {
            if (tab) *tab = NumberOr(token.SubString(2, 10), 1);
        } else if (x && y && token.Length() >= 2 && token[1] == 'X') {
            *x = NumberOr(token.SubString(2, 10), -32768);
        } else if (x && y && token.Length() >= 2 && token[1] == 'Y') {
            *y = NumberOr(token.SubString(2, 10), -32768);
        }
        ++item;
    }
    if (!valid) DataDefaults(row, tool, optionsVariant, set); // one bad value discards the whole set
    return valid;
}

bool LoadOptions(ddef const* row, int tool, int optionsVariant, TData (&set)[kOptionValues], int* x, int* y,
                 int* tab) {
    // Must come before the slot lookup, since OptionSlot does not check the tool. x and y stay
    // untouched here.
    if (!IsTool(tool)) {
        DataDefaults(row, tool, optionsVariant, set);
        if (tab) *tab = 1;
        return false;
    }
    const AnsiString saved = MacConfig.slot[OptionSlot(tool, optionsVariant)];
    return ReadOptionString(saved, row, tool, optionsVariant, set, x, y, tab);
}

AnsiString OptionString(ddef const* row, const TData (&set)[kOptionValues], const AnsiString& position,
                        int tab) {
    std::string out;
    // Tokens carry no item number, so writing stops at the first missing item.
    for (int i = 0; i < kOptionValues && ItemExists(row, i); ++i) {
        out += ':';
        if (row[i].isText) {
            for (char c : set[i].str.std_str()) {
                if (c == 0) continue;
                out += c == ':' ? kColonInText : c;
            }
        } else {
            out += IntToStr(set[i].val).std_str();
        }
    }
    out += position.std_str();
    // Page 1 needs no token because the reader starts from 1.
    if (tab != 1) out += ":T" + IntToStr(tab).std_str();
    return AnsiString(out);
}

void SaveOptionsString(int tool, int optionsVariant, const TData (&set)[kOptionValues],
                       const AnsiString& position, int tab) {
    if (!IsTool(tool)) return;
    MacConfig.slot[OptionSlot(tool, optionsVariant)] = OptionString(Dialog[tool], set, position, tab);
}
