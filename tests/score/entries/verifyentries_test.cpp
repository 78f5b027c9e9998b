// Repairs of the next-links of the host's entry records.
#include "verifyentries.h"

#include "entryframes.h"
#include "fxrecords.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

namespace {

// Checks the routines that repair the next links of stored entries. Setup builds one staff with
// entries 1 to 3 in the first measure and entry 9 in the second. Each test breaks links through
// SetNext, runs a repair and reads the result back through Next, so what is checked is the stored
// record.
struct VerifyEntriesTest : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nmeasure 1-2\nmusic 1 1\n"
                                                   "  C4:4,id=1 D4:4,id=2 E4:2,id=3 | F4:1,id=9\n",
                                                   nullptr));
    }
    static uint32_t Next(int entry) {
        EDTEntry rec;
        // An entry that does not load gives 0xFFFFFFFF, so it cannot be mistaken for a link of 0.
        return fx_loadentry(entry, rec) ? rec.next : 0xFFFFFFFF;
    }
    static void SetNext(int entry, uint32_t next) {
        EDTEntry rec;
        ASSERT_TRUE(fx_loadentry(entry, rec));
        rec.next = next;
        ASSERT_TRUE(fx_saveentry(entry, rec));
    }
};

TEST_F(VerifyEntriesTest, VerifyEntry) {
    EXPECT_TRUE(VerifyEntry(1, 3));
    EXPECT_EQ(Next(1), 3u);
    EXPECT_TRUE(VerifyEntry(1, 0)) << "0 leaves the link";
    EXPECT_EQ(Next(1), 3u);
    EXPECT_FALSE(VerifyEntry(77, 1)) << "no such entry";
}

TEST_F(VerifyEntriesTest, VerifyEntryLinkRepairsOnlyWhenThePreviousLinkAgrees) {
    SetNext(1, 3);
    EXPECT_TRUE(VerifyEntryLink(2, 3)); // entry 3 follows 2, whose link is right; entry 1 is not touched
    EXPECT_EQ(Next(1), 3u);
    EXPECT_TRUE(VerifyEntryLink(1, 2));
    EXPECT_EQ(Next(1), 2u);
    EXPECT_FALSE(VerifyEntryLink(1, 77));
}

TEST_F(VerifyEntriesTest, VerifyEntriesChainsTheFrameAndTheExtraEntry) {
    // Entry 1 now skips entry 2 and entry 2 links nowhere, so the pass has two links to restore
    // before it joins entry 3 to entry 9.
    SetNext(1, 3);
    SetNext(2, 0);
    EXTGF2005a* frame = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(frame, nullptr);
    VerifyEntries(*frame, 9);
    EXPECT_EQ(Next(1), 2u);
    EXPECT_EQ(Next(2), 3u);
    EXPECT_EQ(Next(3), 9u);
    EXPECT_EQ(Next(9), 0u);
    SetNext(3, 0);
    VerifyEntries(*frame, 2); // an entry of the frame is not chained again
    EXPECT_EQ(Next(3), 0u);
    FX_FreeTGF(frame, FX_VERSION);
}

} // namespace
