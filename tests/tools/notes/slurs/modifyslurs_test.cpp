// Modify Slurs through the engine and dispatch: slurs attached to notes, turned into ties, raised,
// recontoured and reset once per run however many measures they span, and the run undone when the
// user cancels or a list of articulations cannot be read.
#include "modifyslurs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../kernel/dispatchfixture.h"
#include "commandglobals.h"
#include "ddef.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "hostyear.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "miscdialogproc.h"
#include "pdk_records_notation.h"
#include "optionstring.h"
#include "scoretext/scoretext.h"
#include "shapestore.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "tdata.h"
#include "transposedview.h"

namespace {

// Drives the slur tool through the kernel's engine on scores built from short text descriptions. A
// test builds a score, stores slurs with their measure marks, runs the tool with numbered options
// over a region, and reads shapes, entries or articulations back through the host's calls. The
// score must come before the slurs, because slurs are attached by the entry numbers the score
// received. Two tests, for number lists and for recognising articulations, call their function
// directly and never run the tool.
constexpr int kTool = 75;

// HostYear is a global that the contour branch depends on, so it is pinned to 2014 for each test
// and put back afterwards. The base SetUp runs first and the base TearDown last, so the host still
// stands while the year and the cancel are reset.
struct ModifySlurs : DispatchTest {
    int year = 0;
    void SetUp() override {
        DispatchTest::SetUp();
        year = HostYear;
        HostYear = 2014;
    }
    void TearDown() override {
        HostYear = year;
        // Disarms a cancel that a test may have left armed when an assertion ended it early.
        host::CancelAtProgress(0);
        DispatchTest::TearDown();
    }
    // Options and lists are named by dialog item, counted from 1, while the data array counts from
    // 0: {8, 30} sets data[7].val. Numbers go into val and lists into str. The result is the
    // engine's own, 1 for a run that went through.
    int Run(std::vector<std::pair<int, int>> options, EREGION selection,
            std::vector<std::pair<int, const char*>> lists = {}) {
        // The defaults are loaded first, since the test's own values then replace them item by
        // item; the other way round they would be lost.
        DataDefaults(Dialog[kTool], kTool, 1, kernel.data);
        for (auto [item, text] : lists)
            kernel.data[item - 1].str = AnsiString(text);
        for (auto [item, value] : options)
            kernel.data[item - 1].val = value;
        EXPECT_TRUE(host::selection::Select(selection));
        return kernel.Engine(kTool, 1, 1, true, true);
    }
    // Covers staff 1 alone, from the start of measure 1 to the end of measure 3; the last position
    // is simply larger than any measure. Slurs on staff 2 need Run with a region of their own.
    int RunAll(std::vector<std::pair<int, int>> options) {
        return Run(options, Region(1, 1, 0, 1, 3, 0x7FFFFFFF));
    }
    // The index counts from 0 and includes rests; layer 1 is the second layer. The number is
    // copied out before the frame is freed, and a missing frame or an index past its end gives 0.
    static uint32_t Entry(int slot, int measure, int index, int layer = 0) {
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        uint32_t number = f && index < f->count ? f->entries[index].entryNumber : 0;
        FX_FreeTGF(f, FX_VERSION);
        return number;
    }
    // Returns a copy, because the frame that holds the entry is freed before the return. It reads
    // the first layer only, and gives an empty entry where the index lies past the end.
    static EXENTRY EntryAt(int slot, int measure, int index) {
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
        EXENTRY e = f && index < f->count ? f->entries[index] : EXENTRY{};
        FX_FreeTGF(f, FX_VERSION);
        return e;
    }
    // A note-attached slur between two entries of staff 1, marked in every measure it spans.
    static void NoteSlur(int number, int type, int m1, int i1, int m2, int i2, int height = 10) {
        // The final true says that the third value of each end is an entry number; without it the
        // same place holds a position in the measure.
        EDTSmartShapeNative s =
            shapes::Shape(type, {1, m1, Entry(1, m1, i1)}, {1, m2, Entry(1, m2, i2)}, true);
        // The first segment, the second segment and the whole slur get the same height, so a test
        // can tell which of the three a run has changed.
        for (SSCTLPTADJ* c : {&s.termSeg1.ctlPtAdj, &s.termSeg2.ctlPtAdj, &s.ctlPtAdj})
            *c = SSCTLPTADJ{ETOFFSET(20, short(height)), ETOFFSET(-20, short(height)), 0x4200};
        shapes::PutShape(number, s);
        // A slur from measure 1 to 3 gets a mark in each of the three, so a run may meet it three
        // times. The height test depends on this.
        shapes::PutMarksOver(number, m1, m2);
    }
    static bool MeasureHasShapes(int m) {
        EDTMeasureSpec2014 spec;
        fx_loadmeasurespec(short(m), spec);
        return (spec.flags & 0x2000) != 0;
    }
};

// A quarter lasts 1024, so the entry with index 3 in measure 1 starts at 3072. Staff 2 has music
// but no slurs, which gives the selection test a region where nothing should change.
const char* const kRun =
    "staff 1\nstaff 2\nmeasure 1-3\nmusic 1 1\nC5:4 D5:4 E5:4 F5:4 | G5:4 A5:4 G5:4 F5:4 | "
    "E5:4 D5:4 C5:2\nmusic 2 1\nC4:1 | C4:1 | C4:1\n";

// The table settles which neighbours end a number: comma, blank and semicolon do, while a letter,
// a hyphen and a point do not. A rejected match must not stop the search: 12 in "112 12" fails
// inside 112 and is then found as the second word.
TEST(NumInString, WholeNumbersBetweenSeparators) {
    struct Case {
        int n;
        const char* list;
        bool found;
    } cases[] = {
        {12, "12", true},
        {1, "12", false},
        {2, "12", false},
        {1, "1, 2;3 4", true},
        {3, "1, 2;3 4", true},
        {4, "1,2;3 4", true},
        {5, "1, 2;3 4", false},
        {12, "112 12", true},
        {12, "112;123", false},
        {7, "", false},
        {0, "10,0", true},
        // Other text around the numbers: a number right after or before it is no whole number.
        {1, "1, 2 (staccato)", true},
        {2, "1, 2 (staccato)", true},
        {1, "1,x", true},
        {2, "x2", false},
        {2, "2x", false},
        {4, "4-5", false},
        {5, "4-5", false},
        {2, "(2) 2", true},
        {4, "4.5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumInString(c.n, AnsiString(c.list)), c.found) << c.n << " in '" << c.list << "'";
}

// The adjustment is 15 or 25 by the kind of articulation, while the correction also depends on
// font and size. The accent gets 15 in font 0 but 10 in font 1, and at 12 points 10 * 12 / 24 = 5.
// A character unknown by itself is recognised once one of the lists names its definition.
TEST(RecognizeArticulation, CharactersListsAndFontSize) {
    TData options[30];
    DataDefaults(Dialog[kTool], kTool, 1, options);
    // Font 0 of every document is Maestro, font 1 Times.
    const int font24 = 24 << 8, font12 = 12 << 8, times = 1;
    struct Case {
        unsigned char ch;
        int definition, fontWord;
        const char *type1, *type2, *offCentre;
        bool recognised;
        int adjustment, correction;
        bool aboveTip;
    } cases[] = {
        {46, 3, font24, "", "", "", true, 15, 1, false},  // staccato
        {62, 4, font24, "", "", "", true, 25, 15, false}, // accent in Maestro
        {62, 4, font24 | times, "", "", "", true, 25, 10, false},
        {62, 4, font12 | times, "", "", "", true, 25, 5, false}, // half the size, half the correction
        {178, 9, font24, "", "", "", true, 25, 12, true},        // fermata-like: above the tip
        {43, 5, font24, "", "", "", true, 25, 0, false},         // no correction of its own
        {65, 6, font24, "", "", "", false, 0, 0, false},         // not known
        {65, 6, font24, "6", "", "", true, 15, 0, false},        // listed as type 1
        {65, 6, font24, "", "2 6", "", true, 25, 0, false},      // listed as type 2
        {65, 6, font24, "", "6", "6", true, 25, 15, false},      // with an off-centre handle
    };
    for (const auto& c : cases) {
        // These are dialog items 16, 17 and 19, addressed by index because the function takes the
        // array itself. Each case sets all three, as a list left over from the case before could
        // make character 65 known.
        options[15].str = AnsiString(c.type1);
        options[16].str = AnsiString(c.type2);
        options[18].str = AnsiString(c.offCentre);
        // The adjustment starts at -1 so that the unrecognised case proves the function writes the
        // 0 itself.
        int adjustment = -1, correction = 0;
        bool above = false;
        EXPECT_EQ(
            RecognizeArticulation(c.ch, c.definition, c.fontWord, options, &above, &adjustment, &correction),
            c.recognised)
            << int(c.ch);
        EXPECT_EQ(adjustment, c.adjustment) << int(c.ch);
        EXPECT_EQ(correction, c.correction) << int(c.ch);
        EXPECT_EQ(above, c.aboveTip) << int(c.ch);
    }
}

// A start at 1536 lies 512 from both 1024 and 2048; halved to 256, the earlier entry wins and
// index 1 is taken. An end at 2560 works in mirror image: 3072 counts 256 against 512 for 2048,
// giving index 3. Between two equally near notes the slur therefore grows wider and not narrower.
TEST_F(ModifySlurs, MeasureAttachedSlursGoToTheNearestEntries) {
    Score(kRun);
    struct Case {
        const char* name;
        int type;
        uint32_t from, to;
        int startIndex, endIndex;
    } cases[] = {
        {"on the entries", 15, 1024, 3072, 1, 3},
        // Entries before the start count half: 1024 wins over 2048; after the end likewise.
        {"between entries", 15, 1536, 2560, 1, 3},
        {"from the start", 1, 0, 2048, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own score, so marks and flags from the previous slur cannot satisfy
        // the checks.
        Score(kRun);
        shapes::PutShape(1, shapes::Shape(c.type, {1, 1, c.from}, {1, 1, c.to}));
        shapes::PutMark(1, 1);
        ASSERT_EQ(RunAll({{1, 1}}), 1);
        const EDTSmartShapeNative s = shapes::StoredShape(1);
        EXPECT_TRUE(s.flags & SSF_ENTRYBASED);
        // Comparing with the whole mask demands all three bits at once; a test for non-zero would
        // accept any one of them.
        EXPECT_EQ(s.flags & 0x60000001u, 0x60000001u);
        EXPECT_EQ(+s.termSeg1.endPt.position, Entry(1, 1, c.startIndex));
        EXPECT_EQ(s.termSeg2.endPt.position, Entry(1, 1, c.endIndex));
        // Both ends need two things: a detail record that begins with the slur's number, 1, and
        // the flag on the entry itself. Checking one alone would miss a conversion done by half.
        for (int index : {c.startIndex, c.endIndex}) {
            uint8_t mark[12] = {};
            EXPECT_TRUE(
                fx_loadentrydetail(ed_smartshapeentmark, int(Entry(1, 1, index)), 0, mark, sizeof mark));
            EXPECT_EQ(mark[0], 1);
            EXPECT_TRUE(EntryAt(1, 1, index).flags2 & EF2_SMARTMARKS);
        }
        EXPECT_TRUE(MeasureHasShapes(1));
    }
}

// At 2048 both layers have an entry, and the type 0 slur takes the one in layer 2. The type 1 slur
// starts at 100, where the rest at 0 would count 50 and the D5 at 1024 counts 924, so only the
// rule about rests explains index 1.
TEST_F(ModifySlurs, DownwardSlursLookInLayerTwoFirstAndRestsOnlyWhenAllowed) {
    Score("staff 1\nmeasure 1-3\nmusic 1 1\nr:4 D5:4 E5:4 F5:4\nmusic 1 1 layer 2\nC4:2 D4:2\n");
    shapes::PutShape(1, shapes::Shape(0, {1, 1, 0}, {1, 1, 2048}));
    shapes::PutShape(2, shapes::Shape(1, {1, 1, 100}, {1, 1, 2048}));
    shapes::PutMark(1, 1);
    shapes::PutMark(1, 2);
    ASSERT_EQ(RunAll({{1, 1}}), 1);
    EXPECT_EQ(+shapes::StoredShape(1).termSeg1.endPt.position, Entry(1, 1, 0, 1));
    EXPECT_EQ(shapes::StoredShape(1).termSeg2.endPt.position, Entry(1, 1, 1, 1));
    // The rest at 0 is passed over without option 2.
    EXPECT_EQ(+shapes::StoredShape(2).termSeg1.endPt.position, Entry(1, 1, 1));
    // From the measure's start the first entry is taken, a rest too.
    Score("staff 1\nmeasure 1-3\nmusic 1 1\nr:4 D5:4 E5:4 F5:4\n");
    shapes::PutShape(1, shapes::Shape(1, {1, 1, 0}, {1, 1, 2048}));
    shapes::PutMark(1, 1);
    ASSERT_EQ(RunAll({{1, 1}}), 1);
    EXPECT_EQ(+shapes::StoredShape(1).termSeg1.endPt.position, Entry(1, 1, 0));
}

// Option 21 compares the chords at a slur's two ends note by note. Slur 1 joins C5+E5 to the same
// chord, so both notes are tied and the slur goes. Slur 3 leads from C5+F5 to a lone C5; F5 finds
// no partner, so the slur must stay. Index 0 is the lower note of a chord.
TEST_F(ModifySlurs, SlursThatRepeatTiesBecomeTies) {
    Score("staff 1\nmeasure 1-3\nmusic 1 1\nC5+E5:2 C5+E5:2 | C5+E5:2 C5+F5:2 | C5:1\n");
    NoteSlur(1, 15, 1, 0, 1, 1);
    NoteSlur(2, 15, 2, 0, 2, 1);
    NoteSlur(3, 15, 2, 1, 3, 0);
    ASSERT_EQ(RunAll({{21, 1}}), 1);
    EXPECT_FALSE(shapes::HasShape(1));
    // A tie is stored at both of its notes, as a start on the first and an end on the second, so
    // both entries are checked.
    EXPECT_TRUE(EntryAt(1, 1, 0).notes[1].flags & NF_TIESTART);
    EXPECT_TRUE(EntryAt(1, 1, 1).notes[0].flags & NF_TIEEND);
    // One pair of the chords differs: the matching notes are tied and the slur stays.
    EXPECT_TRUE(shapes::HasShape(2));
    EXPECT_TRUE(EntryAt(1, 2, 0).notes[0].flags & NF_TIESTART);
    EXPECT_FALSE(EntryAt(1, 2, 0).notes[1].flags & NF_TIESTART);
    // Across the bar line to a single note.
    EXPECT_TRUE(shapes::HasShape(3));
    EXPECT_TRUE(EntryAt(1, 3, 0).notes[0].flags & NF_TIEEND);
}

// The first slur has marks in three measures: 10 + 30 = 40 shows one change, where one for each
// measure would give 100. The option is an amount away from the notes, so the downward slur goes
// from -10 to -40. Option 8 is the only one set here.
TEST_F(ModifySlurs, HeightChangesOncePerSlurAwayFromTheNotes) {
    Score(kRun);
    NoteSlur(1, 1, 1, 0, 3, 1, 10);  // upward over three measures
    NoteSlur(2, 0, 2, 0, 2, 3, -10); // downward
    ASSERT_EQ(RunAll({{8, 30}}), 1);
    const EDTSmartShapeNative up = shapes::StoredShape(1), down = shapes::StoredShape(2);
    EXPECT_EQ(up.termSeg1.ctlPtAdj.cp1.y, 40);
    EXPECT_EQ(up.ctlPtAdj.cp2.y, 40);
    EXPECT_EQ(up.termSeg2.ctlPtAdj.cp1.y, 10); // +52 is not one of the heights changed
    EXPECT_EQ(down.termSeg1.ctlPtAdj.cp2.y, -40);
    EXPECT_EQ(down.ctlPtAdj.cp1.y, -40);
}

// Option 3 renews the contour and option 5 asks for the engraver style, which the 2001 host does
// not get even when asked. The engraver style sets the height to 0; otherwise the height is worked
// out anew, and the starting 99 serves as a value that must disappear.
TEST_F(ModifySlurs, ContourOrEngraverByHostAndOption) {
    struct Case {
        int year, engraver;
        bool engraverStyle;
    } cases[] = {{2014, 1, true}, {2014, 0, false}, {2001, 1, false}};
    for (const auto& c : cases) {
        // Year and option are packed into one number for the trace: 20140 is the year 2014 with
        // option 5 off.
        SCOPED_TRACE(c.year * 10 + c.engraver);
        Score(kRun);
        const int16_t table[12] = {100, 10, 20, 200, 30, 40, 400, 50, 60, 0, 0, 0};
        ASSERT_TRUE(fx_saveother(MAKETAG('O', '\x02', '5', '2'), -2, 0, table, sizeof table));
        NoteSlur(1, 15, 1, 0, 1, 3, 99);
        // Set just before the run, so that the score and slur of all three cases are still built
        // under 2014. This holds because the 2001 case stands last; a case added after it would
        // build its score under 2001.
        HostYear = c.year;
        ASSERT_EQ(RunAll({{3, 1}, {5, c.engraver}}), 1);
        const EDTSmartShapeNative s = shapes::StoredShape(1);
        // The shift binds before the mask, so this looks at bits 20 and 21 of the flags and wants
        // the upper one set and the lower one clear.
        EXPECT_EQ((s.flags >> 16 & 0x30) == 0x20, c.engraverStyle);
        if (c.engraverStyle)
            EXPECT_EQ(s.ctlPtAdj.cp1.y, 0);
        else
            EXPECT_NE(s.ctlPtAdj.cp1.y, 99);
        EXPECT_EQ(s.ctlPtAdj.context, 0x4200);
    }
}

// Option 9 clears the placement of both ends. The run over staff 2 still returns 1, so a selection
// without matching slurs is a completed run and not a failure.
TEST_F(ModifySlurs, PlacementResetOnlyInTheSelection) {
    Score(kRun);
    NoteSlur(1, 15, 1, 0, 1, 3);
    EDTSmartShapeNative s = shapes::StoredShape(1);
    // Both ends get a word other than 0 by hand, since the reset would otherwise have nothing to
    // clear and the test would pass without it.
    s.termSeg1.endPtAdj.context = 0x4201;
    s.termSeg2.endPtAdj.context = 0x4103;
    shapes::PutShape(1, s);
    // Staff 2 only: the slur of staff 1 stays.
    ASSERT_EQ(Run({{9, 1}}, Region(2, 1, 0, 2, 3, 0x7FFFFFFF)), 1);
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0x4201);
    ASSERT_EQ(RunAll({{9, 1}}), 1);
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0);
    EXPECT_EQ(shapes::StoredShape(1).termSeg2.endPtAdj.context, 0);
}

TEST_F(ModifySlurs, CancelLeavesTheDocumentUnchangedAndListsWithOtherTextAreRead) {
    Score(kRun);
    NoteSlur(1, 1, 1, 0, 3, 1);
    NoteSlur(2, 1, 3, 0, 3, 2);
    // A full copy, which keeps its state while the run edits the live store. It is taken after the
    // slurs are stored, so undoing the run must bring back the slurs as well.
    const host::Store before = host::TheStore();
    host::CancelAtProgress(3);
    RunAll({{8, 30}});
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    // With the cancel still armed, the runs below could not show whether their lists are read.
    host::CancelAtProgress(0);
    // Read as whole numbers among other text: the slurs are raised all the same.
    for (const char* list : {"1,x", "2-3", "4.5"})
        EXPECT_EQ(Run({{8, 30}, {10, 1}}, Region(1, 1, 0, 1, 3, 0x7FFFFFFF), {{16, list}}), 1) << list;
    EXPECT_FALSE(host::TheStore().SameRecords(before));
}

// Articulation definitions as the tests need them: character, placement, offsets, in the view the
// tool reads.
void Articulation(int number, int character, int placement, int above, int below, int fontWord = 24 << 8) {
    EDTArticulationDefinition def;
    def.character = uint16_t(character);
    def.fontWord = uint16_t(fontWord);
    def.flags = uint16_t(placement);
    def.offsetAbove = int16_t(above);
    def.offsetBelow = int16_t(below);
    // An ASSERT inside a helper leaves only the helper: the failure is recorded, but the calling
    // test goes on with the definition missing.
    ASSERT_TRUE(fx_saveotherwithversion(TAG_ARTICULATIONDEF, number, 0, &def, sizeof def,
                                        int(ARTICULATIONDEF_OLD_VERSION)));
}
void Assign(uint32_t entry, int definition, int vertical = 0) {
    EDTArticulation a;
    a.definition = int16_t(definition);
    a.vertOffset = int16_t(vertical);
    int inci = -1;
    ASSERT_TRUE(fx_createentrydetail(TAG_ARTICULATION, entry, inci, &a, sizeof a, int(FX_VERSION)));
}
// Reads the first articulation only, which is the one Assign stored as long as the entry has no
// other.
int16_t AssignedOffset(uint32_t entry) {
    EDTArticulation a;
    fx_loadentrydetail(TAG_ARTICULATION, int(entry), 0, &a, sizeof a);
    return a.vertOffset;
}

// Stems down on G5 A5 (top 24 above the top line), up on E4 F4 (bottom 108 below it).
const char* const kArticulated =
    "staff 1\nmeasure 1-3\nmusic 1 1\nG5:4,f=0x200000 A5:4 E4:4,f=0x200000 F4:4\n";

// An upward slur over G5 A5 with a staccato above its first note.
struct ArticulatedSlur : ModifySlurs {
    // The score comes first because Assign and NoteSlur look up its entries. The definition's
    // number is a parameter since the option lists name articulations by it. A second call builds
    // everything anew, which a test uses to drop the results of earlier runs.
    void StaccatoUnderSlur(int definition) {
        Score(kArticulated);
        Articulation(definition, 46, 2, 12, 0);
        Assign(Entry(1, 1, 0), definition);
        NoteSlur(1, 1, 1, 0, 1, 1);
    }
};

// Option 10 moves an end past the articulation on its note, and the offset is measured from the
// edge of the stem or note. In the off-centre case 24 + 12 + 15 + 15 = 66, less the top at 24,
// leaves 42. The accent starts from -108 - 12 = -120, and its offset is negative because the slur
// lies below.
TEST_F(ModifySlurs, EndsClearTheArticulationsOfTheirNotes) {
    struct Case {
        const char* name;
        int type, from, character, placement, above, below;
        const char* offCentre;
        int offset, placementWord;
    } cases[] = {
        // Staccato above: top 24 + 12 + its correction 1, 15 more, 28 above the top.
        {"staccato above", 1, 0, 46, 2, 12, 0, "", 28, 0x4201},
        // Accent below an up-stemmed note, corrected 15 for Maestro: |(-120 + 15 - 25) + 108| = 22.
        {"accent below", 0, 2, 62, 0, 0, -12, "", -22, 0x4103},
        // Listed as off-centre: its own correction of 15 instead.
        {"staccato off-centre", 1, 0, 46, 2, 12, 0, "1", 42, 0x4201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Score(kArticulated);
        Articulation(1, c.character, c.placement, c.above, c.below);
        // Index 0 begins the pair with stems down and index 2 the pair with stems up; the slur
        // then runs to the next entry, which has no articulation.
        Assign(Entry(1, 1, c.from), 1);
        NoteSlur(1, c.type, 1, c.from, 1, c.from + 1);
        ASSERT_EQ(Run({{10, 1}}, Region(1, 1, 0, 1, 3, 0x7FFFFFFF), {{19, c.offCentre}}), 1);
        const EDTSmartShapeNative s = shapes::StoredShape(1);
        EXPECT_EQ(s.termSeg1.endPtAdj.offset.y, c.offset);
        EXPECT_EQ(s.termSeg1.endPtAdj.context, c.placementWord);
        EXPECT_EQ(s.termSeg2.endPtAdj.context, 0); // the end's note has none
    }
}

// With its definition in the list of item 18, the articulation gives way instead of the slur. The
// end keeps its placement word of 0, and the change shows up in the offset of the assignment.
TEST_F(ArticulatedSlur, ArticulationsListedGoAboveTheTip) {
    StaccatoUnderSlur(4);
    ASSERT_EQ(Run({{10, 1}}, Region(1, 1, 0, 1, 3, 0x7FFFFFFF), {{18, "4"}}), 1);
    // The slur stays; the staccato goes 15 - its correction 1 above its place.
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0);
    EXPECT_EQ(AssignedOffset(Entry(1, 1, 0)), 14);
}

// A horizontal offset of 5 is enough to count as placed by hand, and by default such an end is
// left alone. Turning option 13 off lifts this protection, and the end moves to 28 like any other.
TEST_F(ArticulatedSlur, ManuallyPlacedEndsAndIgnoredArticulationsStay) {
    StaccatoUnderSlur(1);
    EDTSmartShapeNative s = shapes::StoredShape(1);
    s.termSeg1.endPtAdj.offset.x = 5;
    shapes::PutShape(1, s);
    ASSERT_EQ(RunAll({{10, 1}}), 1);
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.offset.y, 0);
    ASSERT_EQ(RunAll({{10, 1}, {13, 0}}), 1);
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.offset.y, 28);
    // Listed to be ignored.
    StaccatoUnderSlur(1);
    // Item 15 lists the definitions to ignore; 1 stands second in it, so the whole list has to be
    // searched.
    ASSERT_EQ(Run({{10, 1}}, Region(1, 1, 0, 1, 3, 0x7FFFFFFF), {{15, "3 1"}}), 1);
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0);
}

// Both slurs start on a note with a staccato, so the missing call is met twice while one alert is
// expected.
TEST_F(ModifySlurs, MissingMetricsAreReportedOncePerRun) {
    Score(kArticulated);
    Articulation(1, 46, 2, 12, 0);
    Assign(Entry(1, 1, 0), 1);
    Assign(Entry(1, 1, 2), 1);
    NoteSlur(1, 1, 1, 0, 1, 1);
    NoteSlur(2, 1, 1, 2, 1, 3);
    // This flag outlives a run and silences further alerts, so it is cleared before the run and
    // again at the end, to let later tests see their own alert.
    warnedEM = false;
    FXHost_Withdraw("FX_GetEntryMetrics", true);
    alerts.Next(1);
    // The transcript may already hold earlier alerts, so the test checks its growth and not its
    // length.
    const size_t before = alerts.Transcript().size();
    ASSERT_EQ(RunAll({{10, 1}}), 1);
    FXHost_Withdraw("FX_GetEntryMetrics", false);
    ASSERT_EQ(alerts.Transcript().size(), before + 1);
    EXPECT_NE(alerts.Transcript().back().text.find("measure 1."), std::string::npos);
    // Without metrics there is no height to measure from, and the end is left as it was.
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPtAdj.context, 0);
    warnedEM = false;
}

} // namespace
