// Scores written by hand: parsing, the records they build, the canonical dump, round trips and the
// refusal of malformed text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "framesfixture.h"
#include "frames/framecell.h"
#include "doc/document.h"
#include "layout/layout.h"
#include "music/meter.h"
#include "pdk_records_notation.h"
#include "pdk_records_score.h"
#include "pdk_records_smartshapes.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"
#include "texts/quotedtext.h"

using host::scoretext::BuildFromText;
using host::scoretext::Dump;
using host::scoretext::ParseError;

namespace {

using ScoreText = FramesStore;

// The source tree: from the environment, else from where this file lies.
std::string SourceDir() {
    // An empty variable counts as unset. The fallback drops three parts from this file's own path,
    // so /src/tests/platform/scoretext_test.cpp gives /src; moving the file to another depth means
    // changing the number of parent_path calls.
    const char* root = std::getenv("MUVORA_SOURCE_DIR");
    if (root && *root) return root;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// A file that cannot be opened gives an empty string and no error, which is why the round-trip
// tests assert that the text is not empty before they build it.
std::string ReadExample(const char* name) {
    std::ifstream in(SourceDir() + "/examples/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the text into an empty store and returns the dump; fails the test on a parse error.
std::string BuildAndDump(const std::string& text) {
    // Both resets come first so that a second call in one test starts as the first did. The
    // records of the earlier build are gone after this, so a caller that compares two builds
    // copies host::TheStore() beforehand.
    FreshStore::Reset();
    host::frames::ForgetFrames();
    ParseError error;
    bool built = BuildFromText(text, &error);
    // EXPECT rather than ASSERT, as the fatal form returns without a value and cannot stand in a
    // function that returns a string. After a failed build the dump is still returned, so the
    // caller's own expectations may fail too.
    EXPECT_TRUE(built) << error.Text();
    return Dump();
}

// The lines of a dump that start with `prefix`, each with its line break.
std::string LinesStartingWith(const std::string& dump, const std::string& prefix) {
    // getline strips the break, so one is put back on every match, also on a last line that had
    // none. The prefix counts only at the line's start, and callers end it with a space: "measure
    // " leaves out the measuretext lines.
    std::string out;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) out += line + "\n";
    return out;
}

// Each text is refused with a message holding its expected words, building nothing.
struct Refusal {
    const char* text;
    const char* expected;
};
// Only the words of the message are checked here; ExpectRefusedAt also checks the place. The
// expectations are not fatal, so one wrong case does not hide those after it. Each case resets the
// store, so checks that need a built document have to come before a call of this.
void ExpectRefused(std::initializer_list<Refusal> cases) {
    for (const Refusal& c : cases) {
        FreshStore::Reset();
        // Counted after the reset and compared after the refusal, so that a text whose first lines
        // are valid shows whether they left records behind.
        const size_t records = host::TheStore().Size();
        ParseError error;
        EXPECT_FALSE(BuildFromText(c.text, &error)) << c.text;
        EXPECT_NE(error.message.find(c.expected), std::string::npos) << c.text << ": " << error.Text();
        EXPECT_EQ(host::TheStore().Size(), records) << c.text;
    }
}

TEST_F(ScoreText, ExampleRoundTripsThroughTheDump) {
    std::string example = ReadExample("trio.txt");
    ASSERT_FALSE(example.empty());
    // The first dump may differ in layout from the hand-written example, so it is not compared
    // with the file. What has to hold is that the dump reproduces itself and that both builds give
    // the same records.
    std::string dump = BuildAndDump(example);
    // A copy, since the next BuildAndDump empties the store that TheStore returns. ExpectSound has
    // to run before that as well, while the records of the first build are in place.
    host::Store built = host::TheStore();
    ExpectSound();
    EXPECT_EQ(BuildAndDump(dump), dump);
    EXPECT_TRUE(host::TheStore().SameRecords(built));
}

// Ends are staff/measure/position, and with the word notes the last number is an entry number:
// slur 1 runs from entry 1 to entry 2. Slur 2 runs from position 512 of measure 1 into measure 3.
// Measure 1 thus holds two marks, slur 1's at inci 0 and slur 2's at inci 1, while in measures 2
// and 3 slur 2's mark is at inci 0. That is why the mark loop looks at inci 1 for measure 1.
TEST_F(ScoreText, SlursAndArticulationsReadBack) {
    const std::string text =
        "staff 1\nmeasure 1-3\nmusic 1 1\n  G5:4,id=1,f=0x200000 A5:4,id=2 | C5:1,id=3 | C5:1\n"
        "slur 1 1 1/1/1 1/1/2 notes start=0,28,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
        "slur 2 15 1/1/512 1/3/0 flags=0x2001 end=4,-6,16643 c2=1,2,3,4,5\n"
        "articulation 1 46 font=6144 flags=0x1002 above=12 below=-12 flags22=0x0001\n"
        "articulation 2 62 alt=63\n"
        "articulate 1 1 y=14\narticulate 1 2\n";
    const std::string dump = BuildAndDump(text);
    for (const char* line :
         {"slur 1 1 1/1/1 1/1/2 notes start=0,28,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n",
          "slur 2 15 1/1/512 1/3/0 flags=0x2001 end=4,-6,16643 c2=1,2,3,4,5\n",
          "articulation 1 46 font=6144 flags=0x1002 above=12 below=-12 flags22=0x0001\n",
          "articulation 2 62 alt=63\n", "articulate 1 1 y=14\narticulate 1 2\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    // The slur over three measures is marked in each; the definitions read in the older view.
    for (int m = 1; m <= 3; ++m)
        EXPECT_TRUE(host::TheStore().Find(MAKETAG('o', 't', 'M', 'x'), {uint32_t(m), 0, m == 1 ? 1 : 0}))
            << m;
    EDTArticulationDefinition old;
    int32_t size = sizeof old;
    EDataID key{};
    key.other.cmper = 1;
    ASSERT_TRUE(FX_LoadEData(TAG_ARTICULATIONDEF, &key, &old, &size, ARTICULATIONDEF_OLD_VERSION));
    EXPECT_EQ(old.character, 46);
    EXPECT_EQ(old.fontWord, 6144);
    EXPECT_EQ(old.offsetBelow, -12);
    const host::Store built = host::TheStore();
    EXPECT_EQ(BuildAndDump(dump), dump);
    EXPECT_TRUE(host::TheStore().SameRecords(built));

    // Form is refused before references are looked up: the first cases name measures the text does
    // not write and still get the message about their form. Slurs and other shapes share one set
    // of numbers, so slur 3 after shape 3 is a duplicate. A slur takes types such as 0, 1 and 15
    // and refuses 2, while shape refuses 1 as a slur's own.
    ExpectRefused({
        {"staff 1\nslur 1 2 1/1/0 1/1/1", "expected a slur type"},
        {"staff 1\nslur 1 1 1/1 1/1/1", "expected an end as staff/measure/position"},
        {"staff 1\nslur 1 1 1/2/0 1/1/1", "expected the end after the start"},
        {"staff 1\nslur 1 1 1/1/0 1/1/1 start=1,2", "expected x,y,word"},
        {"staff 1\nslur 1 1 1/1/0 1/1/1 loud", "expected notes"},
        {"staff 1\nshape 1 1 1/1/0 1/1/1", "expected a shape type other than a slur's"},
        {"staff 1\nshape 1 70000 1/1/0 1/1/1", "expected a shape type"},
        {"staff 1\nshape 1 3 1/1/0 1/2/1 marks=3", "expected marks=none or marks such as"},
        {"staff 1\nshape 1 3 1/1/0 1/2/1 marks=1,x", "expected marks=none or marks such as"},
        {"staff 1\nshape 1 3 1/1/0 1/2/1 note=a", "expected a note index"},
        {"staff 1\nmeasure 1-2\nshape 2 25 1/1/1 1/2/2 notes", "entry 1 is not written"},
        {"staff 1\nmeasure 1\nshape 3 14 2/1/0 2/1/10", "staff 2 is not defined"},
        {"staff 1\nmeasure 1\nshape 3 14 1/1/0 1/1/10\nslur 3 0 1/1/0 1/1/10", "shape 3 is written twice"},
        {"articulation 1 46 above=x", "expected an offset in EVPU"},
        {"articulate 1 1 z=3", "expected x= or y="},
        {"staff 1\nmeasure 1\nmusic 1 1\n C4:1,id=1\narticulate 2 1", "entry 2 is not written"},
    });
}

// Shapes other than slurs: hairpins, glissandi, trill lines; marked as the host marks a new shape,
// and the marks printed only when a document holds other ones.
TEST_F(ScoreText, ShapesReadBackWithTheirMarksAndCenterShapes) {
    // Shape 1 is written with start= before flags= and shape 2 with note= before its breaks; the
    // dump is expected the other way round, so this also pins its fixed order of settings. marks=
    // comes back for shapes 3 and 4, which hold none and 1,4, and is left out for shapes 1 and 2,
    // which have the marks a new shape gets.
    const std::string text =
        "staff 1\nstaff 2\nmeasure 1-4\nmusic 1 1\n  C4:1,id=1 | D4:1,id=2 | C4:1 | C4:1\n"
        "shape 1 3 1/1/256 1/3/768 start=0,-12,0 end=0,-24,0 flags=0x8200\n"
        "shape 2 25 1/1/1 1/2/2 notes note=1 break1=4,0,0 break2=-4,0,0\n"
        "shape 3 14 2/4/0 2/4/1024 marks=none\n"
        "shape 4 2 2/1/0 2/4/0 marks=1,4\n";
    const std::string dump = BuildAndDump(text);
    for (const char* line : {"shape 1 3 1/1/256 1/3/768 flags=0x8200 start=0,-12,0 end=0,-24,0\n",
                             "shape 2 25 1/1/1 1/2/2 notes break1=4,0,0 break2=-4,0,0 note=1\n",
                             "shape 3 14 2/4/0 2/4/1024 marks=none\n", "shape 4 2 2/1/0 2/4/0 marks=1,4\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    const host::Store& store = host::TheStore();
    // Gives the shape number and center shape number of one measure's mark, or -1 and -1 when
    // there is no record, so that a missing mark differs from one holding zeros. The copy needs a
    // record at least as large as the struct.
    auto mark = [&](int measure, int inci) {
        EDTSmartShapeMeasMarkNative m;
        const host::Bytes* b = store.Find(ot_smartshapemeasmark, {uint32_t(measure), 0, inci});
        if (!b) return std::pair<int, int>{-1, -1};
        std::memcpy(&m, b->data(), sizeof m);
        return std::pair<int, int>{m.shapeNum, m.centerShapeNum};
    };
    // Shape 1: marks in measures 1 and 3, the center shape 1 in measure 2.
    EXPECT_EQ(mark(1, 0), std::pair(1, 0));
    // Measure 2 has neither end of shape 1, so its mark names center shape 1, and the record of
    // that center shape must exist as well. In measures 1 and 3, which hold the ends, the number
    // is 0.
    EXPECT_EQ(mark(2, 0), std::pair(1, 1));
    EXPECT_EQ(mark(3, 0), std::pair(1, 0));
    EXPECT_TRUE(store.Find(dt_centershape, {1, 1, 0}));
    // The glissando between entries 1 and 2 has an entry mark on each.
    EXPECT_TRUE(store.Find(ed_smartshapeentmark, {1, 0, 0}));
    EXPECT_TRUE(store.Find(ed_smartshapeentmark, {2, 0, 0}));
    // Entry 3 is the note of measure 3, numbered on from id=2. Shape 1 ends over it but is tied to
    // positions and not to entries, so no entry mark may appear there.
    EXPECT_FALSE(store.Find(ed_smartshapeentmark, {3, 0, 0}));
    const host::Store built = host::TheStore();
    EXPECT_EQ(BuildAndDump(dump), dump);
    EXPECT_TRUE(host::TheStore().SameRecords(built));
}

// Chord symbols, suffixes and the per-note records: each line builds its record at the next inci
// and reads back as written.
TEST_F(ScoreText, ChordsSuffixesAndNoteRecordsReadBack) {
    // 4 + 62 + 2 digits make the 68 digits, or 34 bytes, that info= demands, with nonzero bytes at
    // both ends so that a shifted or shortened copy shows.
    const std::string info = "0102" + std::string(62, '0') + "ff";
    // These lines are looked for as one block in the dump, so their order is tested along with
    // their words. The second chord on 1/1 and the second notehead of entry 1 go to the next inci
    // of the same key.
    const std::string lines = "chord 1/1 6 hidden suffix=1 y=-20\n"
                              "chord 1/1 6b\n"
                              "chord 1/2 0 bass=4# hiddenbass flags=0x0080\n"
                              "chord entry 2 3bb suffix=0 tail=00000000000000000001\n"
                              "suffix 1 'H'@0,0,3,12,0 32@20,0,3,12,128 '7'@40,-5,0,4608,0,2 info=" +
                              info + "\nsuffix 2 info=" + info +
                              "\n"
                              "notehead 1 2 char=0xE0E1 size=100\n"
                              "notehead 1 3 size=60 x=8\n"
                              "accidental 1 3 word2=85 x=2\n"
                              "playback 1 1 key=-127 velocity=-127\n";
    const std::string dump =
        BuildAndDump("staff 1\nmeasure 1-2\nmusic 1 1\n  C4+F4:2,id=1,f=0x420000 D4:2 | C4:1\n" + lines);
    EXPECT_NE(dump.find(lines), std::string::npos) << dump;
    const host::Store built = host::TheStore();
    EXPECT_EQ(BuildAndDump(dump), dump);
    EXPECT_TRUE(host::TheStore().SameRecords(built));
    // B hidden with suffix 1 at -20; B flat next; the bass hidden with a flag of its own.
    const host::Bytes* chord = built.Find(MAKETAG('S', 'D', 'C', 'h'), {1, 1, 0});
    ASSERT_NE(chord, nullptr);
    // The bytes are little-endian words: 0x2006 is step 6 with the hidden bit 0x2000, then 0,
    // suffix 1, 0, and 0xFFEC for y=-20. Only the first ten bytes are compared.
    EXPECT_EQ(host::HexText(*chord).substr(0, 20), "0620000001000000ecff");
    ASSERT_NE(built.Find(MAKETAG('S', 'D', 'C', 'h'), {1, 1, 1}), nullptr);
    // 0x00C0 is the written flag 0x0080 joined with 0x0040, which the line's words set, over step
    // 0; the bytes 04 and 01 are bass step 4 and its one sharp.
    EXPECT_EQ(host::HexText(*built.Find(MAKETAG('S', 'D', 'C', 'h'), {1, 2, 0})).substr(0, 8), "c0000401");
    // Inci 2 is the third element, '7'@40,-5,0,4608,0,2. As little-endian values, 0x37 is the
    // character 7 in four bytes, 0x28 is x 40, 0xFFFB is y -5, then come font 0, size 0x1200 or
    // 4608, flags 0 and the trailing 2.
    EXPECT_EQ(host::HexText(*built.Find(MAKETAG('S', 'O', 'I', 'V'), {1, 0, 2})),
              "370000002800fbff0000001200000200");
    EXPECT_EQ(host::HexText(*built.Find(MAKETAG('E', '\x02', 'c', 'n'), {1, 0, 1})).substr(0, 12),
              "03003c000800");
    // Note ID 1 leads; the last two words are 0xFF81, which is -127 as a signed 16-bit value, once
    // for key and once for velocity.
    EXPECT_EQ(host::HexText(*built.Find(MAKETAG('e', 'd', 'a', 'c'), {1, 0, 0})), "01000000000081ff81ff");

    // Many of these texts define no staff or measure and are still refused for their form, so the
    // words are parsed before references are checked. key=40000 does not fit a signed 16-bit
    // value, whose largest is 32767. The last two cases are well formed and fail on the entry and
    // the staff they name.
    struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {"chord 1 6", "expected staff/measure or entry"},
        {"chord 1/1 6x", "expected a step 0 to 31 with # or b"},
        {"chord 1/1 6######## ", "expected a step 0 to 31"},
        {"chord 1/1 6 loud", "expected hidden, suffix="},
        {"chord entry", "expected an entry number"},
        {"suffix 1 'H'@0,0", "expected x,y,font,size,flags"},
        {"suffix 1 H", "expected an element"},
        {"suffix 1 info=00", "expected 68 hex digits"},
        {"notehead 1", "expected an entry number and a note ID"},
        {"notehead 1 2 colour=3", "expected char=, size=, x= or tail="},
        {"playback 1 2 key=40000", "expected a value"},
        // One sign only, before the digits.
        {"playback 1 2 key=--5", "expected a value"},
        {"playback 1 2 key=-0x-5", "expected a value"},
        {"staff 1\nmeasure 1\nmusic 1 1\n C4:1\nplayback 2 1 key=1", "entry 2 is not written"},
        {"staff 1\nchord 2/1 6", "staff 2 is not defined"},
    };
    // No reset stands between the cases, so they run over the document built above, and the
    // refusal has to depend on the text alone.
    for (const auto& c : bad) {
        ParseError error;
        EXPECT_FALSE(BuildFromText(c.text, &error)) << c.text;
        EXPECT_NE(error.message.find(c.expected), std::string::npos) << c.text << ": " << error.Text();
    }
}

// Checks the builder against record values worked out by hand and not against its own dump, which
// would not show an error made the same way in both directions. The text is indented and starts
// with a blank line, neither of which matters to the parser, and a null error pointer is accepted.
TEST_F(ScoreText, BuildsTheRecordsItDescribes) {
    ASSERT_TRUE(BuildFromText(R"(
        staff 4 name "Clarinet" clef treble transpose Bb
        staff 2 clef bass
        measure 1 time 6/8 key G
        music 4 1
          F#5~:4. =~F#5+A5:8 [3:2/16 =G4:16 =G4:16 =G4:16] |
          r@D5:4,id=20 E4:4,frozen,up (C4:8 D4:8)
    )",
                              nullptr));
    // Key G has one sharp, and the Bb transposition adds two for the written part, which makes 3.
    EXPECT_EQ(FX_GetKeySig(1, 4, 1, nullptr, FX_VERSION), 3); // G major shows as A major
    // Read takes the staff's slot, not its number: staff 4 is defined first and stands in slot 1.
    // Layers count from 0 here, and a music line without the word layer goes to 0.
    auto m1 = Read(1, 1, 0);
    ASSERT_EQ(m1.size(), 5u);
    // The unary plus makes a value of the packed field, since the macro takes its arguments by
    // reference and a packed field cannot bind to one.
    EXPECT_EQ(+m1[0].notes[0].harmLev, 6); // F#5 is the seventh above the tonic G4, natural to the key
    EXPECT_EQ(+m1[0].notes[0].harmAlt, 0);
    // A ~ after the pitch starts a tie and a ~ before it ends one. The upper 16 bits of the note's
    // flags repeat its note ID, 1 for the first note, hence 0x10000.
    EXPECT_EQ(+m1[0].notes[0].flags, NF_TIESTART | 0x10000u);
    EXPECT_EQ(+m1[1].notes[0].flags, NF_TIEEND | 0x10000u);
    EXPECT_EQ(+m1[1].flags, EF_NOTE); // beamed to the one before
    EXPECT_EQ(+m1[2].flags, EF_NOTE | EF_TUPLET);
    // In EDU, with 1024 to a quarter: the dotted quarter lasts 1536 and the eighth 512, so the
    // triplet starts at 2048. Three sixteenths share 512, about 170.67 each, and the starts are
    // cut to whole numbers: 2048 + 170 = 2218 and 2048 + 341 = 2389.
    int32_t positions[] = {0, 1536, 2048, 2218, 2389};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(+m1[i].entryNumber, uint32_t(i + 1));
        EXPECT_EQ(+m1[i].elldur, positions[i]);
    }
    // The bracket's tuplet hangs on its first entry, number 3, once for the three notes.
    EXPECT_EQ(host::frames::ReadTuplets(3).size(), 1u);
    auto m2 = Read(1, 2, 0);
    ASSERT_EQ(m2.size(), 4u);
    EXPECT_EQ(+m2[0].flags, EF_BEAMSTART); // a rest placed by its note
    // id=20 sets the number and the entries after it count on from there, so the two voice 2 notes
    // are 22 and 23.
    EXPECT_EQ(+m2[0].entryNumber, 20u);
    EXPECT_EQ(+m2[1].flags, EF_NOTE | EF_BEAMSTART | EF_FREEZESTEM | EF_STEMUP | EF_V2LAUNCH);
    // The parentheses become voice 2 entries launched by the note before them, which is why E4
    // carries EF_V2LAUNCH. Voice 2 starts where E4 does, at 1024, so its second eighth lies at
    // 1024 + 512 = 1536.
    EXPECT_EQ(+m2[2].flags, EF_NOTE | EF_BEAMSTART | EF_VOICE2);
    EXPECT_EQ(+m2[3].entryNumber, 23u);
    EXPECT_EQ(+m2[3].elldur, 1536);
    // Slots follow the order of the staff lines, not the staff numbers, and count from 1: staff 4,
    // then staff 2.
    EXPECT_EQ(host::frames::StaffAtSlot(0, 1), 4);
    EXPECT_EQ(host::frames::StaffAtSlot(0, 2), 2);
    // The text has a measure line for measure 1 alone; the second measure comes into being through
    // the bar line in the music.
    EXPECT_EQ(host::TheStore().MeasureCount(), 2);
    ExpectSound();
}

// Each text is refused at its line and column with a message holding its expected words, building
// nothing.
struct PlacedRefusal {
    // A std::string and not a C string, so that a case can hold a NUL inside its text.
    std::string text;
    int line, column;
    const char* expected;
};
// The reset leaves the store empty, so its size can be compared with 0 directly: valid lines
// before the bad one must not leave records either.
void ExpectRefusedAt(const std::vector<PlacedRefusal>& cases) {
    for (const PlacedRefusal& c : cases) {
        FreshStore::Reset();
        ParseError error;
        EXPECT_FALSE(BuildFromText(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.Text();
        EXPECT_EQ(error.column, c.column) << c.text << " -> " << error.Text();
        EXPECT_NE(error.message.find(c.expected), std::string::npos) << c.text << " -> " << error.Text();
        EXPECT_EQ(host::TheStore().Size(), 0u) << c.text; // nothing half-built
    }
}

// Columns count from 1. In "  [3:2/8 C4:8 D4:8]" the closing bracket is column 19, where the
// tuplet turns out to hold 2 x 512 = 1024 EDU and not 3 x 512 = 1536. In C4:2 D4:2 E4:4 the total
// passes 4096 with the third entry, 2048 + 2048 + 1024 = 5120, so E4 at column 13 is named. Voice
// 2 counts from its launching note: D4 starts at 2048, E4 ends at 4096 and F4 at 6144.
TEST_F(ScoreText, MalformedTextIsRefusedWithItsPlace) {
    // The text "stave 1" appears twice because one message holds both expected parts and a case
    // looks for one substring. Staff ranges of a group follow the order in which the staves are
    // defined, not their numbers: with staff 2 defined before staff 1, the range 1-2 is the wrong
    // way round. The 13-note chord is refused at its last note, column 3 + 12 x 3 = 39.
    ExpectRefusedAt({
        {"stave 1", 1, 1, "expected staff, measure or music"},
        {"staff 0", 1, 7, "expected a staff number"},
        {"staff 1 name Flute", 1, 14, "expected a quoted text"},
        {"staff 1 name \"Flute", 1, 14, "closing quote"},
        {"staff 1 clef banjo", 1, 14, "expected a clef"},
        {"staff 1\nstaff 1", 2, 1, "already defined"},
        {"staff 1 transpose up", 1, 19, "expected a transposition"},
        {"measure 3-1", 1, 9, "range"},
        {"measure 1 time 4/5", 1, 16, "time signature"},
        {"measure 1 key H", 1, 15, "expected a key"},
        {"measure 1 key G#", 1, 15, "expected a key"}, // eight sharps
        {"music 2 1\n  C4:4", 1, 1, "staff 2 is not defined"},
        {"staff 1\nmusic 1 1\n  C4", 3, 5, "expected : and a duration"},
        {"staff 1\nmusic 1 1\n  C4:3", 3, 6, "expected a duration"},
        {"staff 1\nmusic 1 1\n  H4:4", 3, 3, "expected a pitch"},
        {"staff 1\nmusic 1 1\n  C4:4,loud", 3, 8, "expected an entry setting"},
        {"staff 1\nmusic 1 1\n  (C4:4)", 3, 3, "launch voice 2"},
        {"staff 1\nmusic 1 1\n  C4:4 (D4:4", 3, 8, "expected ) to close"},
        {"staff 1\nmusic 1 1\n  [3:2/8 C4:8 D4:8]", 3, 19, "holds 1024 EDU, expected 1536"},
        {"staff 1\nmusic 1 1\n  [3:2/8 C4:8 | D4:8]", 3, 3, "expected ] to close"},
        {"staff 1\nmusic 1 1\n  C4:4,id=2 D4:4,id=2", 3, 13, "entry number 2 is already used"},
        {"staff 1\nmusic 1 1\n  C4:4\nmusic 1 1\n  D4:4", 4, 1, "already has entries"},
        {"staff 1\nmusic 1 1 layer 5", 2, 17, "expected a layer"},
        {"staff 1\nmusic 1 1\n  C4+D4+E4+F4+G4+A4+B4+C5+D5+E5+F5+G5+A5:4", 3, 39, "at most 12 notes"},
        // Unknown words are named; one at the start of a line is taken for a keyword.
        {"stave 1", 1, 1, "unknown keyword \"stave\""},
        {"staff 1\ntempo 120", 2, 1, "unknown keyword \"tempo\""},
        {"measure 1 time 4/4\n  tempo 120", 2, 3, "unknown keyword \"tempo\""},
        {"staff 1\nmusic 1 1\n  C4:4\ntempo 120", 4, 1, "unknown keyword \"tempo\""},
        {"measure 1 tempo 120", 1, 11, "unknown measure setting \"tempo\""},
        {"staff 1 colour red", 1, 9, "unknown staff setting \"colour\""},
        {"\xEF\xBB\xBFstave 1", 1, 1, "unknown keyword \"stave\""}, // the mark takes no column
        // A measure may not last longer than its staff's meter; the entry that passes it is named.
        {"staff 1\nmusic 1 1\n  C4:2 D4:2 E4:4", 3, 13, "lasts 5120 EDU, longer than its meter 4/4"},
        {"staff 1\nmeasure 2 time 3/4\nmusic 1 1\n  C4:1 | D4:2 E4:2", 4, 15, "longer than its meter 3/4"},
        {"staff 1\nstaff 2\nmeasure 1 meter 2 3/4\nmusic 1 1\n  C4:1\nmusic 2 1\n  C4:2 D4:2", 7, 8,
         "measure 1 of staff 2 lasts 4096 EDU, longer than its meter 3/4 (3072 EDU)"},
        {"staff 1\nmusic 1 1\n  C4:2 D4:2 (E4:2 F4:2)", 3, 19, "lasts 6144 EDU"}, // voice 2 too
        {"staff 1\nmeasure 1 meter 3 3/4", 2, 17, "staff 3 is not defined"},
        {"staff 1\nmeasure 1 meter 1 3/5", 2, 19, "expected a time signature"},
        // Chords are written lowest note first.
        {"staff 1\nmusic 1 1\n  G4+E4:4", 3, 6, "lowest first: E4 is below G4"},
        {"staff 1\nmusic 1 1\n  C4+Eb4+E4+Db4:4", 3, 13, "Db4 is below E4"},
        {"staff 1\nmusic 1 1\n  r@F5+D5:4", 3, 8, "D5 is below F5"},
        // Spacing and layout lines
        {"measure 1 width wide", 1, 17, "expected a width"},
        {"measure 1 spacing 9", 1, 19, "expected a spacing mode"},
        {"chart 1 0@10", 1, 1, "expected the chart's width"},
        {"chart 1 width 90 10-20", 1, 18, "expected a handle"},
        {"chart 1 width 90 0@40000", 1, 18, "expected a handle"},
        {"chart 1 width 90\nchart 1 width 80", 2, 1, "already has a beat chart"},
        {"mmrest 1 width 200 until 3", 1, 20, "expected end"},
        {"system 2 measures 1-3", 1, 1, "expected system 1 next"},
        {"system 1 measures 3-1", 1, 19, "range of measures"},
        {"system 1 measures 1-2 staves", 1, 23, "expected the system's staves"},
        {"lock 1 to 3", 1, 8, "expected end"},
        // Expression assignments
        {"assign 1 list=0 1", 1, 10, "expected list=<staff list>"},
        {"assign 1 list= 1", 1, 10, "expected list=<staff list>"},
        {"assign 1 staff 1", 1, 10, "expected a staff number or list=<staff list>"},
        // Staff groups
        {"staff 1\nstaff 2\ngroup 1 staves 1-3", 3, 16, "staff 3 is not defined"},
        {"staff 1\nstaff 2\ngroup 1 staves 4", 3, 16, "staff 4 is not defined"},
        {"staff 1\nstaff 2\ngroup 1 staves 2-1", 3, 16, "staff 2 comes after staff 1"},
        {"staff 2\nstaff 1\ngroup 1 staves 1-2", 3, 16, "staff 1 comes after staff 2"},
        {"staff 1\ngroup 1 staves 1\ngroup 1 staves 1", 3, 1, "group 1 is already defined"},
        {"staff 1\ngroup 0 staves 1", 2, 7, "expected a group number"},
        {"staff 1\ngroup 1 1-2", 2, 9, "expected staves"},
        {"staff 1\ngroup 1 staves", 2, 15, "expected the group's staves"},
        {"staff 1\ngroup 1 staves 1-x", 2, 16, "expected the group's first and last staff"},
        {"staff 1\ngroup 1 staves 0", 2, 16, "expected the group's first and last staff"},
        {"staff 1\ngroup 1 staves 1 name Winds", 2, 23, "expected the group's name in quotes"},
        {"staff 1\ngroup 1 staves 1 namey high", 2, 24, "expected a vertical position"},
        {"staff 1\ngroup 1 staves 1 bracket 2", 2, 18, "unknown group setting \"bracket\""},
        {"staff 1\ngroup 1 staves 1\nbrace 1", 3, 1, "unknown keyword \"brace\""},
    });
}

// Every staff a line names is one the score defines, wherever its staff line stands; the first
// line naming one it does not is refused at the staff.
TEST_F(ScoreText, ALineNamesOnlyStavesTheScoreDefines) {
    ExpectRefusedAt({
        {"staff 1\nstaff 2\nsystem 1 measures 1-3 staves 1 3 2", 3, 32, "staff 3 is not defined"},
        {"staff 1\nstaff 2\nsystem 1 measures 1-3 staves 1 2@-300 9@-600", 3, 39, "staff 9 is not defined"},
        {"staff 1\nmeasure 1\nmeasuretext 9 1 \"x\"", 3, 13, "staff 9 is not defined"},
        {"staff 1\nmeasure 1\nassign 1 9 1", 3, 10, "staff 9 is not defined"},
        {"staff 1\nexprbaseline above 20 staff=9", 2, 23, "staff 9 is not defined"},
        {"staff 1\nexprbaseline below 20 system=1 staff=9", 2, 32, "staff 9 is not defined"},
        {"staff 1\nmeasure 1\nslur 1 0 9/1/0 1/1/10", 3, 10, "staff 9 is not defined"},
        {"staff 1\ngroup 1 staves 9", 2, 16, "staff 9 is not defined"},
        {"staff 1\nmeasure 1 meter 9 3/4", 2, 17, "staff 9 is not defined"},
        {"music 9 1\n  C4:4\nstaff 1", 1, 1, "staff 9 is not defined"},
        // The first in the text is named.
        {"assign 1 8 1\nmeasuretext 7 1 \"x\"\nstaff 1", 1, 10, "staff 8 is not defined"},
    });
    // A staff defined after the line naming it is named well; assign's 0 is every staff.
    const std::string dump = BuildAndDump("system 1 measures 1-1 staves 2 1\nmeasuretext 2 1 \"x\"\n"
                                          "assign 1 2 1\nassign 1 0 1\nexprbaseline above 20 staff=2\n"
                                          "staff 1\nstaff 2\nexpression 1 \"p\"");
    // The text gave no margins; the dump fills them in as 0 0. The staff order 2 1 is kept as
    // written, though staff 1 is defined first.
    EXPECT_NE(dump.find("system 1 measures 1-1 margins 0 0 staves 2 1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("measuretext 2 1 \"x\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("exprbaseline above 20 staff=2"), std::string::npos) << dump;
}

// A second line or setting for one thing is refused where it stands, naming where the first stood,
// rather than one of them winning silently.
TEST_F(ScoreText, ASecondLineOrSettingForOneThingIsRefusedNamingTheFirst) {
    // The refusal stands at the second occurrence, and the message carries the place of the first.
    // Some clashes are wider than an equal word: a shape and a slur share their numbers, a record
    // and a norecord line share a key, the expression font and the palette exist once for the
    // score whatever their values, and a tie mark does not make G4~ another note than G4. A range
    // of measures clashes in the single measure both lines give, as measure 3 of 1-4.
    ExpectRefusedAt({
        // Settings given twice on one line
        {"staff 1 name \"A\" name \"B\"", 1, 18,
         "name is given twice on this line (first at line 1, column 9)"},
        {"staff 1 abbr \"A\" abbr \"B\"", 1, 18,
         "abbr is given twice on this line (first at line 1, column 9)"},
        {"staff 1 clef bass clef treble", 1, 19,
         "clef is given twice on this line (first at line 1, column 9)"},
        {"staff 1 transpose Bb transpose F", 1, 22,
         "transpose is given twice on this line (first at line 1, column 9)"},
        {"staff 1\ngroup 1 staves 1 name \"A\" name \"B\"", 2, 27,
         "name is given twice on this line (first at line 2, column 18)"},
        {"measure 1 time 3/4 time 2/4", 1, 20,
         "time is given twice on this line (first at line 1, column 11)"},
        {"measure 1 key G key D", 1, 17, "key is given twice on this line (first at line 1, column 11)"},
        {"measure 1 width 300 width 200", 1, 21,
         "width is given twice on this line (first at line 1, column 11)"},
        {"staff 1\nmeasure 1 meter 1 3/4 meter 1 2/4", 2, 29,
         "the meter of staff 1 is given twice on this line (first at line 2, column 17)"},
        {"system 1 measures 1-1 margins 0 0 margins 1 1", 1, 35,
         "margins is given twice on this line (first at line 1, column 23)"},
        {"staff 1\nmusic 1 1\n  C4:4,id=5,id=6", 3, 13,
         "id= is given twice on this line (first at line 3, column 8)"},
        {"staff 1\nmusic 1 1\n  C4:4,x=5,x=5", 3, 12,
         "x= is given twice on this line (first at line 3, column 8)"},
        {"staff 1\nmusic 1 1\n  C4:4,grace,grace", 3, 14,
         "grace is given twice on this line (first at line 3, column 8)"},
        {"staff 1\nmusic 1 1\n  C4{id=3,id=4}:4", 3, 11,
         "id= is given twice on this line (first at line 3, column 6)"},
        {"staff 1\nmusic 1 1\n  C4:4\nslur 1 1 1/1/0 1/1/10 start=1,2,3 start=4,5,6", 4, 35,
         "start is given twice on this line (first at line 4, column 23)"},
        {"articulation 1 65 font=1 font=2", 1, 26,
         "font is given twice on this line (first at line 1, column 19)"},
        {"expression 1 \"p\" marking 1 marking 2", 1, 28,
         "marking is given twice on this line (first at line 1, column 18)"},
        {"staff 1\nmeasure 1\nchord 1/1 0 y=5 y=6", 3, 17,
         "y= is given twice on this line (first at line 3, column 13)"},
        {"staff 1\nmeasure 1\nchord 1/1 0 hidden hidden", 3, 20,
         "hidden is given twice on this line (first at line 3, column 13)"},
        {"staff 1\nmusic 1 1\n  C4:4,id=1\nchord entry 1 0 bass=2 hiddenbass y=1 hiddenbass", 4, 39,
         "hiddenbass is given twice on this line (first at line 4, column 24)"},
        // A chord's notes, each once
        {"staff 1\nmusic 1 1\n  C4+C4:4", 3, 6,
         "expected each note of a chord once: C4 is written twice (,unordered keeps them as written) "
         "(first at line 3, column 3)"},
        {"staff 1\nmusic 1 1\n  E4+G4~+G4:4", 3, 10, "G4 is written twice"},
        // A measure's words, each once
        {"staff 1\nmusic 1 1\n  saved r:2\n  resaved r:2", 4, 3,
         "this measure is already marked saved (first at line 3, column 3)"},
        {"staff 1\nmusic 1 1\n  resaved r:2 saved r:2", 3, 15,
         "this measure is already marked resaved (first at line 3, column 3)"},
        {"staff 1\nmusic 1 1\n  overfull C4:1 overfull C4:4", 3, 17,
         "this measure is already marked overfull (first at line 3, column 3)"},
        // Second lines for one thing
        {"staff 1\nstaff 1", 2, 1, "staff 1 is already defined (first at line 1, column 1)"},
        {"category 2 \"A\"\ncategory 2 \"B\"", 2, 1,
         "category 2 is already defined (first at line 1, column 1)"},
        {"articulation 3 65\narticulation 3 66", 2, 1,
         "articulation 3 is already defined (first at line 1, column 1)"},
        {"suffix 1 65@0,0,0,12,0\nsuffix 1 66@0,0,0,12,0", 2, 1,
         "suffix 1 is already defined (first at line 1, column 1)"},
        {"expressionfont 1 24 0\nexpressionfont 2 24 0", 2, 1,
         "the expression font is already given (first at line 1, column 1)"},
        {"expression 1 \"p\"\nexpression 1 \"f\"", 2, 1, "expression 1 is already defined (first at line 1"},
        {"lyrics verse 1 \"a\"\nlyrics verse 1 \"b\"", 2, 8, "verse 1 is already defined (first at line 1"},
        {"chart 1 width 90\nchart 1 width 80", 2, 1, "already has a beat chart (first at line 1, column 1)"},
        {"mmrest 1 width 200 end 3\nmmrest 1 width 100 end 2", 2, 1,
         "measure 1 already has a multimeasure rest (first at line 1, column 1)"},
        {"repeat 2\nrepeat 2 back 1", 2, 1,
         "measure 2 already ends with a repeat (first at line 1, column 1)"},
        {"lock 1 end 3\nlock 1 end 4", 2, 1, "lock from measure 1 is already given (first at line 1"},
        {"palette 1:241\npalette 2:241", 2, 1, "the palette order is already given (first at line 1"},
        {"exprbaseline above 10 staff=1\nexprbaseline above 20 staff=1", 2, 1,
         "this expression baseline is already given (first at line 1"},
        {"staff 1\nmusic 1 1\n  C4:4\nmusic 1 1\n  D4:4", 4, 1,
         "already has entries (first at line 2, column 1)"},
        {"staff 1\nmeasure 1\nshape 3 14 1/1/0 1/1/10\nslur 3 0 1/1/0 1/1/10", 4, 6,
         "shape 3 is written twice (first at line 3, column 1)"},
        {"staff 1\nrecord txbl 9/0 00\nrecord txbl 9/0 01", 3, 8,
         "the record txbl 9/0 is already given (first at line 2, column 8)"},
        {"staff 1\nrecord txbl 9/0 00\nnorecord txbl 9/0", 3, 10,
         "the record txbl 9/0 is already given (first at line 2, column 8)"},
        // Words a line takes once, repeated
        {"category 2 \"A\" values 1 2 3 4 5 6 values 1 2 3 4 5 6", 1, 35,
         "values is given twice on this line (first at line 1, column 16)"},
        {"repeat 3 back 1 back 2", 1, 17, "back is given twice on this line (first at line 1, column 10)"},
        {"staff 1\ngroup 1 staves 1 staves 1", 2, 18,
         "staves is given twice on this line (first at line 2, column 9)"},
        {"staff 1\nstaff 2\nsystem 1 measures 1-3 staves 1 2@-300 1 locked", 3, 39,
         "staff 1 is given twice on this line (first at line 3, column 30)"},
        // Measure lines for one measure merge; a setting both give differently is refused.
        {"measure 2 time 3/4 key Eb\nmeasure 2 key G width 300", 2, 11,
         "measure 2 already has its key (first at line 1, column 20)"},
        {"measure 1-4 width 300\nmeasure 3 width 200", 2, 11,
         "measure 3 already has its width (first at line 1, column 13)"},
        {"staff 1\nmeasure 1 meter 1 3/4\nmeasure 1 meter 1 score", 3, 17,
         "measure 1 already has the meter of staff 1 (first at line 2, column 17)"},
    });
}

// Lines for one measure add up in either order, and a setting given by both is accepted when the
// values agree. The key carries on to later measures: key G from measure 2 also shows in measure 3
// of the range. Width and spacing belong to the measures a line names, so spacing 2 stays with
// measure 2, and measure 3 has its width from the range. A measure before the first one named gets
// 4/4 and C.
TEST_F(ScoreText, LinesForOneMeasureMergeWhatTheyGive) {
    struct {
        const char* text;
        const char* dumped; // the measure lines of the dump
    } cases[] = {
        {"measure 2 time 3/4 key Eb\nmeasure 2 width 300",
         "measure 1 time 4/4 key C\nmeasure 2 time 3/4 key Eb width 300\n"},
        {"measure 2 width 300\nmeasure 2 time 3/4 key Eb",
         "measure 1 time 4/4 key C\nmeasure 2 time 3/4 key Eb width 300\n"},
        // What both give alike is no clash; a range takes a later line's settings where it names them.
        {"measure 1-3 time 3/4 width 300\nmeasure 2 time 3/4 key G spacing 2",
         "measure 1 time 3/4 key C width 300\nmeasure 2 time 3/4 key G width 300 spacing 2\n"
         "measure 3 time 3/4 key G width 300\n"},
        {"staff 2\nmeasure 1 meter 1 3/4\nmeasure 1 meter 2 2/4 key F",
         "measure 1 time 4/4 key F meter 1 3/4 meter 2 2/4\n"},
    };
    for (const auto& c : cases) {
        const std::string dump = BuildAndDump(std::string("staff 1\n") + c.text);
        EXPECT_EQ(LinesStartingWith(dump, "measure "), c.dumped) << c.text;
        EXPECT_EQ(BuildAndDump(dump), dump) << c.text;
    }
}

// The text is UTF-8 throughout, and no text holds a NUL: anything else is refused at the byte.
TEST_F(ScoreText, MalformedUtf8AndNulAreRefusedAtTheirPlace) {
    // The column is that of the first byte of the bad sequence; the opening quote of a staff name
    // is column 14. Comments and bare words are checked like quoted texts. Cases with a NUL pass a
    // length to std::string, as its constructor from a C string would stop at the NUL.
    ExpectRefusedAt({
        {"staff 1 name \"a\xC0\xAF\"", 1, 16, "not UTF-8: '\\xC0'"}, // an overlong '/'
        {"staff 1 name \"a\xFF\"", 1, 16, "not UTF-8: '\\xFF'"},
        {"staff 1 name \"\xED\xA0\x80\"", 1, 15, "not UTF-8: '\\xED'"},     // a surrogate
        {"staff 1 name \"\xF4\x90\x80\x80\"", 1, 15, "not UTF-8: '\\xF4'"}, // past U+10FFFF
        {"staff 1 name \"\xF5\x80\x80\x80\"", 1, 15, "not UTF-8: '\\xF5'"},
        {"staff 1 name \"\xE0\x80\xAF\"", 1, 15, "not UTF-8: '\\xE0'"},     // overlong, three bytes
        {"staff 1 name \"\xF0\x80\x80\xAF\"", 1, 15, "not UTF-8: '\\xF0'"}, // overlong, four bytes
        {"staff 1 name \"\x80\"", 1, 15, "not UTF-8: '\\x80'"},             // a continuation alone
        {"staff 1 name \"\xE2\x82\"", 1, 15, "not UTF-8: '\\xE2'"},         // cut short
        {"staff 1 name \"ok\"\nstaff 2 abbr \"\xE2\x82", 2, 15, "not UTF-8: '\\xE2'"}, // at the end
        {"staff 1 # caf\xE9\n", 1, 14, "not UTF-8: '\\xE9'"},                          // in a comment too
        {"staff 1 cl\xFF"
         "ef bass",
         1, 11, "not UTF-8: '\\xFF'"}, // in a word
        {"lyrics verse 1 \"la \xC1\xBF\"", 1, 20, "not UTF-8: '\\xC1'"},
        {"expression 1 \"p\" description \"\xFE\"", 1, 31, "not UTF-8: '\\xFE'"},
        {std::string("staff 1 name \"a\0b\"", 18), 1, 16, "a text may not hold a NUL character"},
        {std::string("category 1 \"\0\"", 15), 1, 13, "a text may not hold a NUL character"},
    });
    // Well-formed UTF-8 up to U+10FFFF reads back as it stands.
    for (const char* name : {"caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9D\x84\x9E", "\xF4\x8F\xBF\xBF",
                             "\xEF\xBF\xBD", "\xED\x9F\xBF"}) {
        // These names reach to the edges of the valid range, U+10FFFF and the last code point
        // before the surrogates among them, and must come back byte for byte and unescaped. clef
        // treble is the default that the dump adds after the name.
        const std::string dump = BuildAndDump(std::string("staff 1 name \"") + name + "\"");
        EXPECT_NE(dump.find(std::string("staff 1 name \"") + name + "\" clef treble\n"), std::string::npos)
            << dump;
        EXPECT_EQ(BuildAndDump(dump), dump);
    }
}

// A line ends with LF, CR LF or a lone CR alike: a comment ends at its line's end whichever it is,
// and a refusal counts lines and columns the same way.
TEST_F(ScoreText, EveryLineEndEndsALine) {
    // One comment has a line of its own and one follows settings, so a line end that is missed
    // would swallow the line after it.
    const std::string lf = "staff 1\nmeasure 1-2\n# c\nmeasure 3 time 3/4 # three\nmusic 1 1\n C4:1 | C4:1 "
                           "| C4:2.\nmeasuretext 1 2 \"a\" \"b\"\n";
    const std::string dump = BuildAndDump(lf);
    // Both searches look for text that follows a comment: had the comment run past its line end,
    // the reference dump itself would lack them.
    ASSERT_NE(dump.find("measure 3 time 3/4"), std::string::npos) << dump;
    ASSERT_NE(dump.find("C4:2."), std::string::npos) << dump;
    for (const char* end : {"\r", "\r\n", "\r\r\n", "\n\r"}) {
        // Each LF is replaced by the other ending. CR CR LF and LF CR hold two line ends, so they
        // put a blank line after each line, which must not change the dump.
        std::string text;
        for (char c : lf)
            c == '\n' ? text += end : text += c;
        EXPECT_EQ(BuildAndDump(text), dump) << ::testing::PrintToString(text);
    }
    ExpectRefusedAt({
        {"staff 1\r# c\rstaff 1", 3, 1, "staff 1 is already defined (first at line 1, column 1)"},
        {"staff 1\r\n# c\r\nstaff 1", 3, 1, "staff 1 is already defined (first at line 1, column 1)"},
        {"staff 1\r\rstaff 2 clef banjo", 3, 14, "expected a clef"},
        {"staff 1 name \"a\rb\"", 1, 14, "expected the closing quote of this text"},
        {"staff 1\rstaff 2 name \"\xFF\"", 2, 15, "not UTF-8: '\\xFF'"},
    });
}

// Laid out as `muvora new --from` lays a document out, a system holds the measures the layout gives
// it: a system line that says others is refused at its measures, building nothing.
TEST_F(ScoreText, LaidOutSystemLinesHoldTheirMeasuresOrAreRefused) {
    struct {
        const char* text;
        int line, column;     // of the refusal; 0: built
        const char* expected; // the message, or the system lines of the built document's dump
    } cases[] = {
        {"measure 1-3\nsystem 1 measures 1-1\nsystem 2 measures 2-3", 3, 19,
         "system 1 holds measures 1-3 as the layout places them, not 1-1 (locked keeps a system's measures "
         "together)"},
        {"measure 1-3\nsystem 1 measures 1-3\nsystem 2 measures 4-4", 4, 19,
         "system 2 is not laid out: the systems before it hold every measure (locked keeps"},
        {"measure 1-12\nsystem 1 measures 1-8 locked\nsystem 2 measures 9-11", 4, 19,
         "system 2 holds measures 9-12 as the layout places them, not 9-11 ("},
        {"measure 1-3\nsystem 1 measures 1-1 locked\nsystem 2 measures 2-3", 0, 0,
         "system 1 measures 1-1 margins 0 0 staves 1 locked\nsystem 2 measures 2-3 margins 0 0 staves 1\n"},
        {"measure 1-12\nsystem 1 measures 1-9 margins 0 0\nsystem 2 measures 10-12", 0, 0,
         "system 1 measures 1-9 margins 0 0 staves 1\nsystem 2 measures 10-12 margins 0 0 staves 1\n"},
        {"measure 1-3 width 1200\nsystem 1 measures 1-1\nsystem 2 measures 2-2\nsystem 3 measures 3-3", 0, 0,
         "system 1 measures 1-1 margins 0 0 staves 1\nsystem 2 measures 2-2 margins 0 0 staves 1\n"
         "system 3 measures 3-3 margins 0 0 staves 1\n"},
    };
    for (const auto& c : cases) {
        FreshStore::Reset();
        ParseError error;
        const bool built = host::scoretext::BuildLaidOutFromText(std::string("staff 1\n") + c.text, &error);
        EXPECT_EQ(built, c.line == 0) << c.text << " -> " << error.Text();
        if (!built) {
            EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.Text();
            EXPECT_EQ(error.column, c.column) << c.text << " -> " << error.Text();
            EXPECT_NE(error.message.find(c.expected), std::string::npos) << c.text << " -> " << error.Text();
            EXPECT_EQ(host::TheStore().Size(), 0u) << c.text;
            continue;
        }
        // DumpWhole and not Dump, because the second build has to give the same records and the
        // whole dump adds what the words do not carry. Its system lines go through the same check
        // of measures when they are read again.
        const std::string dump = host::scoretext::DumpWhole();
        EXPECT_EQ(LinesStartingWith(dump, "system "), c.expected) << c.text;
        const host::Store whole = host::TheStore();
        FreshStore::Reset();
        EXPECT_TRUE(host::scoretext::BuildLaidOutFromText(dump, &error)) << error.Text();
        EXPECT_TRUE(host::TheStore().SameRecords(whole)) << c.text;
    }
}

TEST_F(ScoreText, MetersOverfullMeasuresAndChordsAsWrittenReadBack) {
    // overfull need not stand first in its measure but is written there; it ends at the bar line,
    // so the E4:1 after it comes back without the word. at=1024 places the third half note from
    // 1024 to 3072, inside the 4096 of 4/4, so no overfull is needed though the written lengths
    // add up to 6144. play=9000 does not count against the measure. Staff 2's meter runs on until
    // "meter 2 score" ends it, which is why measures 1-2 share a line.
    struct {
        const char* text;
        const char* dumped; // a line of the dump
    } cases[] = {
        {"\xEF\xBB\xBFstaff 1\nmusic 1 1\n  C4:1", "  C4:1\n"},
        {"staff 1\nmusic 1 1\n  C4:2", "  C4:2\n"}, // an underfull measure is fine
        {"staff 1\nmusic 1 1\n  C4:1 overfull D4:4", "  overfull C4:1 D4:4\n"},
        {"staff 1\nmusic 1 1\n  overfull C4:1 D4:4 | E4:1", "  E4:1\n"},
        {"staff 1\nmusic 1 1\n  C4:2 D4:2 E4:2,at=1024", "  C4:2 D4:2 E4:2,at=1024\n"}, // placed within
        {"staff 1\nmusic 1 1\n  C4:4,play=9000", "  C4:4,play=9000\n"},
        {"staff 1\nmusic 1 1\n  G4+E4:4,unordered C4+C4:4,unordered",
         "  G4+E4:4,unordered C4+C4:4,unordered\n"},
        {"staff 1\nstaff 2\nmeasure 1 meter 2 3/4\nmeasure 3 meter 2 score\nmusic 2 1\n  C4:2. | D4:2. | "
         "E4:1",
         "measure 1-2 time 4/4 key C meter 2 3/4\nmeasure 3 time 4/4 key C meter 2 score\n"},
        {"staff 1\nstaff 2\nmeasure 1 time 6/8 meter 1 2/4 meter 2 3/4\nmusic 1 1\n  C4:2",
         "measure 1 time 6/8 key C meter 1 2/4 meter 2 3/4\n"},
    };
    for (const auto& c : cases) {
        std::string dump = BuildAndDump(c.text);
        EXPECT_NE(dump.find(c.dumped), std::string::npos) << c.text << "\n" << dump;
        EXPECT_EQ(BuildAndDump(dump), dump) << c.text;
    }
}

TEST_F(ScoreText, StaffGroupsReadBackAndBuildTheHostsRecord) {
    // Groups are listed by number whatever their order in the text, and a range of one staff is
    // written as a single number, 2-2 as 2. Two groups may cover the same staves under the same
    // name and stay two.
    struct {
        const char* text;
        const char* dumped; // the group lines of the dump
    } cases[] = {
        {"group 1 staves 1-3", "group 1 staves 1-3\n"},
        {"group 7 staves 2-2 name \"1.2.\"", "group 7 staves 2 name \"1.2.\"\n"},
        {"group 3 staves 1-2 name \"Winds \\\"A\\\"\" abbr \"Wi.\" namey -40 abbry 12",
         "group 3 staves 1-2 name \"Winds \\\"A\\\"\" abbr \"Wi.\" namey -40 abbry 12\n"},
        {"group 2 staves 3 abbr \"Hn.\"\ngroup 1 staves 1-3 namey 5", // listed by number
         "group 1 staves 1-3 namey 5\ngroup 2 staves 3 abbr \"Hn.\"\n"},
        {"group 1 staves 2-3 name \"Brass\"\ngroup 2 staves 2-3 name \"Brass\"",
         "group 1 staves 2-3 name \"Brass\"\ngroup 2 staves 2-3 name \"Brass\"\n"},
    };
    for (const auto& c : cases) {
        const std::string dump =
            BuildAndDump(std::string("staff 1 name \"Flute\"\nstaff 2\nstaff 3\n") + c.text);
        EXPECT_EQ(LinesStartingWith(dump, "group "), c.dumped) << c.text;
        EXPECT_NE(dump.find("staff 1 name \"Flute\" clef treble\n"), std::string::npos) << dump;
        EXPECT_EQ(BuildAndDump(dump), dump) << c.text;
    }
    // The record the host keeps: staves, name blocks and the names' positions where the suite reads them.
    BuildAndDump("staff 4\nstaff 2\ngroup 9 staves 4-2 name \"Strings\" abbr \"Str.\" namey -40 abbry 12");
    // The group number is the minor part of the key, under major 0. Staff 4 is defined before
    // staff 2, so 4-2 runs the right way, and the two are stored in that order and not sorted.
    const host::Bytes* image = host::TheStore().Find(MAKETAG('S', 'D', 'N', 'G'), {0, 9, 0});
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->size(), 36u);
    EDTGroupSpec g;
    std::memcpy(&g, image->data(), sizeof g);
    EXPECT_EQ(+g.startInst, 4);
    EXPECT_EQ(+g.endInst, 2);
    EXPECT_EQ(host::scoretext::BlockText(g.fullNameID), "Strings");
    EXPECT_EQ(host::scoretext::BlockText(g.abbrvNameID), "Str.");
    int16_t y[2] = {};
    // The name positions are read at bytes 8 and 26 and not through the struct, so that a change
    // of their place in the record shows.
    std::memcpy(&y[0], image->data() + 8, 2);
    std::memcpy(&y[1], image->data() + 26, 2);
    EXPECT_EQ(y[0], -40);
    EXPECT_EQ(y[1], 12);
}

TEST_F(ScoreText, AStaffsOwnMeterIsItsMeasureDuration) {
    ASSERT_TRUE(BuildFromText("staff 1\nstaff 2\nmeasure 1 meter 2 3/4\nmeasure 3 time 2/2 meter 2 score\n"
                              "music 2 1\n  C4:2. | D4:2. | E4:1",
                              nullptr));
    // At 1024 EDU to the quarter, 3/4 is 3072, and 4/4 and 2/2 are 4096. Staff 0 asks for the
    // score's meter. Staff 2's 3/4 is set in measure 1, still holds in measure 2 and ends with
    // "meter 2 score" in measure 3.
    struct {
        int16_t staff, measure;
        int32_t duration;
    } cases[] = {{0, 1, 4096}, {1, 1, 4096}, {2, 1, 3072}, {2, 2, 3072}, {2, 3, 4096}, {0, 3, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(FX_GetMeasureDuration(c.staff, c.measure, FX_VERSION), c.duration)
            << "staff " << c.staff << " measure " << c.measure;
}

TEST_F(ScoreText, DumpsWhatToolsLeaveAndReadsItBackExactly) {
    // Documents edited through the frame calls carry flags, numbers and timing the syntax has no word
    // for; the dump must still rebuild them record for record.
    std::mt19937 random(7);
    // The generator has a fixed seed, so each run of one build makes the same twenty documents and
    // a failure can be repeated.
    for (int round = 0; round < 20; ++round) {
        FreshStore::Reset();
        host::frames::ForgetFrames();
        // Staves 1 and 3 leave a gap, so that slots and staff numbers differ; the entries appended
        // below go to slots 1 and 2.
        ASSERT_TRUE(BuildFromText("staff 1 name \"A \\\"b\\\"\"\nstaff 3 transpose word 0x4042\n"
                                  "measure 1-3 time 3/8 key Ebm\n",
                                  nullptr));
        // Every third round gives staff 3 a meter of its own: 1 x 512 EDU in even rounds, 2 x 512
        // in odd ones. The entries below are drawn without regard to meters, so the dump has to
        // cope with measures that are too long.
        if (round % 3 == 0) host::music::SetStaffMeter(3, 2, host::music::Meter{round % 2 + 1, 512});
        for (int n = 0; n < 12; ++n) {
            std::vector<EXENTRY> entries;
            int count = int(random() % 5) + 1;
            for (int i = 0; i < count; ++i) {
                // Lengths are multiples of 128 EDU from 128 to 1024, some of them, such as 640,
                // neither a plain nor a single-dotted value. The flags are random bits, and an
                // entry has 0 to 3 notes.
                EXENTRY e =
                    Entry(int16_t(int(random() % 8 + 1) * 128), uint32_t(random()), int(random() % 4));
                // The tuplet flag goes with a tuplet record, and none is written at this point;
                // the loop further down sets the two together.
                e.flags &= ~EF_TUPLET;
                e.posi = int16_t(random() % 3) - 1;
                e.flags2 = uint16_t(random() % 2 ? random() : 0);
                for (int k = 0; k < e.numNotes; ++k) {
                    e.notes[k].harmAlt = int16_t(int(random() % 5) - 2);
                    e.notes[k].harmLev = int16_t(int(random() % 30) - 15);
                    e.notes[k].flags = uint32_t(random());
                    // IDs from 0 to 3 are drawn freely, so a chord may be given a 0 or the same ID
                    // twice.
                    e.notes[k].noteID = uint16_t(random() % 4);
                }
                entries.push_back(e);
            }
            // Twelve appends spread over 2 slots, 3 measures and 4 layers, or 24 cells, so at
            // least half stay empty and some may be added to more than once.
            ASSERT_TRUE(Append(int(random() % 2) + 1, int(random() % 3) + 1, int(random() % 4), entries));
        }
        // Tuplets on some entries, and positions that disagree with the derivation.
        auto cells = host::TheStore().Records(host::frames::TAG_FRAME_CELL);
        for (const auto& [key, bytes] : cells) {
            host::frames::CellKey cell{int(key.major), int(key.minor), key.inci};
            auto entries = host::frames::ReadCell(cell);
            for (EXENTRY& e : entries) {
                if (random() % 4 == 0) {
                    e.flags |= EF_TUPLET;
                    // Three in the time of two, in units of the entry's own length. Tuplets are
                    // attached entry by entry with no regard to the entries they would cover, so
                    // the dump cannot rely on complete groups.
                    host::frames::WriteTuplets(e.entryNumber, {{3, e.duration, 2, e.duration}});
                }
                // Moves the entry 7 EDU from where it stood, so its position can no longer be
                // worked out from the lengths before it and the text has to state it.
                if (random() % 5 == 0) e.elldur += 7;
            }
            host::frames::WriteCell(cell, entries.data(), int(entries.size()));
        }
        std::string dump = Dump();
        host::Store before = host::TheStore();
        std::string again = BuildAndDump(dump);
        EXPECT_EQ(again, dump);
        ASSERT_TRUE(host::TheStore().SameRecords(before)) << dump;
    }
}

// Records the words have no line for, or give otherwise, and records the words would build that
// the document lacks: the whole dump carries them as record lines and builds the document again,
// record for record, as `muvora new --from` builds it.
TEST_F(ScoreText, TheWholeDumpCarriesWhatItsWordsDoNotGive) {
    FreshStore::Reset();
    host::frames::ForgetFrames();
    // Built with the layout, as this is also how the whole dump is read back. Shape 1 lies on
    // staff 2 on purpose: that staff is dropped from the score's list below, which takes away the
    // words for this line.
    ASSERT_TRUE(host::scoretext::BuildLaidOutFromText(
        "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C4:1 | D4:1\nshape 1 3 2/1/0 2/1/512\n", nullptr));
    // A reference to the live store, so the edits below change the document itself without passing
    // through the text builder. The copy to compare with is taken once they are done.
    host::Store& store = host::TheStore();
    const EXTAG events = MAKETAG('d', 't', 'M', 'E'), spaced = MAKETAG('a', ' ', '#', '('),
                block = MAKETAG('S', 'O', 'T', 'X');
    store.Put(events, {1, 1, 0}, {0, 0, 0, 0, 0xE0, 0, 8, 0, 0x47, 0}); // no words for MIDI events
    store.Put(spaced, {7, 0, 0}, {});                                   // a tag a word cannot hold
    store.Put(block, {1, 0, 0}, host::Bytes(50, 0x11));                 // no word builds it
    ASSERT_TRUE(store.Erase(host::TAG_STAFF_SPEC, {1, 0, 0}));          // a record the words build, not held
    // Staff 2 leaves the score's list: a shape line on it, and the system line listing it, would not
    // read back.
    ASSERT_TRUE(store.Erase(host::TAG_STAFF_LIST_SLOT, {0, 0, 1}));
    const host::Store document = store;
    const std::string dump = host::scoretext::DumpWhole();
    // The canonical text comes first, without those lines.
    std::string words = Dump();
    // Each search string starts with a line break, so at is the break before the line. Erasing
    // from at + 1 up to and including the next break removes the line and leaves the break before
    // it, so the remaining lines stay whole.
    for (const char* line : {"\nshape 1 ", "\nsystem 1 measures 1-2 margins 0 0 staves 1 2"}) {
        const size_t at = words.find(line);
        ASSERT_NE(at, std::string::npos) << words;
        words.erase(at + 1, words.find('\n', at + 1) - at);
    }
    // rfind with position 0 asks whether the dump starts with the words, without searching the
    // rest of it.
    EXPECT_EQ(dump.rfind(words, 0), 0u) << dump << "\nthe words:\n" << words;
    EXPECT_NE(dump.find("\nrecord dtME 1/1/0 00000000e00008004700\n"), std::string::npos) << dump;
    // Space, # and ( in the tag are written as hex escapes, as a space would end the word and #
    // would start a comment. A record without bytes is written as empty, so that it differs from a
    // line whose bytes were forgotten.
    EXPECT_NE(dump.find("\nrecord a\\x20\\x23\\x28 7/0 empty\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nrecord O\\x08Sx 1/0 "), std::string::npos) << dump;
    FreshStore::Reset();
    host::frames::ForgetFrames();
    ParseError error;
    ASSERT_TRUE(host::scoretext::BuildLaidOutFromText(dump, &error)) << error.Text() << "\n" << dump;
    EXPECT_TRUE(host::TheStore().SameRecords(document)) << dump;
    EXPECT_EQ(host::scoretext::DumpWhole(), dump);
}

TEST_F(ScoreText, RecordLinesAreCheckedAsTheyAreRead) {
    // The tag decides the form of the key and the size: pfxx is given by an id alone, SOMS by
    // cmper/inci with exactly 30 bytes and inci 0. The sixty zeros are those 30 bytes, so that
    // this case fails on its inci and not on its length.
    ExpectRefused({
        {"record pfxx", "expected the key as id"},
        {"record SOMS 1 00", "expected the key as cmper/inci"},
        {"record SOMS 1/0/0 00", "expected the key as cmper/inci"},
        {"record SOMS 70000/0 00", "cmper 0 to 65535"},
        {"record SOMS 1/0 00", "a record of this tag has 30 bytes"},
        {"record SOMS 1/1 000000000000000000000000000000000000000000000000000000000000",
         "the inci must be 0"},
        {"record pfxx 1 0g", "expected the record's bytes as pairs of hex digits"},
        {"record pfxx 1", "expected the record's bytes"},
        {"record pfxx 1 00 00", "expected the end of the line"},
        {"norecord pfxx 1 00", "expected the end of the line"},
        {"record pfx 1 00", "expected a tag of four characters"},
        {"record SOSC 1 00", "records of this tag are a view"},
    });
    // Last, over what the words built.
    FreshStore::Reset();
    // The staff line puts staff 1 in slot 0 of list 0, and the norecord line takes that slot away
    // again, which works only if record lines are applied after the rest.
    ASSERT_TRUE(BuildFromText("staff 1\nmeasure 1\nrecord pfxx 1 01\nnorecord SOIu 0/0\n", nullptr));
    EXPECT_EQ(*host::TheStore().Find(MAKETAG('p', 'f', 'x', 'x'), {1, 0, 0}), host::Bytes{1});
    EXPECT_EQ(host::TheStore().Find(host::TAG_STAFF_LIST_SLOT, {0, 0, 0}), nullptr);
}

} // namespace

namespace {

TEST_F(ScoreText, ShippedDocumentIsTheExampleScore) {
    // trio.json must hold the records that trio.txt builds. A change to the example, the builder
    // or the layout that alters those records fails here until the document is made anew.
    BuildAndDump(ReadExample("trio.txt"));
    // The dump is taken again after this, since the one that BuildAndDump returned is from before
    // the layout.
    host::layout::UpdateLayout(); // as `muvora new` hands it out
    const std::string dump = Dump();
    host::Store built = host::TheStore();
    FreshStore::Reset();
    std::string error;
    ASSERT_TRUE(host::OpenDocument(SourceDir() + "/examples/trio.json", error)) << error;
    EXPECT_TRUE(host::TheStore().SameRecords(built));
    EXPECT_EQ(Dump(), dump);
    // Through the document file and back.
    std::string text = host::DocumentText(host::TheStore());
    // Read into a local store, so that what is compared comes from the document text and not from
    // the store opened above.
    host::Store read;
    ASSERT_TRUE(host::ReadDocumentText(text, read, error)) << error;
    EXPECT_TRUE(read.SameRecords(built));
}

} // namespace

namespace {

TEST_F(ScoreText, EveryTranspositionWordAndKeyWordReadsBack) {
    // The test does not ask for the same spelling back, only that the dump repeats itself and
    // builds the same records, so the dump is free to write a word in another form.
    struct {
        const char* words;
    } cases[] = {{"transpose word 0x0042"}, {"transpose word 0x2021"}, {"transpose word 0x2FFF"},
                 {"transpose word 0x4042"}, {"transpose word 0x0FFF"}, {"transpose word 0x9001"}};
    for (const auto& c : cases) {
        std::string dump = BuildAndDump(std::string("staff 1 ") + c.words + "\nmeasure 1 key word 0xC003\n");
        host::Store built = host::TheStore();
        EXPECT_EQ(BuildAndDump(dump), dump) << c.words;
        EXPECT_TRUE(host::TheStore().SameRecords(built)) << dump;
    }
}

} // namespace

namespace {

TEST_F(ScoreText, AssignmentsKeepTheirHorizontalOffset) {
    const std::string line = "assign 1 1 1 at 10 shift -14 offset 3\n";
    const std::string dump = BuildAndDump("staff 1\nmeasure 1\nexpression 1 \"x\"\n" + line);
    EXPECT_NE(dump.find(line), std::string::npos) << dump;
    EXPECT_EQ(BuildAndDump(dump), dump);
    const host::Bytes* rec = host::TheStore().Find(MAKETAG('S', 'O', 'D', 'Y'), {1, 0, 0});
    ASSERT_NE(rec, nullptr);
    // Bytes 4 and 5 are the shift, low byte first. -14 is stored as 0xFFF2, which the two bytes
    // give as 65522, and the cast to int16_t brings the sign back.
    EXPECT_EQ(int16_t((*rec)[4] | ((*rec)[5] << 8)), -14);
}

// A staff number is the one staff the assignment is shown on; 0 every staff; list=<n> a staff list.
// Each form reads back as written, and the dump writes the flag word without the one-staff bit.
TEST_F(ScoreText, AnAssignmentsStaffIsOneStaffAStaffListOrEveryStaff) {
    // The record has one number for a staff and for a staff list, and the flag 0x1000 tells them
    // apart. "assign 1 2 1" therefore stores 0x1000 although no flags are written, and the dump
    // drops the bit again: 0x1004 comes back as 0x4. With staff 0 the line does not imply the bit,
    // so flags 0x1000 stays in the text.
    struct Case {
        const char* line;
        int staff, flags;
        const char* dumped;
    } const cases[] = {
        {"assign 1 2 1\n", 2, 0x1000, "assign 1 2 1\n"},
        {"assign 1 2 1 flags 0x1004\n", 2, 0x1004, "assign 1 2 1 flags 0x4\n"},
        {"assign 1 list=3 1\n", 3, 0, "assign 1 list=3 1\n"},
        {"assign 1 list=3 1 flags 0x4\n", 3, 4, "assign 1 list=3 1 flags 0x4\n"},
        {"assign 1 0 1\n", 0, 0, "assign 1 0 1\n"},
        {"assign 1 0 1 flags 0x1000\n", 0, 0x1000, "assign 1 0 1 flags 0x1000\n"},
    };
    for (const Case& c : cases) {
        const std::string dump =
            BuildAndDump(std::string("staff 1\nstaff 2\nmeasure 1\nexpression 1 \"x\"\n") + c.line);
        const host::Bytes* rec = host::TheStore().Find(MAKETAG('S', 'O', 'D', 'Y'), {1, 0, 0});
        ASSERT_NE(rec, nullptr) << c.line;
        EXPECT_EQ((*rec)[8] | ((*rec)[9] << 8), c.staff) << c.line;
        EXPECT_EQ((*rec)[10] | ((*rec)[11] << 8), c.flags) << c.line;
        EXPECT_NE(dump.find(c.dumped), std::string::npos) << c.line << dump;
        host::Store built = host::TheStore();
        EXPECT_EQ(BuildAndDump(dump), dump) << c.line;
        EXPECT_TRUE(host::TheStore().SameRecords(built)) << c.line;
    }
}

TEST_F(ScoreText, TextExpressionsRoundTripAndMarkTheirMeasures) {
    std::string example = ReadExample("expressions.txt");
    ASSERT_FALSE(example.empty());
    std::string dump = BuildAndDump(example);
    host::Store built = host::TheStore();
    EXPECT_EQ(BuildAndDump(dump), dump);
    EXPECT_TRUE(host::TheStore().SameRecords(built));
    // The expected lines belong to the example file, so a change to these expressions there has to
    // be made here too.
    for (const char* line :
         {"expression 5 \"^font(Arial)^size(10)pizz.\" flags 0x800 enclosure 000000000000000000000000\n",
          "expression 2 \"^font(Times)^size(12)arco\" shortcut 49\n", "assign 1 2 4 at 512\n",
          "category 1 \"Dynamics\" values 0 3 0 0 2 0\n",
          "palette 1:241 2:241 3:241 4:241 5:241 6:241 1:235\n", "expressionfont 1 12 0\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line;
    // Measures with assignments carry the expressions bit.
    for (int m = 1; m <= 3; ++m) {
        const host::Bytes* spec = host::TheStore().Find(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0});
        ASSERT_NE(spec, nullptr);
        EXPECT_TRUE((*spec)[15] & 0x40) << m;
    }
    ParseError error;
    FreshStore::Reset();
    // From the reset on nothing may be built: three texts are refused one after another, the
    // second with a valid first line. The last check finds no expression record left from it.
    EXPECT_FALSE(BuildFromText("expression 1 dolce\n", &error));
    EXPECT_NE(error.message.find("in quotes"), std::string::npos) << error.Text();
    EXPECT_FALSE(BuildFromText("expression 1 \"a\"\nexpression 1 \"b\"\n", &error));
    EXPECT_NE(error.message.find("already defined"), std::string::npos) << error.Text();
    EXPECT_FALSE(BuildFromText("palette 1-241\n", &error));
    EXPECT_EQ(error.line, 1);
    EXPECT_TRUE(host::TheStore().Records(MAKETAG('S', 'O', 'D', 'T')).empty());
}

// Expression baselines at their three keys, and measure texts with their blocks and lines.
TEST_F(ScoreText, BaselinesAndMeasureTextsReadBack) {
    // The baselines cover the whole score, one staff, and one staff in one system. The last two
    // both lie below staff 2, at 30 and -6, and must stay separate records.
    const std::string text =
        "staff 1\nstaff 2\nmeasure 1-2\n"
        "exprbaseline above -24\nexprbaseline below 30 staff=2\n"
        "exprbaseline below -6 staff=2 system=1\n"
        "measuretext 2 1 \"rit.\" x -30 y 50\nmeasuretext 2 1 \"a tempo\" \"dolce\" bounded\n";
    const std::string dump = BuildAndDump(text);
    for (const char* line :
         {"exprbaseline above -24\nexprbaseline below 30 staff=2\nexprbaseline below -6 staff=2 system=1\n",
          "measuretext 2 1 \"rit.\" x -30 y 50\nmeasuretext 2 1 \"a tempo\" \"dolce\" bounded\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    const host::Store& store = host::TheStore();
    // Major is the system and minor the staff, so this is staff 2 in system 1, and -6 rather than
    // 30 shows that its own value was stored there.
    const host::Bytes* baseline = store.Find(MAKETAG('d', 't', 'X', 'B'), {1, 2, 0});
    ASSERT_NE(baseline, nullptr);
    int32_t offset = 0;
    std::memcpy(&offset, baseline->data(), 4);
    EXPECT_EQ(offset, -6);
    EXPECT_EQ(baseline->size(), 10u);
    // The second text of staff 2 in measure 1: inci 1, its block bounded, its lines one raw text.
    const host::Bytes* assigned = store.Find(MAKETAG('d', 't', 'm', 't'), {2, 1, 1});
    ASSERT_NE(assigned, nullptr);
    int16_t block = 0;
    // Follows a chain of numbers: the assignment starts with the number of its text block, and the
    // block starts with the number of its raw text, which is held as UTF-16 units with a CR
    // between the lines.
    std::memcpy(&block, assigned->data(), 2);
    const host::Bytes* tb = store.Find(MAKETAG('S', 'O', 'T', 'X'), {uint32_t(block), 0, 0});
    ASSERT_NE(tb, nullptr);
    // Bytes 2 and 3 are nonzero for a block written with bounded; the value itself is left open.
    EXPECT_NE((*tb)[2] | (*tb)[3], 0);
    int16_t raw = 0;
    std::memcpy(&raw, tb->data(), 2);
    const host::Bytes* units = store.Find(MAKETAG('t', 'x', 'b', 'l'), {uint32_t(raw), 0, 0});
    ASSERT_NE(units, nullptr);
    const std::u16string expected = u"a tempo\rdolce";
    // At least and not exactly, as the record may be longer than the text. Checking this first
    // keeps the copy below within the record's bytes.
    ASSERT_GE(units->size(), 2 * expected.size());
    std::u16string held(expected.size(), u'\0');
    std::memcpy(held.data(), units->data(), 2 * held.size());
    EXPECT_EQ(held, expected);
    const host::Store built = host::TheStore();
    EXPECT_EQ(BuildAndDump(dump), dump);
    EXPECT_TRUE(host::TheStore().SameRecords(built));

    ExpectRefused({
        {"exprbaseline left 3", "expected above or below"},
        {"exprbaseline above x", "expected an offset in EVPU"},
        {"exprbaseline above 3 staff=0", "expected a staff or system number"},
        {"exprbaseline above 3 page=1", "expected staff= or system="},
        {"measuretext 1 1 rit.", "in quotes"},
        {"measuretext 1 1 \"rit.\" x", "expected a horizontal position"},
        {"measuretext 1 1 \"rit.\" wide", "expected x, y or bounded"},
    });
}

// A control byte in a text (a terminal's escape sequence, a tab, a line break in a lyric) is written
// as \xNN, so that a dump printed on a terminal does nothing to it and every line stays one line;
// reading the dump gives the same bytes back.
TEST_F(ScoreText, ControlBytesInTextsAreWrittenEscapedAndReadBack) {
    struct Case {
        // A doubled backslash in these literals is an escape as typed in the score, a single one
        // puts the raw byte in the text. Hex digits are read in either case and written in
        // capitals, so 1b comes back as 1B.
        const char* text; // the lines after "staff 1\nstaff 2\nmeasure 1-2\n"
        const char* written;
    } const cases[] = {
        {"staff 3 name \"a\\x1B]0;title\\x07b\" abbr \"\\x7F\\x1b[2J\"\n",
         "staff 3 name \"a\\x1B]0;title\\x07b\" abbr \"\\x7F\\x1B[2J\""},
        {"group 1 staves 1-2 name \"Wood\\x09winds \\\"x\\\" \\\\\" abbr \"\\x01\"\n",
         "group 1 staves 1-2 name \"Wood\\x09winds \\\"x\\\" \\\\\" abbr \"\\x01\""},
        {"lyrics verse 1 \"one two\\x0Athree\\x0D\\x0Afour\\x09five\"\n",
         "lyrics verse 1 \"one two\\x0Athree\\x0D\\x0Afour\\x09five\""},
        {"expression 1 \"^font(Times)dol\\x1Bce\" description \"\\x1B[31mred\"\n",
         "expression 1 \"^font(Times)dol\\x1Bce\" description \"\\x1B[31mred\""},
        {"category 1 \"Dyn\\x1Bamics\"\n", "category 1 \"Dyn\\x1Bamics\" values"},
        {"measuretext 2 1 \"rit.\\x1B]0;x\\x07\" \"\\x09dolce\"\n",
         "measuretext 2 1 \"rit.\\x1B]0;x\\x07\" \"\\x09dolce\""},
        // U+0080..U+009F, which some terminals act on as the escape bytes: each as its two bytes.
        {"staff 3 name \"a\xC2\x9B"
         "31mb\xC2\x9D"
         "0;t\\x07\" abbr \"\\xC2\\x80\\xc2\\x9f\xC2\xA0\"\n",
         "staff 3 name \"a\\xC2\\x9B31mb\\xC2\\x9D0;t\\x07\" abbr \"\\xC2\\x80\\xC2\\x9F\xC2\xA0\""},
        // The controls of a line's direction and the line separators, written or escaped, as \uNNNN.
        {"staff 3 name \"ab\xE2\x80\xAE"
         "cd\\u2066e\" abbr \"\\u200e\xE2\x80\xA8\xE2\x80\x94\"\n",
         "staff 3 name \"ab\\u202Ecd\\u2066e\" abbr \"\\u200E\\u2028\xE2\x80\x94\""},
    };
    for (const Case& c : cases) {
        const std::string dump = BuildAndDump(std::string("staff 1\nstaff 2\nmeasure 1-2\n") + c.text);
        EXPECT_NE(dump.find(c.written), std::string::npos) << c.text << "\n" << dump;
        // Walks the whole dump and not just the line under test, as a control byte anywhere in it
        // would reach the terminal.
        for (size_t i = 0; i < dump.size(); ++i) {
            const auto byte = static_cast<unsigned char>(dump[i]);
            // In UTF-8, U+0080 to U+009F are the byte 0xC2 followed by 0x80 to 0x9F. From 0xA0 on
            // the same lead byte gives characters that may stand, such as the no-break space in
            // one of the texts.
            const bool c1 =
                byte == 0xC2 && i + 1 < dump.size() && static_cast<unsigned char>(dump[i + 1]) < 0xA0;
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F && !c1))
                << c.text << ": byte " << int(byte) << " in\n"
                << dump;
            // Asked at each offset, so a direction control or line separator is found wherever it
            // begins; 0 means that none starts there.
            EXPECT_EQ(host::LayoutControlAt(std::string_view(dump).substr(i)), 0u) << c.text << "\n" << dump;
        }
        const host::Store built = host::TheStore();
        EXPECT_EQ(BuildAndDump(dump), dump) << c.text;
        EXPECT_TRUE(host::TheStore().SameRecords(built)) << c.text;
    }
    // The name holds the bytes themselves.
    BuildAndDump("staff 1 name \"a\\x1Bb\"\n");
    EDTStaffSpec2014 spec;
    const host::Bytes* image = host::TheStore().Find(host::TAG_STAFF_SPEC, {1, 0, 0});
    ASSERT_NE(image, nullptr);
    std::memcpy(&spec, image->data(), std::min(sizeof spec, image->size()));
    // The literal is split because a hex escape takes in each hex digit that follows, and b is
    // one.
    EXPECT_EQ(host::scoretext::BlockText(spec.fullName), "a\x1B"
                                                         "b");

    // Only what the dump would itself escape may be written as an escape, which is why the one for
    // 0x41 is refused. An escaped 0xC2 has to be followed by an escaped 0x80 to 0x9F. The last
    // case shows that escapes are resolved before the UTF-8 check, as the inserted 0x1B breaks up
    // a two-byte character.
    ExpectRefused({
        {"staff 1 name \"a\\x00b\"", "expected two hex digits of a control byte after \\x"},
        {"staff 1 name \"a\\x41\"", "expected two hex digits of a control byte"}, // 'A' stands as it is
        {"staff 1 name \"a\\x80\"", "expected two hex digits of a control byte"},
        {"staff 1 name \"a\\xC2\\xA0\"", "expected \\x80 to \\x9F after \\xC2"}, // printable
        {"staff 1 name \"a\\xC2b\"", "expected \\x80 to \\x9F after \\xC2"},
        {"staff 1 name \"a\\xC2\"", "expected \\x80 to \\x9F after \\xC2"},
        {"staff 1 name \"a\\xC3\\x80\"", "expected two hex digits of a control byte"},
        {"staff 1 name \"a\\xG1\"", "expected two hex digits of a control byte"},
        {"staff 1 name \"a\\x1\"", "expected two hex digits of a control byte"},
        {"staff 1 name \"a\\x", "expected two hex digits of a control byte"},
        {"staff 1 name \"a\\n\"", "expected \\\", \\\\, \\xNN or \\uNNNN after a backslash"},
        {"staff 1 name \"a\\u2014\"", "expected four hex digits of a direction control after \\u"},
        {"staff 1 name \"a\\u0041\"", "expected four hex digits of a direction control after \\u"},
        {"staff 1 name \"a\\u202\"", "expected four hex digits of a direction control after \\u"},
        {"staff 1 name \"a\\u", "expected four hex digits of a direction control after \\u"},
        // An escaped byte stands in the text as any other: here it cuts the UTF-8 of an e acute.
        {"staff 1 name \"\xC3\\x1B\xA9\"", "not UTF-8"},
    });
}

// A tool's save gives a rest without a note one note record at the key's tonic (note ID 0, note
// flags 0x80000000, the rest marked at its default place); a later save renumbers it 1. Such a
// rest is not one its note places: the measure says "saved" or "resaved" and the rest is written
// "r", reading back to the same records.
TEST_F(ScoreText, RestsASaveGaveTheirNoteRecordAreWrittenAsRests) {
    // Bare has no note record. Saved and Resaved have one with the high flag bit set and note ID 0
    // or 1. PlacedAtTonic has an ordinary note record and lacks the default-place flag, so flags
    // and not pitch tell it from a saved rest.
    enum Kind { Note, Bare, Saved, Resaved, PlacedAtTonic };
    const auto make = [](Kind kind) {
        EXENTRY e = Entry(1024,
                          kind == Note            ? EF_NOTE
                          : kind == PlacedAtTonic ? 0
                                                  : EF_RESTDEFAULT,
                          kind == Bare ? 0 : 1);
        e.flags |= EF_BEAMSTART;
        if (kind == Saved || kind == Resaved) {
            e.notes[0].noteID = kind == Resaved ? 1 : 0;
            // The upper half of the flags repeats the note ID under the high bit: 0x80000000 for
            // ID 0 and 0x80010000 for ID 1.
            e.notes[0].flags = 0x80000000u | (uint32_t(e.notes[0].noteID) << 16);
        } else if (kind != Bare) {
            e.notes[0].flags = 1u << 16; // the note ID's copy, as the text builds it
        }
        return e;
    };
    // The larger group gives the word, two resaved against one saved, and in the tie shown saved
    // wins. Rests that do not fit the word are written out with pitch, note flags and entry flags,
    // and id= is left out where it is 1. Where a rest without a note stands in the same measure, r
    // has to mean that one, so no word is used and the saved rest is written out. In key G the
    // tonic is G4, hence r@G4.
    const struct {
        std::vector<Kind> entries;
        const char* written;
    } cases[] = {
        {{Note, Saved}, "\n  saved G4:4 r:4\n"},
        {{Saved, Note, Saved, Saved}, "\n  saved r:4 G4:4 r:4 r:4\n"},
        {{Resaved, Resaved}, "\n  resaved r:4 r:4\n"},
        // Most of them give the word; the others stand with their note.
        {{Saved, Resaved, Resaved}, "\n  resaved r@G4{id=0,f=0x80000000}:4,f=0x1000000 r:4 r:4\n"},
        {{Saved, Resaved}, "\n  saved r:4 r@G4{f=0x80000000}:4,f=0x1000000\n"},
        // A rest without a note is what "r" stands for.
        {{Bare, Saved}, "\n  r:4 r@G4{id=0,f=0x80000000}:4,f=0x1000000\n"},
        {{Note, Bare}, "\n  G4:4 r:4\n"},
        // A rest placed at the tonic by the user stays placed.
        {{PlacedAtTonic, Note}, "\n  r@G4:4 G4:4\n"},
    };
    for (const auto& c : cases) {
        FreshStore::Reset();
        host::frames::ForgetFrames();
        // The text gives only the staff and the key; the entries are appended as records, so that
        // the dump meets rests that no text has made.
        ASSERT_TRUE(BuildFromText("staff 1\nmeasure 1 key G\n", nullptr));
        std::vector<EXENTRY> entries;
        for (Kind kind : c.entries)
            entries.push_back(make(kind));
        ASSERT_TRUE(Append(1, 1, 0, entries));
        const std::string dump = Dump();
        EXPECT_NE(dump.find(c.written), std::string::npos) << c.written << "in\n" << dump;
        const host::Store before = host::TheStore();
        EXPECT_EQ(BuildAndDump(dump), dump);
        EXPECT_TRUE(host::TheStore().SameRecords(before)) << dump;
    }
    // Written by hand, the words build those records.
    BuildAndDump("staff 1\nmeasure 1 key G\nmusic 1 1\n  resaved r:2 G4:2 | saved r:1\n");
    // The word holds for its own measure: resaved covers the r:2 of measure 1 and saved the r:1 of
    // measure 2.
    const std::vector<EXENTRY> first = Read(1, 1, 0), second = Read(1, 2, 0);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    // Pairs each rest with the note ID that its word stands for, 1 for resaved and 0 for saved.
    for (const auto& [e, id] : {std::pair{first[0], 1}, std::pair{second[0], 0}}) {
        EXPECT_EQ(e.flags & (EF_NOTE | EF_RESTDEFAULT), EF_RESTDEFAULT);
        ASSERT_EQ(e.numNotes, 1);
        const EXNOTE note = e.notes[0]; // a copy: the packed fields bind to no reference
        const int16_t level = note.harmLev;
        const uint16_t noteID = note.noteID;
        const uint32_t flags = note.flags;
        // The note record sits at level 0, the tonic, though the text gave the rest no pitch.
        EXPECT_EQ(level, 0);
        EXPECT_EQ(noteID, id);
        EXPECT_EQ(flags, 0x80000000u | uint32_t(id) << 16);
    }
}

} // namespace
