// Sort keys of text-expression definitions and the engraver's order they give.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exprsort.h"

namespace {

// Font numbers of the tests' documents.
enum : int { kMusic = 0, kTimes = 1, kEngraver = 2, kArial = 4 };

// Sorts text-expression definitions by text, font, size, category or number, and checks the
// resulting order and the renumbering. A test makes records with Rec, sets options on a Sorter and
// calls Order, which passes the records to Sort and returns their texts in the new order. Fonts
// gives the sorter its font names, and an unknown number gets an empty name. The last test first
// checks the comparison by itself on prepared records, and only then calls Sort.
AnsiString Fonts(int font) {
    switch (font) {
    case kMusic:
        return "Maestro";
    case kTimes:
        return "Times";
    case kEngraver:
        return "Engraver Font Set";
    case kArial:
        return "Arial";
    default:
        return "";
    }
}

TExprSortRec Rec(int number, const char* text, int font = kTimes, int size = 12, int effects = 0) {
    TExprSortRec r;
    r.number = int16_t(number);
    r.text = text;
    // The low byte is the font number and the high byte the size: Times at 12 is 1 + 256 * 12 =
    // 3073.
    r.fontWord = uint16_t(font + 256 * size);
    r.effects = int16_t(effects);
    return r;
}

struct Sorter : TExprSorter {
    Sorter() {
        fontName = Fonts;
        tables.Load("", Fonts);
    }
    std::vector<std::string> Order(std::vector<TExprSortRec> input, bool noSort = false) {
        records = std::move(input);
        Sort(noSort);
        std::vector<std::string> out;
        // count, not records.size(), is the number of sorted records: the vector can grow to make
        // room for the number map.
        for (int i = 0; i < count; ++i)
            out.push_back(records[size_t(i)].text.std_str());
        return out;
    }
};

using Order = std::vector<std::string>;

TEST(ExprSort, TextOrder) {
    Sorter s;
    // Numbers compare by value, so 9 comes before 10, and (cresc.) sorts under c because its
    // opening parenthesis does not count.
    EXPECT_EQ(s.Order({Rec(1, "10"), Rec(2, "9"), Rec(3, "B"), Rec(4, "a"), Rec(5, "(cresc.)")}),
              (Order{"9", "10", "a", "B", "(cresc.)"}));
    s.options.caseSensitive = true;
    EXPECT_EQ(s.Order({Rec(1, "b"), Rec(2, "B"), Rec(3, "a")}), (Order{"B", "a", "b"}));
}

TEST(ExprSort, SortTexts) {
    Sorter s;
    struct Case {
        const char* text;
        int font;
        std::string sortText;
        bool music;
    } const cases[] = {
        {"(dolce)", kTimes, "dolce)", false}, // the opening parenthesis goes, the closing stays
        {"\"rit.\"", kTimes, "rit.\"", false}, {"[3]", kTimes, "3]", false},
        {"(...)", kTimes, "(...)", false}, // only punctuation: kept whole
        {"pp", kEngraver, "", true},       // music fonts: each character becomes its rank
        {"mf", kEngraver, "", true},
    };
    s.tables.Load("", Fonts);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TExprSortRec r = Rec(1, c.text, c.font);
        s.records = {r};
        s.PrepareSortRec(s.records[0], 0);
        EXPECT_EQ(s.records[0].musicFont, c.music);
        if (c.music) {
            // The expected key is built from the sorter's own rank table, so the test fixes the
            // rule of one rank per character and not the ranks themselves. The unsigned char cast
            // keeps a character above 0x7F from becoming a negative index where char is signed.
            const TSortTables* t = s.tables.Find("Engraver Font Set");
            std::string expect;
            for (const char ch : std::string(c.text))
                expect += char(t->ranks[static_cast<unsigned char>(ch)]);
            EXPECT_EQ(s.records[0].sortText.std_str(), expect);
        } else {
            EXPECT_EQ(s.records[0].sortText.std_str(), c.sortText);
        }
    }
}

TEST(ExprSort, DynamicsInEngraversOrderAndMusicFirstOrLast) {
    Sorter s;
    // Engraver Font Set glyphs: 0xB9 pp, 'p', 'P' mp, 'F' mf, 'f'.
    const std::vector<TExprSortRec> input = {Rec(1, "f", kEngraver), Rec(2, "P", kEngraver),
                                             Rec(3, "Allegro"),      Rec(4, "\xB9", kEngraver),
                                             Rec(5, "p", kEngraver), Rec(6, "F", kEngraver)};
    EXPECT_EQ(s.Order(input), (Order{"\xB9", "p", "P", "F", "f", "Allegro"}));
    s.options.musicFirst = false;
    EXPECT_EQ(s.Order(input), (Order{"Allegro", "\xB9", "p", "P", "F", "f"}));
    // Without sorting music, music expressions keep their numbering.
    s.options.musicFirst = true;
    s.options.sortMusic = false;
    // Music still comes first as a block; inside it the numbers 1, 2, 4, 5, 6 give f, P, 0xB9, p,
    // F.
    EXPECT_EQ(s.Order(input), (Order{"f", "P", "\xB9", "p", "F", "Allegro"}));
}

TEST(ExprSort, Grouping) {
    Sorter s;
    const std::vector<TExprSortRec> input = {Rec(1, "b", kArial, 12), Rec(2, "a", kTimes, 14),
                                             Rec(3, "c", kTimes, 10, 2), Rec(4, "d", kArial, 10)};
    EXPECT_EQ(s.Order(input), (Order{"a", "b", "c", "d"}));
    s.options.groupByFamily = true;
    // Families go by name, not by number: Arial (4) comes before Times (1).
    EXPECT_EQ(s.Order(input), (Order{"b", "d", "a", "c"}));
    s.options.groupByFamily = false;
    s.options.groupBySize = true;
    EXPECT_EQ(s.Order(input), (Order{"c", "d", "b", "a"}));
    s.options.groupByFamily = true; // family (3) after size (2)
    EXPECT_EQ(s.Order(input), (Order{"d", "c", "b", "a"}));
    // Size now ranks behind family: the Arial texts come first, 10 before 12, then the Times ones,
    // 10 before 14.
    s.options.sizePriority = 4;
    EXPECT_EQ(s.Order(input), (Order{"d", "b", "c", "a"}));
    s.options = TSortOptions();
    s.options.numberOrder = true;
    EXPECT_EQ(s.Order({Rec(12, "a"), Rec(3, "z"), Rec(100, "m")}), (Order{"z", "a", "m"}));
}

TEST(ExprSort, EmptyExpressionsStickToTheirNeighbour) {
    Sorter s;
    const std::vector<TExprSortRec> input = {Rec(1, "zeta"), Rec(2, ""), Rec(3, "alpha"),
                                             Rec(4, "tiny", kTimes, 1)};
    // The empty record 2 follows zeta, number 1, to wherever that lands; with the option off it
    // sorts ahead of the rest. The text at size 1 is not treated as empty and keeps its
    // alphabetical place.
    EXPECT_EQ(s.Order(input), (Order{"alpha", "tiny", "zeta", ""}));
    s.options.emptySticksToNeighbour = false;
    EXPECT_EQ(s.Order(input), (Order{"", "alpha", "tiny", "zeta"}));
}

TEST(ExprSort, CategoriesOrderTheGroupsMusicFontsFirstOrLastMake) {
    Sorter s;
    std::vector<TExprSortRec> input = {Rec(1, "z"), Rec(2, "m"), Rec(3, "a")};
    input[0].has2004 = true;
    // Only the low part of the word is the category: 0x0103 reads as 3. Taken whole it would be
    // 259, and z would sort after a, which is in category 5.
    input[0].categoryWord = 0x0101 | 2; // category 3
    input[2].has2004 = true;
    input[2].categoryWord = 0x0005; // category 5
    // The uncategorised one first, then by category number: no cycle.
    EXPECT_EQ(s.Order(input), (Order{"m", "z", "a"}));
    // Music fonts first or last decides before the categories, which order each group.
    input.push_back(Rec(4, "p", kMusic, 24));
    input.back().has2004 = true;
    input.back().categoryWord = 0x0001; // category 1
    input.push_back(Rec(5, "f", kMusic, 24));
    // f has no category and so precedes p in category 1, although p comes first by loudness.
    EXPECT_EQ(s.Order(input), (Order{"f", "p", "m", "z", "a"}));
    s.options.musicFirst = false;
    EXPECT_EQ(s.Order(input), (Order{"m", "z", "a", "f", "p"}));
}

TEST(ExprSort, RenumberingMap) {
    Sorter s;
    EXPECT_EQ(s.Order({Rec(1, "c"), Rec(2, "a"), Rec(3, "b")}), (Order{"a", "b", "c"}));
    // Slot p holds the new number of the definition numbered p + 1.
    EXPECT_EQ(s.records[0].newNumber, 3);
    EXPECT_EQ(s.records[1].newNumber, 1);
    EXPECT_EQ(s.records[2].newNumber, 2);
    EXPECT_TRUE(s.sorted);
    // An old number beyond the records grows the vector by blank records.
    s.Order({Rec(5, "b"), Rec(2, "a")});
    EXPECT_EQ(s.count, 2);
    ASSERT_EQ(s.records.size(), 5u);
    EXPECT_EQ(s.records[4].newNumber, 2);
    EXPECT_EQ(s.records[1].newNumber, 1);
    // noSort keeps the order and still maps.
    EXPECT_EQ(s.Order({Rec(1, "c"), Rec(2, "a")}, true), (Order{"c", "a"}));
    EXPECT_EQ(s.records[0].newNumber, 1);
}

// Any records: the comparison is a strict weak ordering, so sorting is well defined.
TEST(ExprSort, ComparisonIsAStrictWeakOrdering) {
    // The seed is fixed so that a failing round can be repeated.
    std::mt19937 random(17);
    const char* texts[] = {"9",  "10", "2a",  "a",  "B",  "b", "",   "0x",
                           "-3", " 7", "(p)", "mf", "pp", "Z", "+4", "007"};
    const int fonts[] = {kTimes, kArial, kEngraver, kMusic, 9};
    for (int round = 0; round < 6; ++round) {
        Sorter s;
        s.options.caseSensitive = round % 2;
        s.options.musicFirst = round % 3 != 0;
        s.options.groupBySize = round >= 3;
        s.options.categorize = round == 4;
        std::vector<TExprSortRec> input;
        for (int i = 0; i < 36; ++i) {
            TExprSortRec r = Rec(i + 1, texts[random() % 16], fonts[random() % 5], int(random() % 4) * 6,
                                 int(random() % 3));
            r.has2004 = random() % 2;
            r.categoryWord = uint16_t(random() % 6);
            r.description = random() % 2 ? "x" : "";
            input.push_back(r);
        }
        s.records = input;
        // LessThan and ExprCompare are given only two records, so the case option reaches them
        // through this global. Sort has not run yet, so the global and the keys are set up by
        // hand.
        CaseSensitive = s.options.caseSensitive;
        s.PrepareSortRecs();
        const auto& r = s.records;
        const size_t n = r.size();
        auto lt = [&](size_t a, size_t b) { return LessThan(&r[a], &r[b]); };
        // Equal here means that neither is less. A strict weak ordering needs this relation to be
        // transitive too, not only less-than.
        auto eq = [&](size_t a, size_t b) { return !lt(a, b) && !lt(b, a); };
        for (size_t a = 0; a < n; ++a) {
            ASSERT_FALSE(lt(a, a));
            EXPECT_EQ(ExprCompare(&r[a], nullptr), 1);
            EXPECT_EQ(ExprCompare(nullptr, &r[a]), -1);
            for (size_t b = 0; b < n; ++b) {
                ASSERT_EQ(ExprCompare(&r[a], &r[b]) < 0, ExprCompare(&r[b], &r[a]) > 0) << a << " " << b;
                for (size_t c = 0; c < n; ++c) {
                    ASSERT_FALSE(lt(a, b) && lt(b, c) && !lt(a, c)) << a << " " << b << " " << c;
                    ASSERT_FALSE(eq(a, b) && eq(b, c) && !eq(a, c)) << a << " " << b << " " << c;
                }
            }
        }
        s.records = input;
        s.Sort(false);
        // Comparing neighbours is enough: with the ordering shown to be transitive above, no later
        // record can belong before an earlier one.
        for (int i = 1; i < s.count; ++i)
            ASSERT_FALSE(LessThan(&s.records[size_t(i)], &s.records[size_t(i - 1)]));
    }
}

} // namespace
