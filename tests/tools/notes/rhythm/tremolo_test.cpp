// Two-note tremolos made, refused and removed by the region driver, read back from the host: the
// entries, the tremolo tuplet, noteheads, hidden stems and the beam records.
#include "tremolo.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../kernel/driverfixture.h"
#include "commandglobals.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "notemodifications.h"
#include "pdk_records_notation.h"

namespace {

// Each test builds a small one-staff score, sets option values, selects measures and lets
// RunMainLoop work through them. Run bundles these steps for tests that expect a tremolo; the
// refusal and cancel tests do them by hand, because they need a dump of the music from before the
// run. Results come from freshly loaded frames and from detail records looked up by entry number,
// not from anything the driver returns. Table tests call SetUp again for each row without a
// TearDown between, so SetUp has to put back every option and global that a row changes.
struct TremoloTest : DriverTest {
    // Read when the fixture is constructed, before SetUp assigns 2014. The extra SetUp calls in
    // the table loops therefore can't overwrite the value that TearDown restores.
    const int keptVersion = HostYear;
    void SetUp() override {
        DriverTest::SetUp();
        GUsingStandardMusicFontLayout = false;
        HostYear = 2014;
        // Zero-based here, while the tests name options by item number, one higher: item 5
        // (creating) is defaults[4] = 1 and item 7 (deleting) is defaults[6] = 0.
        const int defaults[26] = {3, 3, 0, 1, 1,  1,   0, 0, 12, 3, 1, 0, 0,
                                  0, 0, 0, 0, 17, -13, 0, 3, 3,  3, 4, 5, 0};
        kernel.tool = 23;
        for (int k = 0; k < 26; ++k)
            kernel.data[k].val = defaults[k];
    }
    void TearDown() override {
        GUsingStandardMusicFontLayout = false;
        HostYear = keptVersion;
        DriverTest::TearDown();
    }
    // The ASSERT at the end leaves just this helper when it fails; the calling test goes on and
    // its own expectations then fail as well.
    void Run(const std::string& score, const std::string& music,
             const std::vector<std::pair<int, int>>& items) {
        Build("staff 1\n" + score + "music 1 1\n " + music + "\n");
        // Items count from 1, so {22, 4} lands in data[21]. Options not listed keep what SetUp
        // gave them.
        for (const auto& [item, value] : items)
            kernel.data[item - 1].val = value;
        Select(1, 1, 1, 1);
        ASSERT_TRUE(RunMainLoop());
    }
    // Returns a copy, so the frame can be freed before the caller looks at the entry. A missing
    // frame or an index past the end gives a zeroed entry.
    static EXENTRY At(int index) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        EXENTRY e = f && index < f->count ? f->entries[index] : EXENTRY{};
        if (f) FX_FreeTGF(f, FX_VERSION);
        return e;
    }
    // Looks at the entry's first note alone, which is enough for the single-note entries used
    // here; 0 means that the note has no notehead record.
    static uint32_t Notehead(const EXENTRY& e) {
        EDTNoteheadMods2012 rec;
        short inci = 0;
        return fx_loadnoteheadmod(int(e.entryNumber), short(e.notes[0].noteID), rec, inci, TAG_NOTEHEADMODS)
                   ? rec.character
                   : 0;
    }
    // An empty vector means that there is no record, which differs from a record of five zero
    // words: a hidden stem is stored as five zeros, an untouched one has no record.
    static std::vector<int16_t> Detail(const char* tag, const EXENTRY& e, int inci = 0) {
        int16_t words[5] = {};
        if (!fx_loadentrydetail(MAKETAG(tag[0], tag[1], tag[2], tag[3]), int(e.entryNumber), inci, words,
                                sizeof words))
            return {};
        return {words, words + 5};
    }
};

TEST_F(TremoloTest, EnteredQuartersBecomeThirtySecondsInAHalfNotesTime) {
    Run("measure 1\n", "C4:4 C4:4 D4:2", {});
    // A quarter is 1024 EDU, so 128 is a thirty-second. The written values shrink while the pair
    // still takes the time of a half note, hence the tuplet checked below.
    EXPECT_EQ(Entries(1, 1), "C4:128 C4:128 D4:2048");
    const EXENTRY e1 = At(0), e2 = At(1);
    EXPECT_EQ(e1.actdur, 1024) << "the played durations stay";
    EXPECT_EQ(e2.actdur, 1024);
    EDTTuplet2005 t;
    ASSERT_TRUE(fx_loadtuplet(int(e1.entryNumber), 0, t));
    // One 256 in the time of one 2048: the two written 128s add up to 256 and stand for the two
    // played 1024s.
    EXPECT_EQ(std::vector<int>({t.symbolicNum, t.symbolicDur, t.refNum, t.refDur}),
              std::vector<int>({1, 256, 1, 2048}));
    EXPECT_TRUE(IsTremoloTuplet(t));
    EXPECT_EQ(Notehead(e1), 0xF0FAu);
    EXPECT_EQ(Notehead(e2), 0xF0FAu);
    EXPECT_EQ(Detail("edDE", e1), std::vector<int16_t>({22, -21, 0, 0, 2048}))
        << "option 2 takes the beams off";
    EXPECT_EQ(Detail("edSU", e1), std::vector<int16_t>()) << "quarter notes keep their stems";
    EXPECT_NE(e1.flags & EF_ENTRYDETAIL, 0u);
    // The first entry starts a beam and the second doesn't, so the two are beamed together; the D4
    // after them starts afresh.
    EXPECT_NE(e1.flags & EF_BEAMSTART, 0u);
    EXPECT_EQ(e2.flags & EF_BEAMSTART, 0u);
    EXPECT_NE(At(2).flags & EF_BEAMSTART, 0u);
}

TEST_F(TremoloTest, LongerValuesGetWhiteHeadsWithoutStems) {
    struct Case {
        const char* score;
        const char* music;
        bool smufl;
        uint32_t head;
        std::vector<int16_t> down, low;
    };
    // Two halves fill 4/4 (2 x 2048 = 4096), two wholes need 8/4. Each pair runs with both font
    // settings, which change the expected head but not the offsets.
    const Case cases[] = {
        {"measure 1\n",
         "C4:2 C4:2",
         false,
         0xF077,
         {72, -32, 0, 0, 2048 + 512 + 256 + 128},
         {0, 90, 0, 0, 0}},
        {"measure 1\n", "C4:2 C4:2", true, 0xE0A2, {72, -32, 0, 0, 2048 + 512 + 256 + 128}, {0, 90, 0, 0, 0}},
        {"measure 1 time 8/4\n",
         "C4:1 C4:1",
         false,
         0xF057,
         {92, -32, 0, 0, 2048 + 512 + 256 + 128},
         {0, 90, 0, 0, 0}},
        {"measure 1 time 8/4\n",
         "C4:1 C4:1",
         true,
         0xE0A0,
         {92, -32, 0, 0, 2048 + 512 + 256 + 128},
         {0, 90, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        host::frames::ForgetFrames();
        SetUp();
        // Has to follow SetUp, which sets this global to false.
        GUsingStandardMusicFontLayout = c.smufl;
        Run(c.score, c.music, {});
        const EXENTRY e1 = At(0), e2 = At(1);
        EXPECT_EQ(Notehead(e1), c.head);
        EXPECT_EQ(Notehead(e2), c.head);
        // The two stems are hidden through different records: edSU on the first entry, edsl on the
        // second.
        EXPECT_EQ(Detail("edSU", e1), std::vector<int16_t>({0, 0, 0, 0, 0})) << "the stem is hidden";
        EXPECT_EQ(Detail("edsl", e2), std::vector<int16_t>({0, 0, 0, 0, 0}));
        EXPECT_EQ(Detail("edDE", e1), c.down);
        EXPECT_EQ(Detail("edBL", e1), c.low);
        EXPECT_EQ(Detail("edBL", e1, 1), std::vector<int16_t>({2, -1, 0, 0, 0}))
            << "no 'ot41' in a new document";
    }
}

TEST_F(TremoloTest, PairsThatAreNoTremolo) {
    struct Case {
        const char* music;
        std::vector<std::pair<int, int>> options;
    };
    // The odd lengths keep each measure full: 1024 + 1032 + 2040 = 4096, 8 + 8 + 4080 = 4096 and
    // 16 + 16 + 4064 = 4096.
    const Case cases[] = {
        {"C4:4 C4:4,play=1032 D4:e2040", {}},                   // played 8 EDU apart
        {"C4:4 C4:8,grace C4:4 D4:2", {}},                      // a grace note between
        {"C4:8 C4:8 D4:2.", {{20, 1}, {22, 0}}},                // a value not shorter than the doubled one
        {"C4:e8 C4:e8 r:e4080", {{20, 1}, {26, 1}, {25, 8}}},   // 512ths: no value left
        {"C4:e16 C4:e16 r:e4064", {{20, 1}, {26, 1}, {25, 9}}}, // 256ths
        {"C4:4 C4:4 D4:2", {{5, 0}}},                           // creating is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        host::frames::ForgetFrames();
        SetUp();
        Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n ") + c.music + "\n");
        const std::string before = Music();
        for (const auto& [item, value] : c.options)
            kernel.data[item - 1].val = value;
        Select(1, 1, 1, 1);
        // A pair that doesn't qualify is skipped, not treated as an error: the run still succeeds.
        ASSERT_TRUE(RunMainLoop());
        EXPECT_EQ(Music(), before);
    }
}

TEST_F(TremoloTest, VariableBeamsByEnteredValue) {
    struct Case {
        const char* music;
        std::vector<std::pair<int, int>> options;
        const char* expected;
    };
    // Items 22, 25 and 21 hold the beam count for eighths, thirty-seconds and dotted quarters.
    // Four beams make 1024 / 16 = 64, five make 32, and item 26 adds one more, giving 16. Three
    // beams on a dotted value give 128 + 64 = 192.
    const Case cases[] = {
        {"C4:8 C4:8 D4:2.", {{20, 1}, {22, 4}}, "C4:64 C4:64 D4:3072"},
        {"C4:128 C4:128 r:e4032", {{20, 1}, {25, 5}}, "C4:32 C4:32 r:4032"},
        {"C4:128 C4:128 r:e4032", {{20, 1}, {25, 5}, {26, 1}}, "C4:16 C4:16 r:4032"},
        {"C4:4. C4:4. D4:4", {{20, 1}, {21, 3}}, "C4:192 C4:192 D4:1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        host::frames::ForgetFrames();
        SetUp();
        Run("measure 1\n", c.music, c.options);
        EXPECT_EQ(Entries(1, 1), c.expected);
    }
}

TEST_F(TremoloTest, DeletingRestoresTheEnteredValuesAndRemovesTheRecords) {
    Run("measure 1\n", "C4:2 C4:2", {});
    const uint32_t madeFlags = At(0).flags;
    // Item 7 switches the second run to deleting; the selection and the other options are still
    // those of the first run.
    kernel.data[6].val = 1;
    ASSERT_TRUE(RunMainLoop());
    EXPECT_EQ(Entries(1, 1), "C4:2048 C4:2048");
    const EXENTRY e1 = At(0), e2 = At(1);
    EDTTuplet2005 t;
    EXPECT_FALSE(fx_loadtuplet(int(e1.entryNumber), 0, t));
    EXPECT_EQ(Notehead(e1), 0u);
    EXPECT_EQ(Notehead(e2), 0u);
    for (const char* tag : {"edSU", "edsl", "edDE", "edUE", "edBL", "edBH", "edSt"})
        EXPECT_EQ(Detail(tag, e1), std::vector<int16_t>()) << tag;
    // The second edBL record is checked apart from the loop, which looks at index 0.
    EXPECT_EQ(Detail("edBL", e1, 1), std::vector<int16_t>());
    EXPECT_EQ(e1.flags, madeFlags) << "the flags stay as they are";
}

TEST_F(TremoloTest, CancelLeavesTheMusic) {
    // With the default options such half-note pairs do become tremolos, so unchanged music shows
    // the effect of the cancel and not of a refusal.
    Build("staff 1\nmeasure 1-3\nmusic 1 1\n C4:2 C4:2 | C4:2 C4:2 | C4:2 C4:2\n");
    const std::string before = Music();
    Select(1, 1, 1, 3);
    // Arranged before the run, over three measures, so that the cancel comes while the driver is
    // working; no measure may keep a tremolo.
    host::CancelAtProgress(2);
    EXPECT_FALSE(RunMainLoop());
    EXPECT_EQ(Music(), before);
}

} // namespace
