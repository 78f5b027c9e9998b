// Part specifications read into parts and assignments, synonyms and options.
#include "partspecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "people/alerts.h"
#include "scriptedalerts.h"

namespace {

// Serves both as a table row and as what Parse returns, so the two can be compared field by field.
// A refused text has no meaningful kind, so its kind is left out of the comparison.
struct NumCase {
    const char* text;
    bool ok;
    std::vector<int> numbers;
    int kind;
};

// Parses one text with the default synonyms; a lone "I" is part 1.
NumCase Parse(TPartSpecs& specs, const char* text, bool enclosed = false) {
    int numbers[kMaxPartNumbers] = {};
    int count = -1, kind = -1;
    // Braced initializers run from left to right, so the last field reads kind after the call has
    // set it. The call must also set count when it refuses a text: the -1 it starts with would
    // give assign an end before its beginning.
    NumCase got{text, specs.InterpretInstNum(AnsiString(text), numbers, count, enclosed, kind), {}, kind};
    got.numbers.assign(numbers, numbers + count);
    return got;
}

TEST(InterpretInstNum, TextsGivePartsAndKinds) {
    // The kinds seen here are 0 for ordinals, 1 for digits with a period, 2 for synonym letters
    // and 3 for Roman numerals; mixing two, as in "1.II", is refused. A character before "TH"
    // counts by its distance from '0': 'X' is 88 - 48 = 40 and still a part, 'Y' gives 41 and '/'
    // gives -1. The last text names fourteen numbers, of which the first twelve are kept.
    const NumCase cases[] = {
        {"1.", true, {1}, 1},
        {"9.", true, {9}, 1},
        {"9TH", true, {9}, 0},
        {"IX", true, {9}, 3},
        {"IV.", true, {4}, 3},
        {"1ST", true, {1}, 0},
        {"3RD", true, {3}, 0},
        {"0.", false, {}, 0},
        {"0TH", false, {}, 0},
        // Only characters giving a part number 1..40 count before "TH".
        {"/TH", false, {}, 0},
        {"XTH", true, {40}, 0},
        {"YTH", false, {}, 0},
        {"S.", true, {1}, 2},
        {"B.", true, {4}, 2},
        {"X.", false, {}, 0},
        {"V.", true, {5}, 3},
        {"1.2.", true, {1, 2}, 1},
        {"1.II", false, {}, 0},
        {"II.III.", true, {2, 3}, 3},
        {"1.,2.", true, {1, 2}, 1},
        {"1.-2./3.", true, {1, 2, 3}, 1},
        {"1ST&2ND", true, {1, 2}, 0},
        {"S.A.T.", true, {1, 2, 3}, 2},
        {"1.SOLO", true, {1}, 1},
        {"1.,", false, {}, 0},
        {",1.", false, {}, 0},
        {"", false, {}, 0},
        {"(1.)", false, {}, 0},
        {"ABC", false, {}, 0},
        {"1.,2.,3.,4.,5.,6.,7.,8.,9.,1.,2.,3.,4.,5.", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}, 1},
    };
    TPartSpecs specs;
    specs.askLoneI = [] { return true; };
    for (const NumCase& c : cases) {
        NumCase got = Parse(specs, c.text);
        EXPECT_EQ(got.ok, c.ok) << c.text;
        EXPECT_EQ(got.numbers, c.numbers) << c.text;
        if (c.ok) {
            EXPECT_EQ(got.kind, c.kind) << c.text;
        }
    }
}

TEST(InterpretInstNum, SynonymsCountUpToPartForty) {
    TPartSpecs specs;
    // 60 letters: part 40 is 'Q', the letters after it name no part.
    specs.synonyms = AnsiString((std::string(39, 'z') + "q" + std::string(20, 'r')).c_str());
    EXPECT_EQ(Parse(specs, "Z.").numbers, std::vector<int>{1});
    EXPECT_EQ(Parse(specs, "Q.").numbers, std::vector<int>{40});
    EXPECT_EQ(Parse(specs, "q.").numbers, std::vector<int>{40});
    EXPECT_FALSE(Parse(specs, "R.").ok);
    EXPECT_EQ(Parse(specs, "1.").kind, 1); // digits before synonyms
    specs.synonyms = AnsiString("");
    EXPECT_FALSE(Parse(specs, "S.").ok);
}

TEST(InterpretInstNum, LoneCapitalIIsAskedOncePerJob) {
    ScriptedAlerts alerts;
    // One answer is scripted for two unboxed readings of "I". The single alert at the end shows
    // that the TPartSpecs object keeps the answer, while "II" is read as part 2 without asking.
    alerts.Next(host::alerts::No);
    TPartSpecs specs;
    EXPECT_FALSE(Parse(specs, "I", true).ok); // boxed: never part 1, no question
    EXPECT_TRUE(alerts.Transcript().empty());
    EXPECT_FALSE(Parse(specs, "I").ok);
    EXPECT_FALSE(Parse(specs, "I").ok);
    EXPECT_EQ(Parse(specs, "II").numbers, std::vector<int>{2});
    EXPECT_EQ(alerts.Transcript().size(), 1u);

    TPartSpecs yes;
    yes.askLoneI = [] { return true; };
    EXPECT_EQ(Parse(yes, "I").numbers, std::vector<int>{1});
}

// The result and the entries are separate expectations: a text can append an entry and still not
// count as a specification.
struct PACase {
    const char* text;
    bool ok;
    std::vector<std::pair<int, int>> entries; // part, mode
};

TEST(MakePA, TextsGiveAssignments) {
    // Part 0 stands for an entry without a number. The modes are 0 for a plain number, 1 for solo,
    // 2 for a2 and 255 for tutti. Square brackets around a text are accepted, round ones are not.
    const PACase cases[] = {
        {"1.", true, {{1, 0}}},      {"[1.]", true, {{1, 0}}},
        {"[A2]", true, {{0, 2}}},    {"A2", true, {{0, 2}}},
        {"A0", false, {}},           {"(1.)", false, {}},
        {"1. SOLO", true, {{1, 0}}}, {"1. 2.", true, {{1, 0}, {2, 0}}},
        {"SOLO", false, {{0, 1}}}, // option 10 is off: appended, yet no specification
        {"SOLA", false, {{0, 1}}},   {"TUTTI", false, {{0, 255}}},
        {"1.II", false, {}},
    };
    TPartSpecs specs;
    for (const PACase& c : cases) {
        std::vector<TPartAss> list;
        AnsiString text(c.text);
        EXPECT_EQ(specs.MakePA(text, list, 7, 0, false), c.ok) << c.text;
        std::vector<std::pair<int, int>> got;
        for (const TPartAss& pa : list) {
            got.emplace_back(pa.part, pa.mode);
            EXPECT_EQ(pa.position, 7) << c.text;
        }
        EXPECT_EQ(got, c.entries) << c.text;
    }
}

TEST(MakePA, OptionsDecideWhetherModesCount) {
    // Options are numbered from 1 and stored from index 0, so job[9] is option 10 and more[11] is
    // item 12, which supplies the synonyms.
    TData job[kOptionValues], more[kOptionValues];
    job[9].val = 1; // solo/tutti, not a2
    more[11].str = "SATB";
    TPartSpecs specs(job, more);
    EXPECT_EQ(specs.synonyms, AnsiString("SATB"));
    std::vector<TPartAss> list;
    AnsiString solo("SOLO"), a2("A2");
    EXPECT_TRUE(specs.MakePA(solo, list, 0, 0, false));
    EXPECT_FALSE(specs.MakePA(a2, list, 0, 0, false));
    // The list is not cleared between the two calls, so a size of 2 shows that "A2" was appended
    // although MakePA returned false for it.
    EXPECT_EQ(list.size(), 2u);
}

// A new entry goes behind those with an equal or greater height. Step by step the list becomes 1,
// then 2 1, then 2 1 3, then 2 1 3 4, and part 5 at height 30 goes in behind part 2, giving 2 5 1
// 3 4.
TEST(AddPA, KeepsTopFirstAndArrivalOrder) {
    std::vector<TPartAss> list;
    for (auto [part, y] : {std::pair{1, 10}, {2, 30}, {3, 10}, {4, -5}, {5, 30}})
        AddPA({part, 0, y}, list);
    std::vector<int> parts;
    for (const TPartAss& pa : list)
        parts.push_back(pa.part);
    EXPECT_EQ(parts, (std::vector<int>{2, 5, 1, 3, 4}));
}

} // namespace

namespace {

// A grid of steps at the given positions, each with that many note rows (0: one rest row).
TNInfo Grid(std::initializer_list<std::pair<int, int>> steps) {
    TNInfo grid;
    for (auto [edu, notes] : steps) {
        TStepDesc& s = grid.step[grid.steps++];
        s.edu = edu;
        s.rows = static_cast<uint8_t>(std::max(notes, 1));
        s.noteRows = static_cast<uint8_t>(notes);
        s.allRests = notes == 0;
    }
    // The step after the last one carries the end mark, so the grid needs room for one step more
    // than it is given.
    grid.step[grid.steps].rows = NINFO_END;
    return grid;
}

// Each row packs part and mode into one value. The count n is not checked against the rows of the
// step, which lets a test look at rows beyond those the step was built with.
std::vector<std::pair<int, int>> Rows(const TStepDesc& step, int n) {
    std::vector<std::pair<int, int>> rows;
    for (int r = 0; r < n; r++)
        rows.emplace_back(RowPart(step.row[r]), RowMode(step.row[r]));
    return rows;
}

TEST(AssignSteps, TextsGivePartsAndModesToRows) {
    struct Case {
        const char* name;
        std::vector<TSpecText> texts;
        std::vector<std::pair<int, int>> rows; // rows 0 and 1 of step 0: part, mode
        int highest, lowest;
    };
    // A greater height means a higher row: "1." at 20 takes row 0 and "2." at 10 takes row 1. A
    // mode without numbers is stored in row 0 alone. When two notes get fewer than two numbers,
    // and no a2 stands by itself, nothing is written and both the highest and the lowest part are
    // 0.
    const Case cases[] = {
        {"two numbers over a two-note step", {{0, "2.", 10}, {0, "1.", 20}}, {{1, 0}, {2, 0}}, 2, 1},
        {"a2 alone", {{0, "A2", 10}}, {{0, 2}, {0, 0}}, 0, 0},
        {"a lone number with SOLO", {{0, "1.SOLO", 10}}, {{0, 0}, {0, 0}}, 0, 0},
        {"a2 and one number merge: too few for two notes",
         {{0, "1.", 5}, {0, "A2", 10}},
         {{0, 0}, {0, 0}},
         0,
         0},
        {"two numbers in one text", {{0, "1.2.", 10}}, {{1, 0}, {2, 0}}, 2, 1},
        {"a text outside the window", {{700, "1.", 10}, {700, "2.", 10}}, {{0, 0}, {0, 0}}, 0, 0},
    };
    TPartSpecs specs;
    for (const Case& c : cases) {
        TNInfo grid = Grid({{0, 2}, {512, 2}});
        // Starting at -1 shows that the call sets lowest even when no part is found, where 0 is
        // expected.
        int lowest = -1;
        EXPECT_EQ(specs.AssignSteps(grid, c.texts, {}, 0, 1024, 0, 1024, lowest), c.highest) << c.name;
        EXPECT_EQ(lowest, c.lowest) << c.name;
        EXPECT_EQ(Rows(grid.step[0], 2), c.rows) << c.name;
    }
}

TEST(AssignSteps, OneNoteTakesALoneNumberAsSoloOrItsMergedMode) {
    TPartSpecs specs;
    TNInfo grid = Grid({{0, 1}, {512, 1}});
    int lowest = 0;
    // With a single note one number is enough. "1.SOLO" gives part 1 in mode 1, while "3." and
    // "A2" at the same position merge into part 3 in mode 2. The highest part returned is 3 and
    // the lowest is 1.
    EXPECT_EQ(specs.AssignSteps(grid, {{0, "1.SOLO", 10}, {512, "3.", 5}, {512, "A2", 10}}, {}, 0, 1024, 0,
                                1024, lowest),
              3);
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(Rows(grid.step[0], 1), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Rows(grid.step[1], 1), (std::vector<std::pair<int, int>>{{3, 2}}));
}

TEST(AssignSteps, LeadingRestsPassTheirTextsToStepZero) {
    TPartSpecs specs;
    TNInfo grid = Grid({{0, 0}, {256, 2}, {512, 2}});
    int lowest = 0;
    specs.AssignSteps(grid, {{256, "1.", 20}, {256, "2.", 10}, {512, "A2", 10}}, {}, 0, 1024, 0, 1024,
                      lowest);
    // Step 0 was built with one rest row, yet both rows receive the parts of the chord at 256.
    // Step 1 itself stays at 0, since its texts were handed on, and the later "A2" stays at its
    // own step.
    EXPECT_EQ(Rows(grid.step[0], 2), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_EQ(Rows(grid.step[1], 2), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
    EXPECT_EQ(Rows(grid.step[2], 1), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST(AssignSteps, GroupNamesCountForEveryStepAndRowsStopAtTwelve) {
    TPartSpecs specs;
    TNInfo grid = Grid({{0, 12}, {512, 1}});
    int lowest = 0;
    // The group name at height 30 comes first, then the twelve numbers, then "4.", which makes
    // fourteen entries for twelve rows. Row 0 is part 2, rows 1 to 9 are parts 1 to 9, and rows 10
    // and 11 are parts 1 and 2; the rest is dropped. The second step has no text of its own, so
    // the group name alone gives its one note part 2 as a solo.
    std::vector<TSpecText> texts = {{0, "1.,2.,3.,4.,5.,6.,7.,8.,9.,1.,2.,3.", 10}, {0, "4.", 5}};
    EXPECT_EQ(specs.AssignSteps(grid, texts, {{0, "II", 30}}, 0, 1024, 0, 1024, lowest), 9);
    EXPECT_EQ(RowPart(grid.step[0].row[0]), 2); // the group name stands highest
    EXPECT_EQ(RowPart(grid.step[0].row[11]), 2);
    EXPECT_EQ(Rows(grid.step[1], 1), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(AssignSteps, OnlyStepsInsideTheRangeAreWritten) {
    TPartSpecs specs;
    TNInfo grid = Grid({{0, 1}, {512, 1}});
    int lowest = 0;
    // The range to write begins at 512 while the texts may come from 0 to 1024. The "1." at 0 is
    // therefore in reach, but step 0 must keep its empty row.
    EXPECT_EQ(specs.AssignSteps(grid, {{0, "1.", 10}, {512, "2.", 10}}, {}, 512, 1024, 0, 1024, lowest), 2);
    EXPECT_EQ(RowPart(grid.step[0].row[0]), 0);
    EXPECT_EQ(RowPart(grid.step[1].row[0]), 2);
    // Leading rests of a later range hand their texts to that range's first step only.
    TNInfo rests = Grid({{0, 1}, {256, 0}, {512, 1}});
    specs.AssignSteps(rests, {{512, "2.", 10}}, {}, 256, 1024, 0, 1024, lowest);
    EXPECT_EQ(RowPart(rests.step[0].row[0]), 0);
    EXPECT_EQ(RowPart(rests.step[1].row[0]), 2);
}

} // namespace
