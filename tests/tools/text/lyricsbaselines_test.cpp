// Lyric baselines in their fixed forms: piece baselines descending by a step, the record tags of
// older hosts, cleared staff baselines and system offsets that delete when both values are 0.
#include <gtest/gtest.h>

#include <cstring>

#include "../../platform/framesfixture.h"
#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "lyricsbaselines.h"
#include "scoretext/scoretext.h"
#include "textservices.h"
#include "tmisckernel.h"

namespace {

// Runs LyricsBaselines on a document of two staves and two measures and reads back the baseline
// records it saves. SetUp clears the options and points the shared PSelRegion at the fixture's own
// region. A test then switches on the options it needs, calls LyricsBaselines and fetches records
// through Load. BaselineTag and BaselineInci turn a lyric number into the record's address, which
// depends on HostYear, so the year must be set before either is used. TearDown restores the year
// and clears the region pointer.
struct Baselines : FramesStore {
    TMiscKernel kernel;
    EREGION region = Region(1, 1, 0, 2, 2, 0x7FFFFFFF);
    int keepVersion = HostYear;
    void SetUp() override {
        FramesStore::SetUp();
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1-2\n", &error))
            << error.Text();
        for (auto& d : kernel.data)
            d.val = 0;
        kernel.page = 2;
        // Options are numbered from 1 but stored from 0, so option 25 is data[24]. Comments in
        // these tests that name an option use the number counted from 1.
        for (int k : {25, 26, 27})
            kernel.data[k - 1].val = 1;
        kernel.data[27].val = 3; // numbers 1 to 3
        PSelRegion = &region;
    }
    void TearDown() override {
        PSelRegion = nullptr;
        HostYear = keepVersion;
        FramesStore::TearDown();
    }
    static bool Load(unsigned tag, int system, int staff, int inci, EDTLyricBaseline& out) {
        // Cleared first, so that values from an earlier read cannot satisfy a later check.
        out = EDTLyricBaseline{};
        return fx_loaddetail(tag, system, staff, &out, sizeof out, inci);
    }
};

TEST_F(Baselines, PieceBaselinesDescendByTheStepInEachHostsRecords) {
    kernel.data[4].val = 1;
    kernel.data[5].val = -144;
    kernel.data[6].val = 54;
    struct Case {
        int year;
        unsigned verse2;
        int inci2;
    } cases[] = {{2014, MAKETAG('d', 't', 'b', 'v'), 1},
                 {2006, MAKETAG('d', 't', 'B', 'v'), 1},
                 {2004, 0x64748002u, 0}};
    // Number n lies at -144 - (n - 1) x 54, which gives -144, -198 and -252. The 2014 and 2006
    // records share one tag and tell numbers apart by inci, number 2 being inci 1. The 2004
    // records put the number in the tag and use inci 0.
    for (const Case& c : cases) {
        HostYear = c.year;
        ASSERT_EQ(LyricsBaselines(kernel), 1);
        EDTLyricBaseline b;
        ASSERT_TRUE(Load(c.verse2, 0, 0, c.inci2, b)) << c.year;
        EXPECT_EQ(b.offset, -198) << c.year;
        EXPECT_EQ(b.number, 2);
        ASSERT_TRUE(Load(BaselineTag(0, 3), 0, 0, BaselineInci(3), b));
        EXPECT_EQ(b.offset, -252);
        ASSERT_TRUE(Load(BaselineTag(1, 1), 0, 0, BaselineInci(1), b)); // choruses too
        EXPECT_EQ(b.offset, -144);
    }
    // HostYear is still 2004 from the last case, so the low digits of the tag hold the number 7.
    EXPECT_EQ(BaselineTag(2, 7), 0x6474A007u);
}

TEST_F(Baselines, SystemOffsetsAreWrittenOrDeletedWhenBothValuesAreZero) {
    HostYear = 2014;
    kernel.data[8].val = 1;  // system offsets
    kernel.data[9].val = 10; // verse 1
    kernel.data[10].val = 3; // between
    ASSERT_EQ(LyricsBaselines(kernel), 1);
    EDTLyricBaseline b;
    // Verse 2 in system 1, staff 2: 10 - (2 - 1) x 3 = 7.
    ASSERT_TRUE(Load(BaselineTag(0, 2), 1, 2, 1, b));
    EXPECT_EQ(b.offset, 7);
    EXPECT_FALSE(Load(BaselineTag(0, 1), 65500, 1, 0, b)) << "the views only with option 12";
    kernel.data[9].val = kernel.data[10].val = 0;
    ASSERT_EQ(LyricsBaselines(kernel), 1);
    EXPECT_FALSE(Load(BaselineTag(0, 2), 1, 2, 1, b));
    // Staff baselines are cleared with option 8.
    ASSERT_TRUE(fx_savedetail(BaselineTag(0, 1), 0, 1, &b, sizeof b, 0));
    // System offsets are switched off so that only the clearing runs on the record just saved.
    kernel.data[8].val = 0;
    kernel.data[7].val = 1;
    ASSERT_EQ(LyricsBaselines(kernel), 1);
    EXPECT_FALSE(Load(BaselineTag(0, 1), 0, 1, 0, b));
}

TEST_F(Baselines, ComputedOffsetsClearTheLowestNoteOfEachSystem) {
    HostYear = 2014;
    struct Case {
        const char* syllable;
        int offset;
    } cases[] = {{"la", -24}, {",", -19}}; // "," needs less room (option 23) by option 24
    for (const Case& c : cases) {
        SCOPED_TRACE(c.syllable);
        FreshStore::Reset();
        // Frames loaded for the previous case describe a document that the reset has removed.
        host::frames::ForgetFrames();
        host::scoretext::ParseError error;
        // C4 in the treble clef lies at -120, 24 below the fifth line's -96 (option 14 = 0).
        ASSERT_TRUE(
            host::scoretext::BuildFromText(std::string("staff 1\nstaff 2\nmeasure 1-2\nlyrics verse 1 \"") +
                                               c.syllable + "\"\nmusic 1 1\n G4:1 | C4:1,ly=v1\n",
                                           &error))
            << error.Text();
        fixture::PutSystems({{1, 3}});
        kernel.page = 3;
        // The amount by which a syllable made of the characters in option 23 is raised: -24 + 5 =
        // -19 for the comma.
        kernel.data[23].val = 5;
        kernel.data[22].str = AnsiString("-.,");
        kernel.data[14].val = 12;
        region = Region(1, 1, 0, 1, 2, 0x7FFFFFFF);
        ASSERT_EQ(LyricsBaselines(kernel), 1);
        EDTLyricBaseline b;
        // The note carries verse 1 only, yet number 3 gets the same offset.
        ASSERT_TRUE(Load(BaselineTag(0, 3), 1, 1, 2, b));
        EXPECT_EQ(b.offset, c.offset);
        EXPECT_FALSE(Load(BaselineTag(0, 1), 1, 2, 0, b)) << "staff 2 was not selected";
    }
}

TEST_F(Baselines, CentringPlacesEachStaffsLyricsBetweenItAndTheNextStaff) {
    HostYear = 2014;
    struct Case {
        const char* lyrics; // the ly= settings of staff 1's note
        int lastSlot;
        int offset; // of staff 1's verse 1 in system 1; 0: no record
    } cases[] = {
        // lowest -120 (C4), next staff's top 36 (G5 and its metrics): (-120 + 36 + 46) / 2 + 144.
        {",ly=v1", 2, 125},
        // two verse numbers found: half a step between verses more.
        {",ly=v1,ly=v2", 2, 152},
        {",ly=v1", 1, 0}, // the selection's last staff is not centred
    };
    // First case: (-120 + 36 + 46) / 2 = -19, and taking away the piece baseline of -144 gives
    // 125. With two verses, half of 54 is added: 125 + 27 = 152.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lyrics) + " to slot " + std::to_string(c.lastSlot));
        FreshStore::Reset();
        host::frames::ForgetFrames();
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(
            std::string("staff 1\nstaff 2\nmeasure 1-2\nlyrics verse 1 \"la\"\nlyrics verse 2 \"lo\"\n"
                        "music 1 1\n C4:1") +
                c.lyrics + "\nmusic 2 1\n G5:1\n",
            &error))
            << error.Text();
        fixture::PutSystems({{1, 3}});
        EDTLyricBaseline b;
        b.offset = 7;
        // A staff baseline is stored beforehand to show that this run removes it, although option
        // 8 is off.
        ASSERT_TRUE(fx_savedetail(BaselineTag(0, 1), 0, 1, &b, sizeof b, 0));
        kernel.page = 2;
        kernel.data[4].val = 1;    // piece baselines
        kernel.data[5].val = -144; // verse 1
        kernel.data[6].val = 54;   // between
        kernel.data[12].val = 1;   // centre
        // With lastSlot 1, staff 1 is itself the last selected staff and has no selected neighbour
        // below to be centred against.
        region = Region(1, 1, 0, c.lastSlot, 2, 0x7FFFFFFF);
        ASSERT_EQ(LyricsBaselines(kernel), 1);
        EXPECT_FALSE(Load(BaselineTag(0, 1), 0, 1, 0, b)) << "the staff baseline is cleared";
        ASSERT_TRUE(Load(BaselineTag(0, 1), 0, 0, 0, b));
        EXPECT_EQ(b.offset, -144);
        EXPECT_EQ(Load(BaselineTag(0, 1), 1, 1, 0, b), c.offset != 0);
        // When no record is expected, b holds only cleared values and there is no offset to
        // compare.
        if (c.offset) {
            EXPECT_EQ(b.offset, c.offset);
        }
        EXPECT_TRUE(Load(BaselineTag(0, 3), 1, 1, 2, b) == (c.offset != 0)) << "every number alike";
        if (c.offset) {
            EXPECT_EQ(b.offset, c.offset);
        }
        EXPECT_FALSE(Load(BaselineTag(0, 1), 1, 2, 0, b)) << "the last staff keeps its offsets";
    }
}

} // namespace
