// The option table `Dialog`: invariants every row must keep, and exact entries of a few tools.
#include "ddef.h"
#include "textencoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Our own reading of a dependency code's two parts, written from the code's definition.
int fdep2(int d) {
    if (std::abs(d) < 50) return 0;
    return d > 0 ? (d + 49) / 100 : (d - 49) / 100;
}
int fdep1(int d) {
    return d - 100 * fdep2(d);
}

// The signed item numbers an absolute code names (+n: item n on, -n: item n off).
std::set<int> conditions(int d) {
    int pair = d > 0 ? d - 1000 : d + 1000;
    std::set<int> out;
    for (int part : {fdep1(pair), fdep2(pair)})
        if (part != 0) out.insert(part);
    return out;
}

std::string utf8(const char32_t* s) {
    return Utf8FromUtf32(s);
}

std::string where(int tool, int k) {
    return "tool " + std::to_string(tool) + " item " + std::to_string(k);
}

bool exists(int tool, int k) {
    return k >= 1 && k <= DialogItems && Dialog[tool][k - 1].label[0] != nullptr;
}

bool isRadio(const ddef& d) {
    return !d.isText && (d.min == kindRadio || d.min == kindRadio2);
}

bool isList(const ddef& d) {
    return !d.isText && (d.min == kindStaffList || d.min == kindGroupList || d.min == kindMeasureList ||
                         d.min == kindExpressionList || d.min == kindFontList);
}

bool isKindCode(int32_t min) {
    return min == kindFileList || min == kindRadio || min == kindRadio2;
}

bool opensTab(const char32_t* label) {
    std::u32string_view s(label);
    return s.size() > 1 && s[0] == U'/' && s.find(U'/', 1) != std::u32string_view::npos;
}

// The choices of a radio label: the comma-separated list between the last "[" and a final "]".
std::vector<std::u32string> choices(const char32_t* label) {
    std::u32string_view s(label);
    std::vector<std::u32string> out;
    auto open = s.rfind(U'[');
    if (s.empty() || s.back() != U']' || open == std::u32string_view::npos) return out;
    std::u32string_view list = s.substr(open + 1, s.size() - open - 2);
    size_t start = 0;
    for (;;) {
        auto comma = list.find(U',', start);
        out.emplace_back(list.substr(start, comma - start));
        if (comma == std::u32string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// The one dependency on a number field: a number counts as off, so the item is always enabled.
bool isNumberDependency(int tool, int k) {
    return tool == 15 && k == 25;
}

// The one radio item whose default names a third choice while its label lists two.
bool isThirdChoiceDefault(int tool, int k) {
    return tool == 60 && k == 4;
}

TEST(DialogTable, ItemsFormOneRunFromItemOneInBothLanguages) {
    for (int tool = 0; tool < DialogTools; ++tool) {
        bool ended = false;
        for (int k = 1; k <= DialogItems; ++k) {
            const ddef& d = Dialog[tool][k - 1];
            EXPECT_EQ(d.label[0] == nullptr, d.label[1] == nullptr) << where(tool, k);
            if (d.label[0] == nullptr)
                ended = true;
            else
                EXPECT_FALSE(ended) << where(tool, k) << " follows a missing item";
        }
    }
}

TEST(DialogTable, NumbersAndChecksHoldTheirDefaultsInRange) {
    for (int tool = 0; tool < DialogTools; ++tool)
        for (int k = 1; exists(tool, k); ++k) {
            const ddef& d = Dialog[tool][k - 1];
            if (d.isCheck) {
                EXPECT_FALSE(d.isText) << where(tool, k);
                EXPECT_EQ(d.min, 0) << where(tool, k);
                EXPECT_EQ(d.max, 1) << where(tool, k);
            }
            if (d.isText || isList(d) || isKindCode(d.min)) continue;
            EXPECT_LE(d.min, d.max) << where(tool, k);
            for (int v : {0, 1}) {
                EXPECT_GE(d.def[v], d.min) << where(tool, k) << " variant " << v + 1;
                EXPECT_LE(d.def[v], d.max) << where(tool, k) << " variant " << v + 1;
            }
        }
}

TEST(DialogTable, DependenciesNameExistingCheckBoxesOrRadios) {
    for (int tool = 0; tool < DialogTools; ++tool)
        for (int k = 1; exists(tool, k); ++k) {
            int d = Dialog[tool][k - 1].dep;
            if (d == 0) continue;
            ASSERT_GE(std::abs(d), 901) << where(tool, k) << " dependency is not absolute: " << d;
            std::set<int> named = conditions(d);
            EXPECT_FALSE(named.empty()) << where(tool, k);
            for (int c : named) {
                int item = std::abs(c);
                ASSERT_TRUE(exists(tool, item)) << where(tool, k) << " names missing item " << item;
                EXPECT_NE(item, k) << where(tool, k) << " depends on itself";
                const ddef& other = Dialog[tool][item - 1];
                if (isNumberDependency(tool, k)) continue;
                EXPECT_TRUE(other.isCheck || isRadio(other)) << where(tool, k) << " names item " << item;
            }
        }
}

TEST(DialogTable, RadioLabelsListTheirChoicesInBothLanguages) {
    for (int tool = 0; tool < DialogTools; ++tool)
        for (int k = 1; exists(tool, k); ++k) {
            const ddef& d = Dialog[tool][k - 1];
            if (!isRadio(d)) continue;
            auto en = choices(d.label[0]);
            auto de = choices(d.label[1]);
            ASSERT_GE(en.size(), 2u) << where(tool, k) << ": " << utf8(d.label[0]);
            EXPECT_EQ(en.size(), de.size()) << where(tool, k) << ": " << utf8(d.label[1]);
            int count = int(en.size());
            EXPECT_EQ(d.def[0], d.def[1]) << where(tool, k);
            if (isThirdChoiceDefault(tool, k)) {
                EXPECT_EQ(d.def[0], count) << where(tool, k);
                EXPECT_GE(d.max, d.def[0]) << where(tool, k) << ": a saved default must read back";
            } else {
                EXPECT_GE(d.def[0], 0) << where(tool, k);
                EXPECT_LT(d.def[0], count) << where(tool, k);
                EXPECT_EQ(d.max, count - 1) << where(tool, k);
            }
        }
}

TEST(DialogTable, TabSheetsAndListsAgreeAcrossLanguages) {
    for (int tool = 0; tool < DialogTools; ++tool) {
        int lists = 0;
        for (int k = 1; exists(tool, k); ++k) {
            const ddef& d = Dialog[tool][k - 1];
            EXPECT_EQ(opensTab(d.label[0]), opensTab(d.label[1]))
                << where(tool, k) << ": " << utf8(d.label[1]);
            if (isList(d)) {
                ++lists;
                EXPECT_EQ(k, 1) << where(tool, k) << ": the list item comes first";
            }
            if (d.isText) {
                EXPECT_TRUE(d.defText == nullptr || *d.defText != 0) << where(tool, k);
            }
        }
        EXPECT_LE(lists, 1) << "tool " << tool;
    }
}

struct LabelCase {
    int tool, item, language;
    const char32_t* label;
};

TEST(DialogTable, LabelsAreTheSystemsOwnTexts) {
    const LabelCase cases[] = {
        {0, 1, 0,
         U"This plug-in converts grace notes preceding a note into trill notes following the main note.\nA "
         U"hidden "
         U"rest and the trill note itself will be placed in voice 2.\nDuration of grace notes to be modified "
         U"(4=quarter)"},
        {4, 2, 0, U"Add after:[beginning,selection,end]"},
        {4, 2, 1, U"Wo:[Anfang,Auswahl,Ende]"},
        {7, 3, 0, U"Subtract from inital white-space"},
        {21, 1, 1, U"/Allgemeines/Bei Bedarf automatisch das Layout erneuern?"},
        {21, 2, 1, U"Dynamik-Ausrichtungs-Tasten verschieben um"},
        {21, 3, 1, U"Taktausrichtungs-Hotkey-Schrittweite"},
        {21, 4, 1, U"Hotkeys fügen Platz hinzu (statt Ausrichtung zu weiten)"},
        {21, 5, 1, U"Optionstaste überspringt Dialogfenster"},
        {21, 6, 1, U"Tastaturkürzel aktivieren?"},
        {21, 7, 1, U"/Oberfläche/Alle Mitteilungen und Fragen anzeigen?"},
        {21, 8, 1, U"Hohe Auswahllisten"},
        {29, 6, 0,
         U"Align[to nearest element,to farthest element,to average distance,set to value on the right]"},
        {27, 3, 1, U"Artikulationen usw. ggf. von 1. Ebene übernehmen:"},
        {35, 3, 1, U"Zweitebenen übernehmen Artikulationen etc. von der 1. Ebene:"},
        {40, 5, 0, U""},
        {70, 2, 1, U"Nur Textschriftarten?"},
        {70, 3, 1, U"Sortiert anzeigen?"},
        {70, 4, 1, U"Musikschriftarten zuerst?"},
        {70, 5, 1, U"Folgender Taste zuweisen:"},
        {78, 4, 1, U"Maximalumfang"},
        {81, 12, 0, U"Minimimize simultaneous intervals per staff"},
        {88, 3, 0, U"to verse:"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(exists(c.tool, c.item)) << where(c.tool, c.item);
        EXPECT_EQ(std::u32string_view(Dialog[c.tool][c.item - 1].label[c.language]),
                  std::u32string_view(c.label))
            << where(c.tool, c.item) << " language " << c.language;
    }
}

TEST(DialogTable, ToolsWithoutItemsHaveNone) {
    for (int tool : {11, 12, 22, 25, 31, 33, 42, 48, 51, 53, 61, 71, 80, 83, 89})
        EXPECT_FALSE(exists(tool, 1)) << "tool " << tool;
    // The fullest rows end exactly at their last listed item.
    EXPECT_TRUE(exists(15, 30));
    EXPECT_TRUE(exists(87, 29));
    EXPECT_FALSE(exists(87, 30));
    EXPECT_TRUE(exists(17, 27));
    EXPECT_FALSE(exists(17, 28));
}

struct DepCase {
    int tool, item;
    std::set<int> conditions;
};

// Mixed signs and two conditions are where a packed code goes wrong.
TEST(DialogTable, DependenciesDecodeToTheListedConditions) {
    const DepCase cases[] = {
        {0, 3, {-2}},       {1, 9, {8}},   {8, 4, {1, 3}},     {23, 5, {-7}},    {49, 9, {7, -8}},
        {56, 13, {5, -9}},  {60, 1, {-4}}, {62, 29, {25, 21}}, {67, 5, {1, -3}}, {75, 6, {-5, 3}},
        {75, 15, {10, 14}}, {87, 27, {6}}, {15, 28, {-27}},    {2, 1, {}},
    };
    for (const auto& c : cases) {
        int d = Dialog[c.tool][c.item - 1].dep;
        EXPECT_EQ(d == 0 ? std::set<int>{} : conditions(d), c.conditions)
            << where(c.tool, c.item) << " code " << d;
    }
}

struct KindCase {
    int tool, item;
    int32_t min, max, def1, def2, editKind;
    bool isText;
    const char32_t* defText;
};

TEST(DialogTable, KindsRangesAndDefaults) {
    const KindCase cases[] = {
        {4, 1, -1000, 1000, 50, 50, editEVPU, false, nullptr},
        {4, 2, kindRadio2, 2, 2, 2, editOrdinary, false, nullptr},
        {29, 6, kindRadio, 3, 2, 2, editOrdinary, false, nullptr},
        {5, 1, 0, 99, 17, 0, editOrdinary, false, nullptr},
        {10, 3, 1, 100, 16, 18, editOrdinary, false, nullptr},
        {10, 6, -500, 500, -25, -23, editEVPU, false, nullptr},
        {10, 2, 0, 0, 0, 0, editOrdinary, true, U"Times"},
        {14, 1, kindStaffList, 0, 0, 0, editOrdinary, false, nullptr},
        {27, 1, kindGroupList, 0, 0, 0, editOrdinary, false, nullptr},
        {50, 4, kindFileList, 0, 0, 0, editOrdinary, false, nullptr},
        {29, 18, 1, 10000, 4, 4, editShortText, false, nullptr},
        {59, 12, 0, 0, 0, 0, editFileBrowse, true, U"*.mid;*.midi"},
        // The characters the hyphen passes insert: the option space and the en dash themselves.
        {62, 13, kindShortText, 0, 0, 0, editShortText, true, U"\u00A0"},
        {62, 18, kindShortText, 0, 0, 0, editShortText, true, U"\u2013"},
        {85, 9, kindPitchName, 0, 0, 0, editPitchName, true, U"A3"},
        {24, 9, kindShortText, 0, 0, 0, editShortText, true, nullptr},
        {49, 9, 1, 2000000000, 123456, 123456, editOrdinary, false, nullptr},
    };
    for (const auto& c : cases) {
        const ddef& d = Dialog[c.tool][c.item - 1];
        SCOPED_TRACE(where(c.tool, c.item));
        EXPECT_EQ(d.min, c.min);
        EXPECT_EQ(d.max, c.max);
        EXPECT_EQ(d.def[0], c.def1);
        EXPECT_EQ(d.def[1], c.def2);
        EXPECT_EQ(d.editKind, c.editKind);
        EXPECT_EQ(d.isText, c.isText);
        EXPECT_EQ(d.defText == nullptr, c.defText == nullptr);
        if (d.defText && c.defText) {
            EXPECT_EQ(std::u32string_view(d.defText), std::u32string_view(c.defText));
        }
    }
}

// The conversion lists pair characters position by position, so both must be whole.
TEST(DialogTable, CharacterConversionListsAreFull) {
    std::u32string_view from(Dialog[30][0].defText), to(Dialog[30][1].defText);
    EXPECT_EQ(from.size(), 102u);
    EXPECT_EQ(to.size(), 102u);
    EXPECT_EQ(from.front(), U'\u00DC');
    EXPECT_EQ(from.back(), U'\u00B8');
    EXPECT_EQ(to.front(), U'\u2020');
    EXPECT_EQ(to[7], char32_t(0x81));
    EXPECT_EQ(to.back(), U'\u00FC');
}

} // namespace
