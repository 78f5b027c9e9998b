// The Cross-Staff tool inside the second region driver: crossing down and up, returning entries
// crossed the other way, beamed entries, the rest in an empty target measure and a refused delete.
#include "crossstaff.h"

#include <gtest/gtest.h>

#include "driverfixture.h"
#include "store/kitcalls.h"

namespace {

constexpr EXTAG kCrossStaff = MAKETAG('e', 'd', 'C', 'D');

// Per entry of the cell: "->" and the staves its notes' cross-staff records name ('.' for a note
// without one, '*' after a note marked crossed), then the crossing's entry bits as hex.
std::string Crossings(int slot, int measure) {
    // Two notes both crossed to staff 3 read "->33**". A note without a record adds nothing to the
    // text.
    std::string out;
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    for (int i = 0; f && i < f->count; ++i) {
        const EXENTRY e = f->entries[i];
        if (i) out += " ";
        out += "->";
        // An entry's records are numbered from 0 without gaps, so the first one missing ends the
        // list; 12 is the upper bound.
        for (int inci = 0; inci < 12; ++inci) {
            EDTCrossStaff rec;
            if (!fx_loadentrydetail(kCrossStaff, int(e.entryNumber), inci, &rec, sizeof rec)) break;
            out += std::to_string(rec.staff);
        }
        for (int n = 0; n < e.numNotes; ++n)
            if (e.notes[n].flags & 0x10000000) out += "*";
        char bits[16];
        // The mask drops the entry's other flags, so the expected strings do not depend on bits
        // unrelated to the crossing.
        std::snprintf(bits, sizeof bits, ":%x", unsigned(e.flags & 0x1D9));
        out += bits;
    }
    FX_FreeTGF(f, FX_VERSION);
    return out;
}

struct CrossStaffTest : DriverTest {
    // An empty string for a staff leaves its measure without entries, which is not the same as
    // "r:1", a measure holding a whole rest.
    void Three(const std::string& staff1, const std::string& staff2, const std::string& staff3) {
        Build("staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n" + staff1 + "\nmusic 2 1\n" + staff2 +
              "\nmusic 3 1\n" + staff3 + "\n");
    }
    // toNext goes into option 11: 1 crosses to the staff below, 0 to the one above. The selection
    // holds a single staff and measure, while the document region spans three staves.
    void Cross(int slot, int toNext, std::initializer_list<std::pair<int, int>> more = {}) {
        Options(85, {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {10, 0}, {11, toNext}});
        for (const auto& [item, value] : more)
            kernel.data[item - 1].val = value;
        Select(slot, 1, slot, 1);
        region.start.eduPosition = 0;
        _DocRegion = Region(1, 1, 0, 3, 1, 0x7FFFFFFF);
    }
};

TEST_F(CrossStaffTest, CrossesDownAndFillsTheEmptyTargetMeasure) {
    Three("r:1", "C5:4 C4+C5:4 C4+E4:2", "");
    Cross(2, 1);
    ASSERT_TRUE(RunMainLoop2());
    // One record and one star per note: the single C5 gives one of each, the octave and the chord
    // two.
    EXPECT_EQ(Crossings(2, 1), "->3*:40 ->33**:40 ->33**:40");
    // The target measure had no entries and now holds a whole rest, 4 quarters of 1024.
    EXPECT_EQ(Entries(3, 1), "r:4096");
    EXPECT_EQ(Crossings(1, 1), "->:0"); // staff 1 was not in the selection
}

// The four entries are a single note, an octave, a chord and a single note, so each option that
// excludes a kind leaves a different gap. With item 7 at 2 entries 0 and 2 cross; with item 8 also
// at 2 the count begins one entry later and 1 and 3 cross.
TEST_F(CrossStaffTest, KindsAndEveryOtherEntry) {
    struct Case {
        std::vector<std::pair<int, int>> options;
        const char* expected;
    } cases[] = {
        {{{4, 0}}, "->:0 ->33**:40 ->33**:40 ->:0"},  // no single notes
        {{{5, 0}}, "->3*:40 ->:0 ->33**:40 ->3*:40"}, // no octaves
        {{{6, 0}}, "->3*:40 ->33**:40 ->:0 ->3*:40"}, // no chords
        {{{7, 2}}, "->3*:40 ->:0 ->33**:40 ->:0"},    // every other entry from the first
        {{{7, 2}, {8, 2}}, "->:0 ->33**:40 ->:0 ->3*:40"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh document, since crossings from the previous case would be taken
        // back or kept instead of made.
        FreshStore::Reset();
        Three("r:1", "C5:4 C4+C5:4 C4+E4:4 D4:4", "r:1");
        Cross(2, 1);
        // The overrides are written here because a vector cannot be passed as Cross()'s
        // initializer_list; they must follow Cross(), which resets the options.
        for (const auto& [item, value] : c.options)
            kernel.data[item - 1].val = value;
        ASSERT_TRUE(RunMainLoop2());
        EXPECT_EQ(Crossings(2, 1), c.expected);
    }
}

TEST_F(CrossStaffTest, EntryCrossedTheOtherWayOnlyReturns) {
    Three("r:1", "C5:4 D5:4 E5:2", "r:1");
    Cross(2, 1);
    ASSERT_TRUE(RunMainLoop2());
    // Going up from a staff already crossed down only removes the crossing. It takes a second run
    // in the same direction to reach staff 1.
    Cross(2, 0);
    ASSERT_TRUE(RunMainLoop2());
    EXPECT_EQ(Crossings(2, 1), "->:0 ->:0 ->:0");
    Cross(2, 0);
    ASSERT_TRUE(RunMainLoop2());
    EXPECT_EQ(Crossings(2, 1), "->1*:40 ->1*:40 ->1*:40"); // now crossed up
}

TEST_F(CrossStaffTest, LastStaffHasNoTargetAndLosesItsCrossings) {
    Three("r:1", "r:1", "C5:4 D5:4 E5:2");
    // Crossing up first gives the last staff something to lose; the run down then succeeds,
    // removes those records and adds none.
    Cross(3, 0);
    ASSERT_TRUE(RunMainLoop2());
    EXPECT_EQ(Crossings(3, 1), "->2*:40 ->2*:40 ->2*:40");
    Cross(3, 1); // no staff after the last
    ASSERT_TRUE(RunMainLoop2());
    EXPECT_EQ(Crossings(3, 1), "->:0 ->:0 ->:0");
}

TEST_F(CrossStaffTest, BeamedEntriesFreezeStemsAndAdjustTheBeam) {
    Three("r:1", "C5:8 =D5:8 r:2.", "r:1");
    // Item 1 is the beam adjustment and comes back as beam.adjust below.
    Cross(2, 1, {{1, 10}});
    ASSERT_TRUE(RunMainLoop2());
    // Both beamed notes get more bits than the plain 40 of unbeamed ones, and the first has 0x80
    // besides. The rest in the same selection is untouched.
    EXPECT_EQ(Crossings(2, 1), "->3*:1c8 ->3*:148 ->:0");
    EXTGF2005a* f = FX_LoadTGF(0, 2, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    EDTBeamExtension beam;
    // The extension hangs on the beam's first entry, and there is exactly one: the load at index 1
    // further down must fail.
    EXPECT_TRUE(fx_loadentrydetail(MAKETAG('E', '\x02', 'B', 'L'), int(f->entries[0].entryNumber), 0, &beam,
                                   sizeof beam));
    EXPECT_EQ(beam.adjust, 10);
    EXPECT_EQ(beam.word10, 2);
    EXPECT_EQ(beam.word12, -1);
    EXPECT_FALSE(fx_loadentrydetail(MAKETAG('E', '\x02', 'B', 'L'), int(f->entries[0].entryNumber), 1, &beam,
                                    sizeof beam));
    FX_FreeTGF(f, FX_VERSION);
}

TEST_F(CrossStaffTest, RefusedDeleteFailsTheRunAndKeepsTheStore) {
    Three("r:1", "C5:4 D5:4 E5:2", "r:1");
    Cross(2, 1);
    ASSERT_TRUE(RunMainLoop2());
    const std::string before = Crossings(2, 1);
    // Withdrawn only after the first run, so that there are crossing records to delete.
    FXHost_Withdraw("FX_DeleteEData", true);
    Cross(2, 0);
    // An EXPECT, so that the call is put back below whatever the run returns.
    EXPECT_FALSE(RunMainLoop2()); // it would never stop deleting the first record
    FXHost_Withdraw("FX_DeleteEData", false);
    EXPECT_EQ(Crossings(2, 1), before);
}

TEST_F(CrossStaffTest, CancelRestoresTheStore) {
    std::string music = "C5:1";
    for (int m = 2; m <= 40; ++m)
        music += " | C5:1";
    Build("staff 1\nstaff 2\nmeasure 1-40\nmusic 1 1\n" + music + "\n");
    const std::string before = Music();
    Cross(1, 1);
    // Replaces the one-measure selection that Cross() made with all forty measures. Cross() still
    // has to come first for its options.
    Select(1, 1, 1, 40);
    host::CancelAtProgress(1);
    EXPECT_FALSE(RunMainLoop2());
    EXPECT_EQ(Music(), before);
    // The detail records and entry bits are read separately from the music text, so that leftovers
    // in either would show.
    EXPECT_EQ(Crossings(1, 1), "->:0");
}

} // namespace
