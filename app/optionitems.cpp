// Option items: kinds, ranges, labels, values.
#include "optionitems.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "command.h"
#include "dialoglayout.h"
#include "eu16string.h"
#include "textencoding.h"
#include "texts/macroman.h"
#include "tooltables.h"

namespace app {
namespace {

bool IsList(const ddef& d) {
    return !d.isText && d.min != kindRadio && d.min != kindRadio2 && d.min < -1000000;
}

int Low(const ddef& d) {
    return d.min == kindRadio || d.min == kindRadio2 ? 0 : d.min;
}

// The items of a tool's dialog table.
int DialogItemCount(const ddef* row) {
    int items = 0;
    while (items < DialogItems && ItemExists(row, items))
        ++items;
    return items;
}

// Lower case, without what closes a label before its field (dots, ':', '?', '=' and blanks).
std::string Folded(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    while (!text.empty() && (text.back() == '.' || text.back() == ':' || text.back() == ' ' ||
                             text.back() == '?' || text.back() == '='))
        text.pop_back();
    return text;
}

// A number item with these labels and range; a check box when check.
constexpr ddef NumberItem(const char32_t* english, const char32_t* german, int32_t low, int32_t high,
                          bool check = false) {
    return {0, {english, german}, low, high, {0, 0}, false, nullptr, check, 0, 0};
}

// Shift's rotation page has no controls in the tool's dialog (its table ends with item 22): items 23
// to 28 are set from the command line only.
constexpr int kRotateTool = 57, kRotateFirst = 22;
constexpr ddef kRotateItems[] = {
    NumberItem(U"Rotation amount in EDU", U"Rotation in EDU", 0, 1000000),
    NumberItem(U"Rebar argument 2", U"Neutaktierung Argument 2", -32768, 32767),
    NumberItem(U"Rebar argument 4", U"Neutaktierung Argument 4", -32768, 32767),
    NumberItem(U"Number of rotations", U"Anzahl der Rotationen", 0, 100),
    NumberItem(U"Write every rotation as a copy", U"Jede Rotation als Kopie schreiben", 0, 1, true),
    NumberItem(U"Rotate section by section", U"Abschnittweise rotieren", 0, 1, true),
};
constexpr int kRotateItemCount = int(sizeof kRotateItems / sizeof kRotateItems[0]);

constexpr int kRotatePage = 6;

// Tools whose pages run routines of their own, each reading its own sheet only.
constexpr int kToolsOfSeparatePages[] = {1, 14, 59, 60, 65};

// The items (from 1) that a page of a tool reads where that is not its own sheet's: a page with rows
// here reads the items of its rows and no other; a page of such a tool without rows reads nothing.
struct PageItems {
    int tool, page, first, last;
};
constexpr PageItems kPageItems[] = {
    // Custom Chord Styles: the fonts of page 3 serve the names pages 1, 2 and 4 write; page 5 places
    // its accidentals and left-aligns basses by page 4's offsets.
    {15, 1, 1, 1},
    {15, 1, 9, 13},
    {15, 2, 2, 13},
    {15, 4, 9, 10},
    {15, 4, 14, 25},
    {15, 5, 21, 21},
    {15, 5, 24, 24},
    {15, 5, 26, 30},
    // Shift Lyrics: page 3 moves the syllables by their characters; the others shift by the notes'
    // lengths. The kinds and the handling of earlier adjustments (page 4) serve both.
    {17, 1, 1, 9},
    {17, 1, 20, 27},
    {17, 2, 1, 9},
    {17, 2, 20, 27},
    {17, 3, 10, 19},
    {17, 3, 22, 26},
    {17, 4, 1, 9},
    {17, 4, 20, 27},
    // Process extracted parts: page 1 works out the custom choices from its voice line.
    {26, 1, 1, 3},
    {26, 1, 12, 13},
    {26, 2, 4, 13},
    {26, 3, 4, 13},
    // Fill: the patterns (pages 2 and 3) are defined on page 3.
    {49, 1, 1, 6},
    {49, 2, 7, 27},
    {49, 3, 7, 27},
    // Lyrics baselines: pages 1 and 4 reset the syllables, pages 2 and 3 set the baselines; page 4's
    // kinds serve all.
    {56, 1, 1, 4},
    {56, 1, 25, 27},
    {56, 2, 5, 28},
    {56, 3, 6, 7},
    {56, 3, 13, 28},
    {56, 4, 1, 4},
    {56, 4, 25, 27},
    // Shift: pages 4 and 5 hold settings that page 3 reads and run nothing; page 6 rotates.
    {57, 1, 1, 6},
    {57, 2, 7, 7},
    {57, 3, 8, 22},
    {57, 6, 23, 28},
    // Word Extensions, Hyphens: page 3 places the hyphens at measure starts too when item 21 asks it.
    {62, 1, 1, 10},
    {62, 2, 11, 12},
    {62, 3, 13, 29},
    {62, 4, 22, 29},
};

bool HasPageItems(int tool) {
    return std::any_of(std::begin(kPageItems), std::end(kPageItems),
                       [tool](const PageItems& p) { return p.tool == tool; });
}

// The value of the radio group's choice with this text in either language (case and the marks
// that close a label aside, as the dialog script picks a choice); nothing when none has it.
std::optional<int> RadioChoiceNamed(const ddef& d, const std::string& text) {
    for (const char32_t* label : d.label) {
        const std::vector<std::u32string> choices = RadioChoices(label);
        for (size_t i = 0; i < choices.size(); ++i)
            if (Folded(Utf8FromUtf32(choices[i].c_str())) == Folded(text)) return int(i);
    }
    return std::nullopt;
}

// "List=0, Chart=1": the radio group's choices with their values, in English.
std::string ChoiceList(const ddef& d) {
    std::string list;
    const std::vector<std::u32string> choices = RadioChoices(d.label[0]);
    for (size_t i = 0; i < choices.size(); ++i)
        list += (i ? ", " : "") + Utf8FromUtf32(choices[i].c_str()) + "=" + std::to_string(i);
    return list;
}

} // namespace

int PageCount(int tool) {
    int sheet[DialogItems], count = 1;
    ItemSheets(Dialog[tool], sheet, &count);
    return tool == kRotateTool ? std::max(count, kRotatePage) : count;
}

std::string PageText(int tool, int page, int lang) {
    int sheet[DialogItems], count = 1;
    const int items = ItemSheets(Dialog[tool], sheet, &count);
    for (int i = 0; i < items; ++i) {
        std::u32string name;
        if (sheet[i] == page && OpensTabSheet(Dialog[tool][i].label[lang == 1 ? 1 : 0], &name, nullptr))
            return std::to_string(page) + " (" + Utf8FromUtf32(name.c_str()) + ")";
    }
    return std::to_string(page);
}

int SheetOf(int tool, int index) {
    if (tool == kRotateTool && index >= kRotateFirst) return kRotatePage;
    int sheet[DialogItems], count = 1;
    const int items = ItemSheets(Dialog[tool], sheet, &count);
    return index >= 0 && index < items ? sheet[index] : 0;
}

bool PageReads(int tool, int page, int index) {
    if (HasPageItems(tool))
        return std::any_of(std::begin(kPageItems), std::end(kPageItems), [&](const PageItems& p) {
            return p.tool == tool && p.page == page && index + 1 >= p.first && index + 1 <= p.last;
        });
    if (std::find(std::begin(kToolsOfSeparatePages), std::end(kToolsOfSeparatePages), tool) !=
        std::end(kToolsOfSeparatePages))
        return SheetOf(tool, index) == page;
    return true;
}

int PageReading(int tool, int index) {
    for (int page = 1; page <= PageCount(tool); ++page)
        if (PageReads(tool, page, index)) return page;
    return 0;
}

const ddef& ItemDefinition(int tool, int index) {
    if (tool == kRotateTool && index >= kRotateFirst && index < kRotateFirst + kRotateItemCount)
        return kRotateItems[index - kRotateFirst];
    return Dialog[tool][index];
}

const char* KindName(const ddef& d) {
    if (d.isText) {
        if (d.min == kindPitchName || d.editKind == editPitchName) return "pitch name";
        if (d.editKind == editFileBrowse) return "file name";
        if (d.min == kindShortText || d.editKind == editShortText) return "short text";
        return "text";
    }
    switch (d.min) {
    case kindRadio:
        return "radio";
    case kindRadio2:
        return "radio (second form)";
    case kindStaffList:
        return "staff list";
    case kindGroupList:
        return "group list";
    case kindMeasureList:
        return "measure-result list";
    case kindExpressionList:
        return "text-expression list";
    case kindFontList:
        return "font list";
    case kindFileList:
        return "file list";
    default:
        break;
    }
    if (d.isCheck || (d.min == 0 && d.max == 1)) return "check box";
    return d.editKind == editEVPU ? "EVPU distance" : "number";
}

std::string Range(const ddef& d) {
    if (d.isText || IsList(d)) return "-";
    return std::to_string(Low(d)) + ".." + std::to_string(d.max);
}

std::string ItemLabel(const ddef& d, int lang) {
    std::string out;
    for (char c : Utf8FromUtf32(d.label[lang == 1 ? 1 : 0])) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

int ItemCount(int tool) {
    const int items = DialogItemCount(Dialog[tool]);
    return tool == kRotateTool && items == kRotateFirst ? items + kRotateItemCount : items;
}

std::optional<int> FindItem(int tool, const std::string& name, std::string& error) {
    const ddef* row = Dialog[tool];
    const int items = DialogItemCount(row);
    if (std::optional<int> n = WholeNumber(name)) {
        if (*n >= 1 && *n <= ItemCount(tool)) return *n - 1;
        error = "tool " + std::to_string(tool) + " has items 1 to " + std::to_string(items) + ", not " + name;
        return std::nullopt;
    }
    const std::string wanted = Folded(name);
    std::optional<int> found;
    for (int i = 0; i < items; ++i)
        for (int lang = 0; lang < 2; ++lang) {
            // A label's last line, or that line as the dialog shows it beside the control (without its
            // tab sheet's name and its "*").
            std::string label = Utf8FromUtf32(row[i].label[lang]);
            if (size_t nl = label.rfind('\n'); nl != std::string::npos) label = label.substr(nl + 1);
            const std::string shown = Utf8FromUtf32(ShownLabel(row[i].label[lang]).c_str());
            // A radio group is named by its title too, as the dialog shows it above its choices.
            const std::string title = IsRadioKind(row[i].min) ? shown.substr(0, shown.rfind('[')) : shown;
            if (Folded(label) != wanted && Folded(shown) != wanted && Folded(title) != wanted) continue;
            if (found && *found != i) {
                error = Given(name) + " is the label of more than one item; use its number";
                return std::nullopt;
            }
            found = i;
        }
    if (!found)
        error = "tool " + std::to_string(tool) + " has no item " + Given(name) + " (see muvora options)";
    return found;
}

std::string ItemText(int tool, int index, const std::string& bytes) {
    return HoldsFileName(tool, index) ? bytes : Utf8FromSystemText(bytes);
}

std::string LacksCharacter(int tool, int index, char32_t character) {
    std::string label = Utf8FromUtf32(ShownLabel(ItemDefinition(tool, index).label[0]).c_str());
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return "item " + std::to_string(index + 1) + " " + Given(label) +
           " holds its text in 8 bits, in Mac OS Roman, which has no " + host::CharacterNamed(character);
}

bool ParseItemValue(int tool, int index, const std::string& value, TData& out, std::string& error) {
    const ddef& d = ItemDefinition(tool, index);
    if (IsList(d)) {
        error = std::string("a ") + KindName(d) + " is chosen in the dialog, not set";
        return false;
    }
    if (d.isText) {
        if (host::Utf8Fault(value) != std::string::npos) {
            error = Given(value) + " is not UTF-8 text";
            return false;
        }
        // A file-system name is the bytes the user gave; any other text must fit the 8-bit strings
        // the tool reads, where a character they lack would be lost.
        if (HoldsFileName(tool, index)) {
            out.str = AnsiString(value);
            return true;
        }
        if (const char32_t lacking = host::FirstCharacterMacRomanLacks(host::Utf16FromUtf8(value))) {
            error = LacksCharacter(tool, index, lacking);
            return false;
        }
        out.str = AnsiString(eu16string(reinterpret_cast<const unsigned char*>(value.c_str())));
        return true;
    }
    std::optional<int> n = WholeNumber(value);
    if (!n && IsRadioKind(d.min)) n = RadioChoiceNamed(d, value);
    if (!n && (Folded(value) == "on" || Folded(value) == "yes")) n = 1;
    if (!n && (Folded(value) == "off" || Folded(value) == "no")) n = 0;
    const int lo = Low(d), hi = d.max;
    if (CountsAsCheck(d) && (!n || *n < lo || *n > hi)) {
        error = "a check box takes on, off, 1 or 0, not " + Given(value);
        return false;
    }
    if (!n || *n < lo || *n > hi) {
        error = "takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                (IsRadioKind(d.min) ? " or a choice by its text (" + ChoiceList(d) + ")" : std::string()) +
                ", not " + Given(value);
        return false;
    }
    out.val = *n;
    return true;
}

} // namespace app
