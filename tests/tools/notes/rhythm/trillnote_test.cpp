// Trill notes made from grace notes and repaired after transposition, on small score texts.
#include "trillnote.h"

#include <string>

#include "../../../kernel/driverfixture.h"
#include "pdk_records_notation.h"

namespace {

// Calls MakeTrillNote directly on a loaded frame, without the region driver, and checks the saved
// result in the score dump and in the detail records. Make loads, runs and saves in one go, so
// successive calls in a test work on each other's stored music. SetUp supplies the options, and a
// test overrides those it varies before calling Make. The last test leaves Make out and tries the
// stem record helper alone.
struct TrillNoteTest : DriverTest {
    TData options[kOptionValues];
    void SetUp() override {
        DriverTest::SetUp();
        options[0].val = 4;
        options[1].val = 1;
        options[2].val = 512;
        options[3].val = 80;
    }
    // Runs the routine on entry index of measure 1, layer 1; the music afterwards.
    bool Make(int index, int variant = 1) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        short i = short(index);
        // The index goes in by reference: success moves it on by two entries, failure returns
        // false. Variant 1 makes a trill note; variant 2 accepts just an entry that already has
        // the pattern.
        const bool made = MakeTrillNote(kernel, f, 1, i, options, nullptr, variant, 1, 0);
        if (made) {
            EXPECT_EQ(i, index + 2);
        }
        if (f) {
            // Saved after a refusal too, so a dump comparison also shows whether a refused call
            // altered the frame.
            FX_SaveTGF(f, FX_VERSION);
            FX_FreeTGF(f, FX_VERSION);
        }
        return made;
    }
    static std::string Layer1() {
        const std::string m = Music();
        // Picks the first line indented by two spaces, without its indent. If there is none the
        // whole dump comes back, so a failing expectation prints something useful.
        const size_t at = m.find("\n  ");
        return at == std::string::npos ? m : m.substr(at + 3, m.find('\n', at + 3) - at - 3);
    }
};

TEST_F(TrillNoteTest, TheHiddenRestAndTheTrillNoteShareTheMainNote) {
    // In the first row 1024 + 1024 fills the half note's 2048. In the second, 1024 would use up
    // the whole quarter, so the rest stops at 768 and leaves 256. In the automatic row 256 + 512 =
    // 768 stays short of the main note's 1024.
    struct Case {
        const char* music;
        int automatic, rest;
        const char* rests; // the hidden rest and the trill note as the dump writes them
        const char* first; // how the measure starts: the saves' word for its rests and the main note
    } const cases[] = {
        // rest 1024, trill note a quarter
        {"D5:4,grace C5:2 r:2", 0, 1024, "=r:4,id=4,f=0x80008000 D5:4,", "saved C5:"},
        // capped at 768, a sixteenth; the rests saved twice, the new one once
        {"D5:4,grace C5:4 r:4 r:2", 0, 1024, ":8.,id=5,f=0x81008000 D5:16,", "resaved C5:"},
        {"D5:4,grace C5:4 r:4 r:2", 1, 512, ":16,id=5,f=0x81008000 D5:8,",
         "resaved C5:"}, // 256 and an eighth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        Reset();
        Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n") + c.music + "\n");
        options[1].val = c.automatic;
        options[2].val = c.rest;
        ASSERT_TRUE(Make(0));
        const std::string music = Layer1();
        // A prefix test: the measure must now begin with the main note, so the grace note no
        // longer stands before it.
        EXPECT_EQ(music.rfind(c.first, 0), 0u) << music;
        EXPECT_NE(music.find(c.rests), std::string::npos) << music;
        EXPECT_NE(music.find("f2=0x400"), std::string::npos) << music;
    }
}

TEST_F(TrillNoteTest, TheTrillNoteIsSmallStemlessSilentAndParenthesized) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nD5:4,grace C5:4 r:4 r:2\n");
    ASSERT_TRUE(Make(0));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->count, 3);
    // Entry 0 is now the main note, 1 the hidden rest and 2 the trill note. It is copied because
    // the frame is freed next.
    const EXENTRY trill = f->entries[2];
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_FALSE(trill.flags & EF_GRACE);
    // The stem buffers start at 1, so the zeros expected below must come from the stored records.
    uint8_t size[10] = {}, up[10] = {1}, down[10] = {1};
    ASSERT_TRUE(fx_loadentrydetail(TAG_ENTRYSIZE, int(trill.entryNumber), 0, size, 10));
    EXPECT_EQ(size[2], 80);
    ASSERT_TRUE(fx_loadentrydetail(TAG_STEMUP, int(trill.entryNumber), 0, up, 10));
    ASSERT_TRUE(fx_loadentrydetail(TAG_STEMDOWN, int(trill.entryNumber), 0, down, 10));
    EXPECT_EQ(up[0], 0);
    EXPECT_EQ(down[0], 0);
    EDTArticulation left, right;
    ASSERT_TRUE(fx_loadentrydetail(TAG_ARTICULATION, int(trill.entryNumber), 0, &left, sizeof left));
    ASSERT_TRUE(fx_loadentrydetail(TAG_ARTICULATION, int(trill.entryNumber), 1, &right, sizeof right));
    EXPECT_NE(left.definition, right.definition);
    EXPECT_EQ(left.horzOffset, 0); // no accidental
}

TEST_F(TrillNoteTest, MakingTwiceChangesNothingAndFixingNeedsThePattern) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nD5:4,grace C5:4 r:4 r:2\n");
    ASSERT_TRUE(Make(0));
    const std::string once = host::scoretext::Dump();
    EXPECT_FALSE(Make(0)); // the main note launches voice 2 now
    EXPECT_TRUE(Make(0, 2));
    // Covers both calls above: the refused second making and the successful fix each left the
    // document alone.
    EXPECT_EQ(host::scoretext::Dump(), once);
    Reset();
    Build("staff 1\nmeasure 1\nmusic 1 1\nD5:4,grace C5:4 r:4 r:2\n");
    EXPECT_FALSE(Make(0, 2));
    // Index 3 is the closing half rest, with no entry after it to serve as main note.
    EXPECT_FALSE(Make(3)); // the last entry
}

TEST_F(TrillNoteTest, AStemValueStaysUnlessForced) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC5:1\n");
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    EXENTRY& e = f->entries[0];
    // With no record yet, the unforced call writes 7; the next one finds that record and must not
    // replace it with 0.
    SetCustomFlagTag(TAG_STEMUP, e, 7, false);
    SetCustomFlagTag(TAG_STEMUP, e, 0, false);
    uint8_t rec[10] = {};
    ASSERT_TRUE(fx_loadentrydetail(TAG_STEMUP, int(e.entryNumber), 0, rec, 10));
    EXPECT_EQ(rec[0], 7);
    SetCustomFlagTag(TAG_STEMUP, e, 0, true);
    ASSERT_TRUE(fx_loadentrydetail(TAG_STEMUP, int(e.entryNumber), 0, rec, 10));
    EXPECT_EQ(rec[0], 0);
    // Checked on the loaded entry itself, since this frame is freed without being saved.
    EXPECT_TRUE(e.flags & EF_STEMDETAIL);
    FX_FreeTGF(f, FX_VERSION);
}

} // namespace
