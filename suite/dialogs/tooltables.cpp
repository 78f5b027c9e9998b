// The per-tool tables.
#include "tooltables.h"

#include "suiteglobals.h"

#include <initializer_list>

namespace {

// Builds per-tool arrays from short lists, and answers questions about a tool's variants,
// preference slot, items and radio labels. Table and Set start from an all-zero array and fill in
// the listed tools, so a tool left out reads as 0, false or null. The functions below combine
// these arrays with the rows of Dialog. Most of them check the tool or index first and return a
// neutral answer when it is out of range.
template <typename T> struct Entry {
    int tool;
    T value;
};

template <typename T> constexpr ToolTable<T> Table(std::initializer_list<Entry<T>> entries) {
    ToolTable<T> t{};
    // The index is not checked, so entries must name valid tools; of two entries for one tool the
    // later wins.
    for (const Entry<T>& e : entries)
        t[size_t(e.tool)] = e.value;
    return t;
}

constexpr ToolTable<bool> Set(std::initializer_list<int> tools) {
    ToolTable<bool> t{};
    for (int tool : tools)
        t[size_t(tool)] = true;
    return t;
}

using Label = Entry<const char32_t*>;

} // namespace

const ToolTable<bool> VariantsHaveDiffOptions = Set({1, 5, 6, 10});
const ToolTable<bool> VariantsHaveNoMenu = Set({0});
const ToolTable<bool> MustBeModal = Set({21});
const ToolTable<bool> CannotSkipOptions = Set({9, 20, 21});
const ToolTable<bool> SpecialFieldDep = Set({9});
const ToolTable<int> SubMasks = Table<int>({{26, 28}, {27, 28}, {35, 28}, {34, 38}, {49, 86}, {57, 86}});
// Not const, unlike its neighbours: these are only starting values.
ToolTable<int> SubVariants =
    Table<int>({{6, 1}, {20, 1}, {23, 1}, {26, 1}, {27, 1}, {29, 1}, {34, 1}, {35, 1}, {67, 1}});
const LabelTable GoLabel = {Table<const char32_t*>({{21, U"OK"}, {55, U"&Paste"}, {63, U"C&ompare"}}),
                            Table<const char32_t*>({{55, U"&Ablegen"}, {63, U"&Vergleichen"}})};
const LabelTable ExtraButton1 = {
    Table<const char32_t*>({{55, U"C&opy"}, {63, U"R&ead"}, {67, U"Remove these effects from selection"}}),
    Table<const char32_t*>(
        {{55, U"&Lesen"}, {63, U"&Lesen"}, {67, U"Effekte in markierten Takten entfernen"}})};
const LabelTable ExtraButton2 = {Table<const char32_t*>({{67, U"&Play"}}),
                                 Table<const char32_t*>({{67, U"Play"}})};

// Variant 3 gives 2 for tool 5, which is in the table, but 1 for tool 4, which is not.
int OptionsVariant(int tool, int variant) {
    if (!IsTool(tool) || !VariantsHaveDiffOptions[size_t(tool)] || variant <= 1) return 1;
    return 2;
}

// Tool 5 owns slots 40 and 41, and tool 6 starts at 42. Neither argument is checked, so pass a
// valid tool and a variant from OptionsVariant.
int OptionSlot(int tool, int optionsVariant) {
    return tool * 2 + 30 + (optionsVariant == 2 ? 1 : 0);
}

bool ItemExists(const ddef* row, int index) {
    // An item without a German label does not exist while language is 1, even if it has an English
    // one.
    return row && index >= 0 && index < DialogItems && row[index].label[language == 1 ? 1 : 0] != nullptr;
}

bool HoldsFileName(int tool, int index) {
    constexpr int kExport = 37, kPrintFiles = 50;
    if (!IsTool(tool) || index < 0 || index >= DialogItems || !Dialog[tool][index].isText) return false;
    return Dialog[tool][index].editKind == editFileBrowse || (tool == kExport && index == 0) ||
           (tool == kPrintFiles && index == 2);
}

bool TestCanSkipOptions(int tool) {
    if (!IsTool(tool)) return true;
    const ddef* row = Dialog[tool];
    for (int i = 0; i < DialogItems && ItemExists(row, i); ++i) {
        // For list items min holds a kind code instead of a lower bound.
        switch (row[i].min) {
        case kindFontList:
        case kindFileList:
        case kindMeasureList:
        case kindExpressionList:
        case kindGroupList:
        case kindStaffList:
            return false;
        default:
            break;
        }
    }
    return true;
}

std::vector<std::u32string> RadioChoices(const char32_t* label) {
    if (!label) return {};
    std::u32string_view s(label);
    // Searching from the end lets the label's own wording contain an earlier '['.
    const size_t open = s.rfind(U'[');
    if (open == s.npos || s.empty() || s.back() != U']') return {};
    // Starting with one empty choice makes "[a,b]" give two and "[]" give one empty choice. Spaces
    // after commas are kept.
    std::vector<std::u32string> choices(1);
    for (size_t i = open + 1; i + 1 < s.size(); ++i)
        if (s[i] == U',')
            choices.emplace_back();
        else
            choices.back() += s[i];
    return choices;
}

int RadioChoiceCount(const char32_t* label) {
    return int(RadioChoices(label).size());
}

int ShownRadioChoice(const ddef& item, int value) {
    // Counts the English label's choices whatever the interface language. With three choices,
    // value 5 shows as 2.
    const int n = RadioChoiceCount(item.label[0]);
    if (n == 0 || value < 0) return 0;
    return value >= n ? n - 1 : value;
}
