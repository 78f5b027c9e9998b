// Custom Chord Styles: roots renamed through shared suffixes, hidden roots, transposed chords.
#include "../../../kernel/driverfixture.h"

#include "chordrename.h"
#include "findorcreate.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "scriptedalerts.h"
#include "textextent.h"

namespace {

// Drives CustomChordStylesTool through its kernel fields and checks the chord and suffix records
// it leaves behind. The fixture builds a two-measure score, selects it and fills the fields; a
// test then stores chords with Put, changes fields where needed, calls Run with a page and reads
// back with Get and Symbols. A chord holds only the number of its suffix, so tests compare numbers
// to see sharing and load the elements to see the text. The last test calls the two letter
// converters alone.
constexpr EXTAG kChord = MAKETAG('S', 'D', 'C', 'h');
constexpr EXTAG kInfo = MAKETAG('o', 'n', 'I', 'K');
constexpr int16_t kShown = 0x40, kHasSuffix = 0x2000;

// Packs a chord word: the step in the low bits, the alteration as four-bit two's complement in
// bits 8 to 11, and the shown flag. Root(6, -1) gives 6 | 0xF00 | 0x40 = 0xF46; without the mask a
// negative alteration would also set the higher bits, kHasSuffix among them.
int16_t Root(int step, int alt) {
    return int16_t(step | ((alt & 0xF) << 8) | kShown);
}

struct ChordRun : DriverTest {
    // Read while the fixture is constructed, before SetUp puts 2014 into the global, so TearDown
    // can put the old value back.
    int keepVersion = HostYear;
    void SetUp() override {
        DriverTest::SetUp();
        HostYear = 2014;
        Build("staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | C4:1\n");
        Select(1, 1, 1, 2);
        kernel.tool = 15;
        kernel.data[0].val = 1;
        const char* solfege[] = {"DO", "", "MI", "FA", "SOL", "LA", "SI"};
        for (int i = 0; i < 7; ++i)
            kernel.data[1 + i].str = solfege[i];
        kernel.data[8].str = "Arial";
        kernel.data[9].val = 12;
        kernel.data[10].val = 100;
        kernel.data[11].val = 5;
        kernel.data[12].val = 20;
        kernel.data[28].val = 1;
    }
    void TearDown() override {
        HostYear = keepVersion;
        DriverTest::TearDown();
    }
    // Stores root, bass and suffix as the first three words of a 15-word record and sets
    // kHasSuffix itself, so callers pass a plain Root value. Saving is tried first and creating
    // only when that fails. A failed ASSERT leaves only this helper, not the calling test.
    void Put(int measure, int inci, int16_t root, int16_t suffix = 0, int16_t bass = 0) {
        int16_t chord[15] = {root, bass, suffix};
        if (suffix) chord[0] = int16_t(chord[0] | kHasSuffix);
        ASSERT_TRUE(fx_savedetail(kChord, 1, measure, chord, sizeof chord, inci) ||
                    fx_createdetailconstcmper(kChord, 1, unsigned(measure), chord, sizeof chord, inci));
    }
    static std::vector<int16_t> Get(int measure, int inci) {
        int16_t chord[15] = {};
        if (!fx_loaddetail(kChord, 1, measure, chord, sizeof chord, inci)) return {};
        return {chord[0], chord[1], chord[2]};
    }
    // Spells a suffix as text. The flags decide before the symbol does: 64 gives '#', 128 gives
    // 'b', and other elements are cut to one char, so a symbol such as 186 has to be checked on
    // the elements themselves.
    static std::string Symbols(int suffix) {
        std::vector<EDTChordSuffix2012> v;
        fx_loadchordsuffix(suffix, v);
        std::string out;
        for (const auto& e : v)
            out += e.flags == 64 ? '#' : e.flags == 128 ? 'b' : char(e.symbol);
        return out;
    }
    bool Run(int page) {
        kernel.page = page;
        return CustomChordStylesTool(kernel);
    }
};

TEST_F(ChordRun, GermanNamesShareOneSuffix) {
    ScriptedAlerts alerts;
    Put(1, 0, Root(6, 0));
    Put(1, 1, Root(6, 1));
    Put(1, 2, Root(6, -1));
    Put(2, 0, Root(6, 0));
    // This chord and the next, B and F with double accidentals, both lie in measure 2, so two
    // offenders must raise one message.
    Put(2, 1, Root(6, 2));
    Put(2, 2, Root(3, -2));
    ASSERT_TRUE(Run(1));
    const auto b = Get(1, 0), bSharp = Get(1, 1), bFlat = Get(1, 2), again = Get(2, 0);
    EXPECT_EQ(b[0], int16_t(6 | kHasSuffix)) << "hidden, with a suffix";
    EXPECT_EQ(Symbols(b[2]), "H");
    EXPECT_EQ(Symbols(bSharp[2]), "H#");
    EXPECT_EQ(bFlat[0], Root(6, -1)) << "B flat keeps its host name";
    EXPECT_EQ(again[2], b[2]) << "the same name shares the suffix";
    EXPECT_EQ(Get(2, 1)[0], Root(6, 2));
    ASSERT_EQ(alerts.Transcript().size(), 1u) << "the double-accidental message once per staff and measure";
    EXPECT_NE(alerts.Transcript()[0].text.find("No double flats or double sharps, please!"),
              std::string::npos);
}

TEST_F(ChordRun, SolfegeNamesAndEmptyTexts) {
    Put(1, 0, Root(0, 0));
    Put(1, 1, Root(1, 0));
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(Symbols(Get(1, 0)[2]), "DO");
    EXPECT_EQ(Get(1, 1)[0], Root(1, 0)) << "an empty text leaves D alone";
}

TEST_F(ChordRun, AHiddenRootOnlyGainsTheInfoRecord) {
    // Two suffixes that start with the same '7': the longer one has no info record, the shorter
    // one has. The chord uses the longer one, which must own the same 34 bytes after the run while
    // the chord's words are unchanged.
    std::vector<EDTChordSuffix2012> elements(2);
    elements[0].symbol = '7';
    elements[1].symbol = '9';
    int plain = 0xFFFF, withInfo = 0xFFFF;
    auto copy = elements;
    ASSERT_TRUE(fx_savechordsuffix(plain, copy));
    copy = {elements[0]};
    ASSERT_TRUE(fx_savechordsuffix(withInfo, copy));
    uint8_t info[34] = {1, 2, 3};
    ASSERT_TRUE(fx_saveother(kInfo, withInfo, 0, info, sizeof info));
    Put(1, 0, int16_t(Root(0, 0) & ~kShown), int16_t(plain));
    const auto before = Get(1, 0);
    Run(1);
    EXPECT_EQ(Get(1, 0), before);
    uint8_t got[34] = {};
    ASSERT_TRUE(fx_loadother(kInfo, plain, 0, got, sizeof got));
    EXPECT_EQ(std::vector<uint8_t>(got, got + 34), std::vector<uint8_t>(info, info + 34));
}

// A new suffix takes the info record of the suffix it was made from, a zeroed one when that had
// none or there was no suffix.
TEST_F(ChordRun, ANewSuffixCarriesTheInfoRecordItWasMadeFrom) {
    std::vector<EDTChordSuffix2012> seventh(1);
    seventh[0].symbol = '7';
    int withInfo = 0xFFFF;
    ASSERT_TRUE(fx_savechordsuffix(withInfo, seventh));
    const uint8_t info[34] = {1, 2, 3};
    ASSERT_TRUE(fx_saveother(kInfo, withInfo, 0, info, sizeof info));
    Put(1, 0, Root(6, 0), int16_t(withInfo));
    Put(1, 1, Root(6, 1));
    ASSERT_TRUE(Run(1));
    struct Case {
        int inci;
        std::vector<uint8_t> info;
    } const cases[] = {{0, std::vector<uint8_t>(info, info + 34)}, {1, std::vector<uint8_t>(34, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inci);
        const int16_t made = Get(1, c.inci)[2];
        ASSERT_NE(made, 0);
        ASSERT_NE(made, withInfo);
        // Only the first byte starts as 0xFF. The second case expects 34 zeros, so a load that
        // left the buffer untouched would fail on that byte.
        uint8_t got[34] = {0xFF};
        ASSERT_TRUE(fx_loadother(kInfo, made, 0, got, sizeof got));
        EXPECT_EQ(std::vector<uint8_t>(got, got + 34), c.info);
    }
}

TEST_F(ChordRun, TransposedRootsAndBasses) {
    Put(1, 0, Root(0, 0), 0, Root(4, 0)); // C/G
    kernel.data[25].str = "+maj2";
    ASSERT_TRUE(Run(5));
    EXPECT_EQ(Get(1, 0)[0], Root(1, 0));
    EXPECT_EQ(Get(1, 0)[1], Root(5, 0));

    ScriptedAlerts alerts;
    kernel.data[25].str = "maj5";
    EXPECT_FALSE(Run(5));
    EXPECT_EQ(Get(1, 0)[0], Root(1, 0));
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("\"maj5\" is not an interval"), std::string::npos);
}

TEST_F(ChordRun, AlternateBassesMoveIntoTheSuffix) {
    kernel.data[13].str = "/";
    kernel.data[14].str = "Times";
    kernel.data[15].val = 12;
    kernel.data[22].val = 1;
    Put(1, 0, Root(0, 0), 0, Root(4, 1));  // C/G#
    Put(1, 1, Root(0, 0), 0, Root(4, -2)); // C/Gbb
    Put(1, 2, Root(0, 0), 0, Root(4, 3));  // no sign for three sharps
    ASSERT_TRUE(Run(4));
    const auto sharp = Get(1, 0);
    EXPECT_EQ(sharp[0], int16_t(Root(0, 0) | kHasSuffix)) << "the root stays shown";
    EXPECT_EQ(sharp[1], int16_t(Root(4, 1) & ~kShown)) << "the bass is hidden";
    EXPECT_EQ(Symbols(sharp[2]), "/G#");
    std::vector<EDTChordSuffix2012> v;
    fx_loadchordsuffix(Get(1, 1)[2], v);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].symbol, 186u) << "the double flat";
    EXPECT_EQ(Get(1, 2)[1], Root(4, 3));

    // With normalised spelling in the chord preferences the bass is respelt as the root is.
    uint8_t prefs[12] = {0, 0, 1};
    ASSERT_TRUE(fx_saveglobal(MAKETAG('p', 'f', 'c', 'p'), 0, prefs, sizeof prefs));
    // E sharp is step 2 raised by one; respelt it is F, step 3 without a sign, so the suffix has
    // two elements instead of three.
    Put(2, 0, Root(0, 0), 0, Root(2, 1)); // C/E#
    ASSERT_TRUE(Run(4));
    EXPECT_EQ(Symbols(Get(2, 0)[2]), "/F");
}

TEST_F(ChordRun, SuffixPitchesMoveWithTheChord) {
    auto suffix = [](std::vector<uint32_t> symbols) {
        std::vector<EDTChordSuffix2012> v;
        for (uint32_t s : symbols) {
            EDTChordSuffix2012 e;
            e.symbol = s;
            v.push_back(e);
        }
        int id = 0xFFFF;
        fx_savechordsuffix(id, v);
        return int16_t(id);
    };
    const int16_t overE = suffix({'7', '/', 'E'}), overBb = suffix({'/', 'B', 'b'}),
                  plain = suffix({'7', 'b', '9'});
    Put(1, 0, Root(0, 0), overE);
    Put(1, 1, Root(0, 0), overBb);
    Put(1, 2, Root(0, 0), plain);
    // Up a major second E becomes F sharp and gains a sign, while B flat becomes C and loses one,
    // so a moved pitch can change the number of elements. In '7', 'b', '9' the 'b' belongs to the
    // ninth and must not be taken for a note name.
    kernel.data[25].str = "+maj2";
    kernel.data[26].val = 1;
    ASSERT_TRUE(Run(5));
    EXPECT_EQ(Get(1, 0)[0], int16_t(Root(1, 0) | kHasSuffix));
    EXPECT_EQ(Symbols(Get(1, 0)[2]), "7/F#");
    EXPECT_EQ(Symbols(Get(1, 1)[2]), "/C") << "the flat goes";
    EXPECT_EQ(Get(1, 2)[2], plain) << "no pitch at its end";
}

// A bass left-aligned under the old root: after the root changed, the elements from the first one
// left of the suffix on move to start under the new root; the others stay.
TEST_F(ChordRun, LeftAlignedBassesFollowTheNewRoot) {
    auto element = [](uint32_t symbol, int x) {
        EDTChordSuffix2012 e;
        e.symbol = symbol;
        e.field4 = int16_t(x);
        return e;
    };
    std::vector<EDTChordSuffix2012> v = {element('7', 0), element('/', -30), element('G', -20)};
    int slashG = 0xFFFF;
    ASSERT_TRUE(fx_savechordsuffix(slashG, v));
    v = {element('7', 0)};
    int seven = 0xFFFF;
    ASSERT_TRUE(fx_savechordsuffix(seven, v));
    Put(1, 0, Root(0, 0), int16_t(slashG));
    Put(1, 1, Root(0, 0), int16_t(seven));
    kernel.data[25].str = "+min2";
    kernel.data[23].val = 1;
    kernel.data[29].val = 1;
    ASSERT_TRUE(Run(5));
    EXPECT_EQ(Get(1, 0)[0], int16_t(Root(1, -1) | kHasSuffix));
    std::vector<EDTChordSuffix2012> moved;
    fx_loadchordsuffix(Get(1, 0)[2], moved);
    ASSERT_EQ(moved.size(), 3u);
    // The new root is D flat, so its width is the letter in the chord font plus the sign in the
    // suffix font. The separator goes from -30 to -root, a shift of 30 - root, and the same shift
    // takes the letter from -20 to -root + 10.
    const int root = MVGetCharWidth('D', kernel.chordFont.font, kernel.chordFont.size) +
                     MVGetCharWidth('b', kernel.suffixFont.font, kernel.suffixFont.size);
    EXPECT_EQ(moved[0].field4, 0) << "right of the suffix's start: stays";
    EXPECT_EQ(moved[1].field4, -root);
    EXPECT_EQ(moved[2].field4, -root + 10) << "the letter keeps its distance to the separator";
    EXPECT_EQ(Get(1, 1)[2], seven) << "nothing left of the start: the suffix stays";

    kernel.data[29].val = 0;
    kernel.data[25].str = "-min2";
    const int16_t before = Get(1, 0)[2];
    ASSERT_TRUE(Run(5));
    EXPECT_EQ(Get(1, 0)[2], before) << "without the fix the elements stay where they are";
}

// 'H' gives the same step as 'B'. The unknown letter 'x' gives 0, which is also the answer for
// 'C', so the result alone cannot tell them apart.
TEST(ChordLetters, LettersAndSigns) {
    EXPECT_EQ(ScaleNumFromLetter('C'), 0);
    EXPECT_EQ(ScaleNumFromLetter('B'), 6);
    EXPECT_EQ(ScaleNumFromLetter('H'), 6);
    EXPECT_EQ(ScaleNumFromLetter('x'), 0);
    // Here an unknown character stands out: it gives -10, because 0 already means a natural. The
    // key is an unsigned char so that 186 and 220 stay positive.
    const std::pair<unsigned char, int> signs[] = {{'#', 1},  {'b', -1}, {'n', 0},
                                                   {186, -2}, {220, 2},  {'x', -10}};
    for (const auto& [c, a] : signs)
        EXPECT_EQ(AlterationFromLetter(c), a) << int(c);
}

} // namespace
