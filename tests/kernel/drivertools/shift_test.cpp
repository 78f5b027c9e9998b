// The Shift tool's pages at their hook of the region driver: page 1 shifts whole notes, centres
// whole-measure notes and shifts single grace notes; page 3 writes accidental positions.
#include "shift.h"

#include <gtest/gtest.h>

#include <vector>

#include "driverfixture.h"
#include "hostyear.h"
#include "notemodifications.h"
#include "smartshapes.h"

namespace {

// Runs the Shift tool on one-measure scores and checks what each of its three pages leaves in the
// store. The last argument of Options picks the page: page 1 is read back as entry text, page 2
// from the smart shape record of a glissando, and page 3 from the accidental records of the notes.
// A test builds the score, sets options, selects the measure, runs the main loop and only then
// reads the result. The last two tests first store document settings that change how page 3 places
// accidentals.
constexpr int kCentred = 400 * 100 / 20000 - 44;

// expected is a std::string because the centring case joins its text with kCentred at run time,
// and the struct must own the result.
struct ShiftCase {
    const char* name;
    const char* score; // measures
    const char* music;
    std::vector<std::pair<int, int>> options;
    std::string expected;
};

// Item 2 is the shift for whole notes. It replaces an offset of 10 by -8, or with item 6 is added
// to it, giving 10 - 8 = 2; the rest had no offset and gets -8 either way. A dotted whole of 6144
// still takes item 2, and 8192 takes item 3. Two grace notes in a row are not single and keep
// their place.
const ShiftCase kCases[] = {
    {"WholeNoteOffsetReplaced", "measure 1 time 8/4\n", "C4:1,x=10 r:1", {{2, -8}}, "C4:4096@-8 r:4096@-8"},
    {"WholeNoteOffsetAddedTo",
     "measure 1 time 8/4\n",
     "C4:1,x=10 r:1",
     {{2, -8}, {6, 1}},
     "C4:4096@2 r:4096@-8"},
    {"DottedWholeIsAWholeNote", "measure 1 time 8/4\n", "C4:1. r:2", {{2, 5}, {3, 7}}, "C4:6144@5 r:2048"},
    {"DoubleWholeTakesItsOwnShift", "measure 1 time 8/4\n", "C4:e8192", {{2, 5}, {3, 7}}, "C4:8192@7"},
    {"CentringReplacesTheShift",
     "measure 1\n",
     "r:1",
     {{1, 1}, {2, 5}},
     "r:4096@" + std::to_string(kCentred)},
    {"SingleGraceNotesOnly",
     "measure 1\n",
     "C4:8,grace D4:2 E4:8,grace F4:8,grace G4:2",
     {{5, -12}},
     "C4:512@-12 D4:2048 E4:512 F4:512 G4:2048"},
    {"SlashedGraceTakesItsItem",
     "measure 1\n",
     "C4:8,grace,f2=0x100 D4:1",
     {{4, -20}, {5, -12}},
     "C4:512@-20 D4:4096"},
};

struct ShiftTest : DriverTest, testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, PageOne) {
    const ShiftCase& c = GetParam();
    Build(std::string("staff 1\n") + c.score + "music 1 1\n" + c.music + "\n");
    // Fixes the width and factor that the centring case depends on: 400 * 100 / 20000 - 44 = -42.
    PinSystem(1, 1, 400, 100 * 65536);
    Options(57, {}, 1);
    for (const auto& [item, value] : c.options)
        kernel.data[item - 1].val = value;
    Select(1, 1, 1, 1);
    ASSERT_TRUE(RunMainLoop());
    EXPECT_EQ(Entries(1, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The accidental offsets of measure 1's entries, per entry the notes' offsets ('-' for a note without
// a record) joined by ','.
std::string AcciOffsets() {
    std::string out;
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    // The test of f in the condition makes the result an empty string when no frame was loaded.
    for (int i = 0; f && i < f->count; ++i) {
        const EXENTRY e = f->entries[i];
        if (i) out += " ";
        // Notes are joined by commas and entries by blanks, so "-23 -" means two entries, and
        // "-56,-,-28" one chord whose middle note has no record.
        for (int k = 0; k < e.numNotes; ++k) {
            EDTAccidentalMods2012 rec;
            // The index starts at 0 for each note, so the lookup never carries on from the note
            // before.
            short inci = 0;
            const bool has = fx_loadaccidentalmod(int(e.entryNumber), short(e.notes[k].noteID), rec, inci);
            out += (k ? "," : "") + (has ? std::to_string(rec.axdisp) : std::string("-"));
        }
    }
    FX_FreeTGF(f, FX_VERSION);
    return out;
}

struct AcciCase {
    const char* name;
    const char* music;
    std::vector<std::pair<int, int>> options;
    const char* expected;
};

// Widths: natural 16, flat 24, sharp 20, double flat 40, double sharp 30; the document's spacing is
// the default (8 between accidental and note, 8 between accidentals).
const AcciCase kAcciCases[] = {
    {"ThreeAccidentalsInAChordLeftAlone", "C#4+F#4+A#4:1", {{8, 5}, {12, 1}}, "-,-,-"},
    {"TwoOfThreeNotesTreated", "C#4+E4+A#4:1", {{12, 1}}, "-56,-,-28"}, // the lower closes up to the upper
    {"SixthOfTwoFlatsCloser", "Eb4+Cb5:1", {{11, 10}, {19, 3}}, "-51,-32"},
    {"SecondLeftAlone", "Eb4+Fb4:1", {{11, 10}, {12, 0}, {8, 5}}, "-,-"},
    {"LedgerLineNoteShifted", "A#5:2 F#4:2", {{8, 5}}, "-23 -"},
    {"CalibrationTouchesWithoutMoving", "A#5:2 F#4:2", {{8, 5}, {12, 1}}, "-28 -28"},
    {"NaturalShownIsTreatedByItsWidth", "C4{f=0x1000000}:1", {{12, 1}}, "-24"},
};

struct ShiftAcciTest : DriverTest, testing::WithParamInterface<AcciCase> {};

TEST_P(ShiftAcciTest, PageThree) {
    const AcciCase& c = GetParam();
    Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n") + c.music + "\n");
    // Items 14 to 18 are the widths of natural, flat, sharp, double flat and double sharp. A sharp
    // stands at 20 + 8 = 28 left of its note, and a second one beyond it at 28 + 8 + 20 = 56. For
    // the sixth with two flats the outer one would be at 64, and items 11 and 19 bring it 10 + 3
    // closer, to 51. Item 8 brings the ledger line note's sharp from 28 to 23.
    Options(57, {{14, 16}, {15, 24}, {16, 20}, {17, 40}, {18, 30}}, 3);
    for (const auto& [item, value] : c.options)
        kernel.data[item - 1].val = value;
    Select(1, 1, 1, 1);
    ASSERT_TRUE(RunMainLoop());
    EXPECT_EQ(AcciOffsets(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftAcciTest, testing::ValuesIn(kAcciCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct GlissCase {
    const char* name;
    int type;
    const char* music; // the glissando runs from entry 1 to entry 2
    int word;          // the end's attachment word written
};

// For type 26 the word depends on the two notes: 0x4008 when the second is the same step raised,
// 0x400B when it is the same step lowered, and 0x400C when the steps differ. Type 25 takes 0x400C
// even on the same step.
const GlissCase kGlissCases[] = {
    {"OtherStepTakesTheFarWord", 26, "C4:2 F#4:2,f2=0x20", 0x400C},
    {"SameStepRaised", 26, "F4:2 F#4:2,f2=0x20", 0x4008},
    {"SameStepLowered", 26, "F#4:2 F4{f=0x1000000}:2,f2=0x20", 0x400B},
    {"PlainGlissandoAlwaysTheFarWord", 25, "F4:2 F#4:2,f2=0x20", 0x400C},
};

struct ShiftGlissTest : DriverTest, testing::WithParamInterface<GlissCase> {};

TEST_P(ShiftGlissTest, PageTwo) {
    const GlissCase& c = GetParam();
    Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n") + c.music + "\n");
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    // Both ends are taken by index below, so the measure must hold exactly two entries.
    ASSERT_TRUE(f && f->count == 2);
    EDTOldSmartShape shape;
    shape.shapeType = uint16_t(c.type);
    shape.flags = SSF_ENTRYBASED;
    // In an entry-based shape the last member of an end point holds the entry number, not a place
    // in the measure.
    shape.termSeg1.endPt = {1, 1, f->entries[0].entryNumber};
    shape.termSeg2.endPt = {1, 1, f->entries[1].entryNumber};
    shape.endNote = int16_t(f->entries[1].notes[0].noteID);
    const uint16_t startNote = f->entries[0].notes[0].noteID;
    // The start note's ID has no field of its own here, so it is copied into the first two bytes
    // of the reserved area.
    std::memcpy(shape.reserved76, &startNote, sizeof startNote);
    // The entry numbers and note IDs have been copied by now, so nothing refers to the frame after
    // it is freed.
    FX_FreeTGF(f, FX_VERSION);
    int number = 0xFFFF;
    ASSERT_TRUE(fx_createsmartshape(number, shape));
    // The shape is tied to its measure under its number, so this has to follow the creation.
    CreateMeasureAssignmentRecordsAndCenterShapes(shape, number);
    Options(57, {{7, 6}}, 2);
    Select(1, 1, 1, 1);
    ASSERT_TRUE(RunMainLoop());
    // The tool works on the stored shape, so the local copy is loaded again before its end is
    // checked.
    ASSERT_TRUE(fx_loadsmartshape(number, shape));
    const SSENDPTADJ end = shape.termSeg2.endPtAdj;
    // Item 7 is set to 6 and moves the end to the left, hence the negative offset.
    EXPECT_EQ(end.offset.x, -6);
    EXPECT_EQ(end.context, c.word);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftGlissTest, testing::ValuesIn(kGlissCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(DriverTest, ShiftTakesTheDocumentsAccidentalSpacing) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nEb4+Cb5:1\n");
    const int16_t spacing[6] = {0, 0, 0, 4, 6, 0}; // 4 before the note, 6 between accidentals
    ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '5', '9'), -2, 0, spacing, sizeof spacing));
    Options(57, {{12, 1}, {14, 16}, {15, 24}, {16, 20}, {17, 40}, {18, 30}}, 3);
    Select(1, 1, 1, 1);
    ASSERT_TRUE(RunMainLoop());
    // The upper flat stands at 24 + 4 = 28 and the lower one at 28 + 6 + 24 = 58. With the default
    // gaps of 8 they would be at 32 and 64.
    EXPECT_EQ(AcciOffsets(), "-58,-28");
}

// With the host's 2004 accidental logic the host places the accidentals: only the adjustments are
// written, without the widths and the document's gaps.
TEST_F(DriverTest, ShiftLeavesThePlacementToThe2004AccidentalLogic) {
    // HostYear is global, so its value is kept here and put back after the run for the tests that
    // follow.
    const int keepYear = HostYear;
    HostYear = 2014; // the logic came with the host of 2004
    Build("staff 1\nmeasure 1\nmusic 1 1\nEb4+Cb5:1\n");
    const int16_t logic[6] = {1};
    ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '2', '2'), -2, 0, logic, sizeof logic));
    Options(57, {{12, 1}, {14, 16}, {15, 24}, {16, 20}, {17, 40}, {18, 30}}, 3);
    Select(1, 1, 1, 1);
    // The result is held back because a failing ASSERT leaves the function at once, which would
    // skip restoring the year.
    const bool walked = RunMainLoop();
    HostYear = keepYear;
    ASSERT_TRUE(walked);
    // Zeros differ from "-" here: both notes do have a record, with no adjustment in it.
    EXPECT_EQ(AcciOffsets(), "0,0") << "without it: -64,-32";
}

} // namespace
