// The vertical reference point of score expressions: by positioning type, with or without an entry,
// by host year; the summed baselines; the entry found at a position.
#include "scoreexprrefpoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "driverfixture.h"
#include "hostyear.h"
#include "metrics/entrymetrics.h"

namespace {

struct RefPoint : DriverTest {
    // The year is read when the fixture is constructed, before SetUp or a test body can change it,
    // so TearDown has the true old value to put back.
    int savedVersion = HostYear;
    uint32_t entry = 0;
    void SetUp() override {
        DriverTest::SetUp();
        Build("staff 1\nmeasure 1-2 time 4/4\nmusic 1 1\n C4:2 D4:2 | r:1\n"
              "expression 1 \"^font(Times)^size(12)x\"\n");
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_NE(f, nullptr);
        // The number is needed to pin metrics to the entry at position 0, and it has to be read
        // before the frame is freed.
        entry = f->entries[0].entryNumber;
        FX_FreeTGF(f, FX_VERSION);
        // Baselines: above -48 + 10 + 20, below -48 - 30.
        Baseline('A', 0, 0, 10);
        Baseline('A', 0, 1, 20);
        Baseline('B', 0, 0, -30);
        // The notes and boxes use values that differ where it matters (-12, -60, 72, -61), so a
        // result tells which of them a positioning type used.
        EEntryMetrics2014 m;
        m.base.edu = 0;
        m.base.noteCount = 2;
        m.base.notes[0].y = -60;
        m.base.notes[1].y = -12;
        m.base.first = {0, -12, 24, -60};
        m.base.second = {0, 72, 24, -61};
        host::metrics::PinEntryMetrics(entry, m);
    }
    void TearDown() override {
        // Pinned metrics and the host year are global state. Without this reset they would leak
        // into tests that run later in the same program.
        host::metrics::ClearPinnedEntryMetrics();
        HostYear = savedVersion;
        DriverTest::TearDown();
    }
    // The side letter completes the tag, 'A' for above and 'B' for below. System 0 with staff 0 is
    // the document's baseline, system 0 with a staff is that staff's, and a system number gives
    // the system's own.
    static void Baseline(char side, int system, int staff, int32_t value) {
        uint8_t rec[10] = {};
        std::memcpy(rec, &value, 4);
        ASSERT_TRUE(fx_savedetail(MAKETAG('d', 't', 'X', side), system, staff, rec, 10, 0));
    }
    // Positioning type, baseline offset (30), the 2004 hosts' offset (26) and the note offset (32).
    static void Definition(int type) {
        int size = 0;
        // The first call has no buffer and just reports the record's size; the second one fills a
        // buffer of that size.
        ASSERT_TRUE(fx_loadtextexpression(1, nullptr, size, 0x19000000));
        // Five 16-bit values from byte 24 on end at byte 34, so a shorter record is enlarged to
        // hold them, with zeros in between.
        std::vector<char> rec(size_t(std::max(size, 34)));
        int got = size;
        ASSERT_TRUE(fx_loadtextexpression(1, rec.data(), got, 0x19000000));
        const int16_t values[] = {int16_t(type), 7, 0, 5, 3}; // bytes 24, 26, 28, 30, 32
        std::memcpy(rec.data() + 24, values, sizeof values);
        ASSERT_TRUE(fx_savetextexpression(1, rec.data(), int(rec.size()), 0x19000000));
    }
};

TEST_F(RefPoint, ByTypeEntryAndHostYear) {
    struct Case {
        int type;
        int withEntry, withoutEntry; // hosts 2009 and later
        int old;                     // hosts 2004 to 2008
    };
    // Type 0 is the above baseline -18 plus 5 = -13, or plus 7 = -11 on the older hosts. Type 4 is
    // the entry's -12 plus the note offset 3 = -9, and without an entry the plain offset 5. Type 8
    // falls back to the above baseline without an entry; type 9 gives -73 either way, since the
    // below baseline lies under the entry's -61 + 3 = -58.
    const std::vector<Case> cases{
        {0, -13, -13, -11}, {1, -73, -73, -71}, {2, 5, 5, 7},    {3, 5, 5, 7},
        {-1, 5, 5, 7},      {10, 5, 5, 7},      {4, -9, 5, 7},   {5, -57, 5, 7},
        {6, 75, 5, 7},      {7, -58, 5, 7},     {8, 75, -13, 7}, {9, -73, -73, 7},
    };
    for (const Case& c : cases) {
        Definition(c.type);
        // The years fall on both sides of the limits 2004 and 2009. Before 2004 the result is 0
        // for every type here.
        for (int year : {2003, 2006, 2010, 2012, 2014}) {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << ", host " << year);
            HostYear = year;
            const int entryAt = year < 2004 ? 0 : year < 2009 ? c.old : c.withEntry;
            const int none = year < 2004 ? 0 : year < 2009 ? c.old : c.withoutEntry;
            EXPECT_EQ(GetScoreExpressionVerticalRefPoint(1, 1, 0, 1, nullptr), entryAt);
            EXPECT_EQ(GetScoreExpressionVerticalRefPoint(1, 2, 4096, 1, nullptr), none) << "no entry there";
        }
    }
    HostYear = 2014;
    EXPECT_EQ(GetScoreExpressionVerticalRefPoint(1, 1, 0, 9, nullptr), 0)
        << "a definition that does not load";
}

TEST_F(RefPoint, BaselinesSumTheDocumentsTheStaffsAndTheSystems) {
    HostYear = 2014;
    int32_t above = 0, below = 0;
    // The last argument adds the fixed -48: -48 + 10 + 20 = -18 above, and -48 - 30 = -78 below.
    // Without it the sum is just 30.
    ReadExprBaselines(1, 1, &above, &below, nullptr, true);
    EXPECT_EQ(above, -18);
    EXPECT_EQ(below, -78);
    ReadExprBaselines(1, 1, &above, nullptr, nullptr, false);
    EXPECT_EQ(above, 30);
    PinSystem(1, 2, 300, 100);
    Baseline('A', 1, 1, 100);
    // The systems are built after the system and its baseline are in place. The system's 100 then
    // raises the sum from -18 to 82.
    TStaffSystems systems(nullptr);
    ReadExprBaselines(1, 1, &above, nullptr, &systems, true);
    EXPECT_EQ(above, 82);
    ReadExprBaselines(1, 1, &above, nullptr, nullptr, true);
    EXPECT_EQ(above, -18) << "without systems the system's record is not read";
    HostYear = 2003;
    ReadExprBaselines(1, 1, &above, &below, &systems, true);
    // For this year the baseline records do not count, so both sides keep the bare -48 even with
    // systems given.
    EXPECT_EQ(above, -48);
    EXPECT_EQ(below, -48);
}

TEST_F(RefPoint, ScalingAndTruncation) {
    HostYear = 2014;
    uint8_t rec[40] = {};
    const int16_t offsets[] = {0, 0, 0, 5, 3}; // bytes 24..32
    EEntryMetrics em;
    em.edu = 0;
    em.noteCount = 1;
    em.first = {0, 75, 24, -61};
    em.second = em.first;
    struct Case {
        int type, scaling, expected;
    };
    // Scaling is in ten-thousandths. At 20000 the 75 becomes 37.5, cut to 37, and with the note
    // offset 3 gives 40; -61 becomes -30.5, cut toward zero to -30, and gives -27. A scaling of 0
    // counts as 10000.
    for (const Case& c :
         {Case{6, 0, 78}, Case{6, 10000, 78}, Case{6, 20000, 40}, Case{7, 20000, -27}, Case{7, 0, -58}}) {
        SCOPED_TRACE(::testing::Message() << c.type << " at " << c.scaling);
        std::memcpy(rec + 24, offsets, sizeof offsets);
        const int16_t type = int16_t(c.type);
        std::memcpy(rec + 24, &type, 2);
        for (bool old : {false, true}) {
            EMeasureMetrics mm;
            mm.staffScaling = c.scaling;
            EXPECT_EQ(GetNoteBasedScoreExpressionRefPoint(rec, 40, old, 1, 1, 0, &em, &mm, nullptr),
                      c.expected);
            // With the old flag a scaling of 0 is also replaced by 10000 in the caller's metrics;
            // otherwise the field is left as it was. The unary plus hands the macro a value
            // instead of a reference to the field.
            EXPECT_EQ(+mm.staffScaling, old && c.scaling == 0 ? 10000 : c.scaling);
        }
    }
}

TEST_F(RefPoint, TheEntrySoundingAtAPosition) {
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    const uint32_t first = f->entries[0].entryNumber, second = f->entries[1].entryNumber;
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_EQ(FindEntryNumber(1, 1, 0), first);
    // The half note C4 lasts 2048 EDU and covers 0 to 2047. The end is exclusive, so 2048 already
    // belongs to D4, and 4096 is past the last entry and gives 0.
    EXPECT_EQ(FindEntryNumber(1, 1, 2047), first);
    EXPECT_EQ(FindEntryNumber(1, 1, 2048), second) << "the first ends there";
    EXPECT_EQ(FindEntryNumber(1, 1, 4096), 0u);
    EXPECT_EQ(FindEntryNumber(1, 3, 0), 0u);
}

} // namespace
