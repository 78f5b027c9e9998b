// Reducing a step to one kept note: placeholders, emptied steps and moved accidentals.
#include "processparts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freshstore.h"
#include "fxrecords.h"
#include "scoretext/scoretext.h"

namespace {

// Four layers of entries in memory; each entry one note or a chord (levels lowest first).
struct Layers {
    std::vector<EXENTRY> entries[FRAME_LAYERS];
    EXTGF2005a frames[FRAME_LAYERS];
    EXTGF2005a* ptr[FRAME_LAYERS] = {};

    int Add(int layer, int edu, int actdur, std::vector<int> levels) {
        EXENTRY e;
        e.elldur = edu;
        e.actdur = actdur;
        e.duration = static_cast<int16_t>(actdur);
        e.flags = levels.empty() ? 0 : EF_NOTE;
        e.numNotes = static_cast<int16_t>(levels.size());
        for (size_t n = 0; n < levels.size(); n++) {
            e.notes[n].harmLev = static_cast<int16_t>(levels[n]);
            e.notes[n].noteID = static_cast<uint16_t>(n + 1);
        }
        entries[layer].push_back(e);
        return static_cast<int>(entries[layer].size()) - 1;
    }
    EXTGF2005a** Frames() {
        for (int l = 0; l < FRAME_LAYERS; l++) {
            frames[l].entries = entries[l].data();
            frames[l].count = static_cast<int16_t>(entries[l].size());
            ptr[l] = entries[l].empty() ? nullptr : &frames[l];
        }
        return ptr;
    }
};

// A step at edu with rows (layer, entry, note).
TStepDesc Step(int edu, std::initializer_list<std::tuple<int, int, int>> rows) {
    TStepDesc s;
    s.edu = edu;
    for (auto [layer, entry, note] : rows) {
        TStepRow& r = s.row[s.rows++];
        r.layer = static_cast<uint8_t>(layer);
        r.entry = entry;
        r.note = static_cast<uint8_t>(note);
    }
    s.noteRows = s.rows;
    return s;
}

TData Options[kOptionValues];

TEST(LeaveOnlyNote, AChordKeepsOnlyTheKeptNote) {
    Layers l;
    l.Add(0, 0, 1024, {-2, 0, 4});
    l.entries[0][0].notes[1].flags = NF_TIEDIR1 | NF_TIESTART;
    EXENTRY* kept = nullptr;
    EXNOTE* note =
        LeaveOnlyNote(l.Frames(), Step(0, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}), 2, Options, kept, false);
    const EXENTRY& e = l.entries[0][0];
    EXPECT_EQ(kept, &l.entries[0][0]);
    EXPECT_EQ(note, &l.entries[0][0].notes[0]);
    EXPECT_EQ(e.numNotes, 1);
    EXPECT_EQ(e.notes[0].harmLev, 0);
    EXPECT_EQ(+e.notes[0].flags, NF_TIESTART); // tie directions are reset
    EXPECT_EQ(e.notes[1].harmLev, 0);
    EXPECT_EQ(e.notes[1].noteID, 0);
}

TEST(LeaveOnlyNote, OtherEntriesStartingThereBecomePlaceholders) {
    struct Case {
        const char* name;
        int otherEdu; // the row-1 entry's position; the step is at 512
        bool emptied;
    };
    const Case cases[] = {{"same position", 512, true},
                          {"8 EDU off", 504, true},
                          {"9 EDU off", 503, false},
                          {"started earlier, still sounds", 0, false}};
    for (const Case& c : cases) {
        Layers l;
        l.Add(0, c.otherEdu, 1024, {5});
        l.Add(1, 512, 512, {1});
        EXENTRY* kept = nullptr;
        LeaveOnlyNote(l.Frames(), Step(512, {{0, 0, 0}, {1, 0, 0}}), 2, Options, kept, false);
        const EXENTRY& other = l.entries[0][0];
        EXPECT_EQ(other.numNotes == 0, c.emptied) << c.name;
        EXPECT_EQ((other.flags & EF_PLACEHOLDER) != 0, c.emptied) << c.name;
        EXPECT_EQ((other.flags & EF_NOTE) == 0, c.emptied) << c.name;
        EXPECT_EQ(kept, &l.entries[1][0]) << c.name;
        EXPECT_EQ(l.entries[1][0].numNotes, 1) << c.name;
    }
}

TEST(LeaveOnlyNote, KeepingNoneEmptiesEveryEntryOfTheStep) {
    Layers l;
    l.Add(0, 0, 512, {5, 7});
    l.Add(1, 0, 512, {1});
    EXENTRY* kept = nullptr;
    EXNOTE* note =
        LeaveOnlyNote(l.Frames(), Step(0, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}), 0, Options, kept, false);
    EXPECT_EQ(kept, &l.entries[0][0]);
    EXPECT_EQ(note, &l.entries[0][0].notes[0]);
    for (int layer : {0, 1}) {
        EXPECT_EQ(l.entries[layer][0].numNotes, 0);
        EXPECT_NE(l.entries[layer][0].flags & EF_PLACEHOLDER, 0u);
    }
}

TEST(LeaveOnlyNote, TheKeptPitchMovesUpWithOptionTwelve) {
    for (bool option12 : {false, true}) {
        Layers l;
        l.Add(0, 0, 512, {5});
        l.Add(1, 4, 512, {1});
        l.entries[1][0].notes[0].harmAlt = -1;
        TData options[kOptionValues];
        options[11].val = option12;
        EXENTRY* kept = nullptr;
        EXNOTE* note = LeaveOnlyNote(l.Frames(), Step(0, {{0, 0, 0}, {1, 0, 0}}), 2, options, kept, true);
        const EXENTRY& first = l.entries[0][0];
        const EXENTRY& second = l.entries[1][0];
        if (option12) {
            EXPECT_EQ(kept, &first);
            EXPECT_EQ(note, &first.notes[0]);
            EXPECT_EQ(first.notes[0].harmLev, 1);
            EXPECT_EQ(first.notes[0].harmAlt, -1);
            EXPECT_NE(first.flags & EF_NOTE, 0u);
            EXPECT_EQ(second.numNotes, 0);
            EXPECT_NE(second.flags & EF_PLACEHOLDER, 0u);
        } else {
            EXPECT_EQ(kept, &second);
            EXPECT_EQ(first.numNotes, 0);
            EXPECT_NE(first.flags & EF_PLACEHOLDER, 0u);
            EXPECT_EQ(second.notes[0].harmLev, 1);
        }
    }
}

TEST(LeaveOnlyNote, AShownAccidentalOfTheSamePitchPassesToTheKeptNote) {
    Layers l;
    l.Add(0, 0, 512, {3});
    l.Add(1, 0, 512, {3});
    l.entries[0][0].notes[0].flags = NF_ACCISHOWN;
    EXENTRY* kept = nullptr;
    EXNOTE* note = LeaveOnlyNote(l.Frames(), Step(0, {{0, 0, 0}, {1, 0, 0}}), 2, Options, kept, false);
    EXPECT_EQ(note, &l.entries[1][0].notes[0]);
    EXPECT_NE(note->flags & NF_ACCISHOWN, 0u);
}

TEST(LeaveOnlyNote, AKeptRestLosesItsNotes) {
    Layers l;
    l.Add(0, 0, 512, {5});
    l.Add(1, 0, 512, {});
    l.entries[1][0].numNotes = 1; // a rest carrying its vertical position
    EXENTRY* kept = nullptr;
    LeaveOnlyNote(l.Frames(), Step(0, {{0, 0, 0}, {1, 0, 0}}), 2, Options, kept, false);
    EXPECT_EQ(kept, &l.entries[1][0]);
    EXPECT_EQ(kept->numNotes, 0);
    EXPECT_NE(kept->flags & EF_RESTDEFAULT, 0u);
}

// A grid with one step per row count, every row in layer 0.
TNInfo GridOfSizes(std::initializer_list<int> sizes) {
    TNInfo grid;
    for (int c : sizes) {
        TStepDesc& s = grid.step[grid.steps++];
        s.rows = static_cast<uint8_t>(c);
        grid.rows = std::max(grid.rows, c);
    }
    grid.step[grid.steps].rows = NINFO_END;
    return grid;
}

TEST(KeptRows, ChordSizesPickTheirRows) {
    struct Case {
        const char* name;
        int page;
        std::vector<std::pair<int, int>> items; // item, value
        std::vector<int> keep;                  // for 1, 2, 3, 8, 9, 12 rows
    };
    const Case cases[] = {
        {"empty table", 2, {}, {0, 0, 0, 0, 0, 0}},
        {"custom table", 2, {{4, 1}, {5, 2}, {6, 3}, {11, 5}}, {1, 2, 3, 5, 5, 5}},
        {"item 11 at 8 keeps the bottom of large chords", 2, {{11, 8}}, {0, 0, 0, 8, 9, 12}},
        {"entries above the size are limited", 2, {{5, 7}}, {0, 2, 0, 0, 0, 0}},
        {"voice line 10 from the top", 1, {{1, 10}}, {0, 0, 0, 0, 9, 10}},
        {"voice line 2 from the bottom", 1, {{1, 2}, {2, 1}}, {0, 0, 0, 0, 8, 11}},
        {"voice line 12 from the bottom", 1, {{1, 12}, {2, 1}}, {0, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        TData options[kOptionValues];
        for (auto [item, value] : c.items)
            options[item - 1].val = value;
        // Every row in one layer keeps the continuity pass quiet.
        TNInfo grid = GridOfSizes({1, 2, 3, 8, 9, 12});
        std::vector<int> keep = KeptRows(grid, options, c.page);
        EXPECT_EQ(keep, c.keep) << c.name;
    }
}

TEST(KeptRows, AStepWithFewerRowsFollowsTheNextStepsLayer) {
    // Step 0 has two rows (layers 0 and 1), step 1 three rows; row 3 of step 1 lies in layer 0.
    TNInfo grid = GridOfSizes({2, 3});
    grid.step[0].row[0].layer = 0;
    grid.step[0].row[1].layer = 1;
    grid.step[1].row[2].layer = 0;
    TData options[kOptionValues];
    options[4].val = 2; // of two notes the second
    options[5].val = 3; // of three the third
    EXPECT_EQ(KeptRows(grid, options, 2), (std::vector<int>{1, 3}));
    // Without rows to spare the step keeps its own choice.
    grid.rows = 2;
    EXPECT_EQ(KeptRows(grid, options, 2), (std::vector<int>{2, 3}));
}

TEST(KeptRows, GraceStepsKeepNothingAndAreLookedPast) {
    // A step of grace notes (one row, layer 1) lies between the two steps of the test above.
    TNInfo grid = GridOfSizes({2, 1, 3});
    grid.step[0].row[1].layer = 1;
    grid.step[1].row[0].layer = 1;
    TData options[kOptionValues];
    options[3].val = 1; // single notes stay
    options[4].val = 2;
    options[5].val = 3;
    EXPECT_EQ(KeptRows(grid, options, 2), (std::vector<int>{2, 1, 3})) << "without the marks";
    EXPECT_EQ(KeptRows(grid, options, 2, {false, true, false}), (std::vector<int>{1, 0, 3}));
}

} // namespace

namespace {

TEST(PrepareProcessPartSettings, TheStandardPageFillsTheChordTable) {
    struct Case {
        int page, line, fromBottom, single;
        std::vector<int> table; // items 4 to 11
    };
    const Case cases[] = {
        {1, 1, 0, 1, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 3, 0, 0, {0, 2, 3, 3, 3, 3, 3, 3}},
        {1, 0, 0, 1, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 2, 1, 1, {1, 1, 2, 3, 4, 5, 6, 7}},
        {1, 12, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}},
        {2, 3, 0, 0, {9, 9, 9, 9, 9, 9, 9, 9}}, // other pages keep what the user set
    };
    for (const Case& c : cases) {
        TData options[kOptionValues];
        for (int k = 4; k <= 11; k++)
            options[k - 1].val = 9;
        options[0].val = c.line;
        options[1].val = c.fromBottom;
        options[2].val = c.single;
        EXPECT_EQ(PrepareProcessPartSettings(options, c.page), 1);
        std::vector<int> table;
        for (int k = 4; k <= 11; k++)
            table.push_back(options[k - 1].val);
        EXPECT_EQ(table, c.table) << c.page << " " << c.line << " " << c.fromBottom;
    }
}

// Lists a user may well type pass; the refusals are seen end to end.
TEST(ListsAccepted, SeparatorsAndCaseDoNotMatter) {
    for (const char* layers : {"3,4", "", "3 4", "1;2", "4"})
        EXPECT_TRUE(IgnoredLayersAccepted(layers)) << layers;
    for (const char* synonyms : {"SATB", "", "xy", "sAtB"})
        EXPECT_TRUE(SynonymsAccepted(synonyms)) << synonyms;
}

TEST(TPartMeasInfo, OneCodePerMeasureTheLastCallWins) {
    TPartMeasInfo info;
    info.firstMeasure = 5;
    info.SetCode(7, 4);
    info.SetCode(5, 7);
    info.SetCode(7, 2);
    info.SetCode(4, 1); // before the group: ignored
    EXPECT_EQ(info.codes, (std::vector<int>{7, 0, 2}));
    EXPECT_EQ(info.Code(7), 2);
    EXPECT_EQ(info.Code(9), 0);
}

} // namespace

namespace {

TEST(PartChordTable, VoiceLinesSpreadOverChordSizes) {
    // Three parts on staff 1 (rows 0 to 2), a fourth alone on staff 2.
    TRegionInfo r{};
    r.lastPart = 3;
    for (int p = 0; p < 3; p++) {
        r.sourceStaff[p] = 1;
        r.sourceRow[p] = p;
    }
    r.sourceStaff[3] = 2;
    r.mayKeepSingle[2] = true;
    r.inUnison[1] = true;
    struct Case {
        int part;
        bool option2, option16, clearOnly;
        std::vector<int> table; // items 4 to 11
    };
    const Case cases[] = {
        {0, false, false, false, {1, 1, 1, 1, 1, 1, 1, 0}},
        {1, false, false, false, {1, 1, 2, 2, 2, 3, 3, 0}}, // in unison: keeps single notes
        {2, false, false, false, {0, 2, 3, 3, 4, 5, 5, 0}},
        {2, true, false, false, {1, 2, 3, 3, 4, 5, 5, 0}},
        {1, false, true, false, {1, 2, 2, 2, 2, 3, 3, 0}}, // the bottom of two notes doubled
        {0, false, true, false, {1, 1, 1, 1, 1, 1, 1, 0}},
        {3, false, true, false, {1, 1, 1, 1, 1, 1, 1, 0}}, // alone: n = 1 divides every size
        {0, false, false, true, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TData job[kOptionValues], table[kOptionValues];
        job[1].val = c.option2;
        job[2].val = 1;
        job[3].str = "3,4";
        job[15].val = c.option16;
        table[10].val = 5; // the table starts afresh
        PartChordTable(r, c.part, job, c.clearOnly, table);
        std::vector<int> got;
        for (int k = 4; k <= 11; k++)
            got.push_back(table[k - 1].val);
        EXPECT_EQ(got, c.table) << "part " << c.part << " option 16 " << c.option16;
        EXPECT_EQ(table[11].val, 1);
        EXPECT_EQ(table[12].str, AnsiString("3,4"));
    }
    TRegionInfo none{};
    TData job[kOptionValues], table[kOptionValues];
    PartChordTable(none, 0, job, false, table); // no source staff: nothing kept
    EXPECT_EQ(table[4].val, 0);
    PartChordTable(none, 41, job, false, table);
    EXPECT_EQ(table[3].val, 0);
}

} // namespace

namespace {

struct ProcessPartsStore : FreshStore {
    void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text() << "\n" << text;
    }
};

// The measure codes the distribution reads: begins and ends with long rests, or holds nothing.
TEST_F(ProcessPartsStore, MeasureCodesTellLongRestsAndEmptyStaves) {
    Build("staff 1\nstaff 2\nmeasure 1-4\nmusic 1 1\n r:2 C4+E4:2 | C4+E4:2 r:2 | r:1 | C4:4 r:4 D4:2\n"
          "music 2 1\n C4:1\n");
    TData options[kOptionValues], more[kOptionValues];
    options[0].val = 1;
    options[2].val = 1;
    options[12].str = "3,4";
    PrepareProcessPartSettings(options, 1);
    // Staff 2 loses its single note and, with empty measures cleared, all its entries.
    TData noSingles[kOptionValues], clearEmpty[kOptionValues];
    for (int k = 0; k < kOptionValues; k++)
        noSingles[k] = options[k];
    noSingles[3].val = 0;
    clearEmpty[7].val = 1;
    TPartMeasInfo info, empty;
    for (int m = 1; m <= 4; m++) {
        ProcessParts(0, m, 1, 0, 0x7FFFFFFF, options, more, false, &info, 0, nullptr, 1);
        ProcessParts(0, m, 2, 0, 0x7FFFFFFF, noSingles, clearEmpty, false, &empty, 0, nullptr, 1);
    }
    EXPECT_EQ(empty.codes, (std::vector<int>{7, 7, 7, 7}));
    EXPECT_NE(empty.lowestBefore, 0x7FFFFFFF);
    EXPECT_EQ(empty.lowestAfter, 0x7FFFFFFF);
    EXPECT_EQ(info.codes, (std::vector<int>{2, 4, 6, 0}));
    EXPECT_NE(info.lowestBefore, 0x7FFFFFFF);
    EXPECT_LE(info.lowestBefore, info.lowestAfter); // the lower notes are gone
}

// A staff whose one note goes to the other part ends the measure empty: its hairpin and expression go
// with the notes, while the other staff's stay.
TEST_F(ProcessPartsStore, AnEmptiedMeasureLosesItsHairpinAndExpression) {
    Build("staff 1\nstaff 2\nmeasure 1\nexpression 1 \"p\"\nassign 1 1 1 at 0\nassign 1 2 1 at 0\n"
          "shape 1 2 1/1/0 1/1/1024\nshape 2 3 2/1/0 2/1/1024\nmusic 1 1\n C4:1\nmusic 2 1\n E4:1\n");
    TData options[kOptionValues], more[kOptionValues];
    more[7].val = 1; // clear empty measures
    ProcessParts(0, 1, 1, 0, 0x7FFFFFFF, options, more, true, nullptr, 0, nullptr, 2);
    EDTSmartShapeNative shape;
    ASSERT_TRUE(fx_loadsmartshape(1, shape));
    EXPECT_NE(shape.termSeg1.endPt.inst, 1); // taken off every staff
    ASSERT_TRUE(fx_loadsmartshape(2, shape));
    EXPECT_EQ(shape.termSeg1.endPt.inst, 2);
    EDTScoreExpression2009 rec;
    ASSERT_TRUE(fx_loadscoreexpression2009(1, 0, rec));
    EXPECT_EQ(rec.inst, 2);
    EXPECT_FALSE(fx_loadscoreexpression2009(1, 1, rec));
}

} // namespace
