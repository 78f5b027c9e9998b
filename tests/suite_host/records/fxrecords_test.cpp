// Typed record wrappers against the host's store: each lands on its record kind's tag and key, a
// withdrawn host call reports false, and the walks write back the key reached.
#include "fxrecords.h"

#include "edtscoreexpressionwrap.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "recordhelpers.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include "recordkeys.h"

#include <cstring>
#include <functional>
#include <vector>

// Takes the named host call away when withdrawn is true and gives it back when false. The setting
// outlasts the test that made it, so each withdrawal below is paired with a restore.
extern "C" int FXHost_Withdraw(const char* name, bool withdrawn);

namespace {

// Whether the host holds a record of `size` bytes under tag and key.
bool HostHas(EXTAG tag, const EDataID& key, int32_t size) {
    // With a null buffer the host only reports the record's size through asked. Comparing it
    // exactly also catches a wrapper that writes a record of the wrong length.
    int32_t asked = 0;
    return pdk::FX_LoadEData(tag, &key, nullptr, &asked, FX_VERSION) != 0 && asked == size;
}

// The store is shared by the whole process. It is cleared before each test for a known start, and
// afterwards so that no records reach other suites.
struct HostRecords : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
    void TearDown() override { host::TheStore().Clear(); }
    // Measures 1..n with plain specifications.
    static void AddMeasures(int n) {
        for (short m = 1; m <= n; ++m) {
            EDTMeasureSpec2014 spec;
            spec.beats = 4;
            // A value other than the default makes it possible to check later that flagging a
            // measure left its other fields alone.
            spec.beatDuration = 1024;
            ASSERT_TRUE(fx_savemeasurespec(m, spec));
        }
    }
};

TEST_F(HostRecords, EachWrapperWritesItsRecordKind) {
    // Each row writes through a wrapper and then looks for the record under a tag and key spelled
    // out by hand, so a wrapper with swapped key parts or a wrong tag fails.
    struct Case {
        const char* what;
        std::function<bool()> write;
        EXTAG tag;
        EDataID key;
        int32_t size;
    } cases[] = {
        {"staff-list slot", [] { return fx_saveIU(3, 2, EDTInstrumentUsed{}); }, MAKETAG('S', 'O', 'I', 'u'),
         OtherKey(3, 2), 24},
        {"group", [] { return fx_savegroupspec(0, 5, EDTGroupSpec{}); }, MAKETAG('S', 'D', 'N', 'G'),
         DetailKey(0, 5, 0), 36},
        {"enclosure", [] { return fx_saveenclosure(9, EDTEnclosure{}); }, MAKETAG('o', 't', 'D', 'e'),
         OtherKey(9, 0), 12},
        {"shortcut",
         [] {
             // The shortcut wrapper takes its tag from the caller, so the row passes the same tag
             // it expects to find.
             EDTShortcut s;
             return fx_saveshortcut(50, s, MAKETAG('o', 't', '&', 'a'));
         },
         MAKETAG('o', 't', '&', 'a'), OtherKey(50, 0), 12},
        {"secondary beam break",
         [] {
             EDTSecBeamBreak b;
             return fx_savesecbeambreak(77, b);
         },
         MAKETAG('e', 'd', 's', 'B'), EntryKey(77, 0), 10},
        {"tuplet",
         [] {
             // The nonzero inci shows that the wrapper passes it on to the key.
             EDTTuplet2005 t;
             return fx_savetuplet(77, 1, t);
         },
         MAKETAG('E', '\x03', 'T', 'P'), EntryKey(77, 1), 30},
        {"entry", [] { return fx_saveentry(77, EDTEntry{}); }, MAKETAG('e', 't', 'e', 'E'), EntryKey(77, 0),
         52},
        {"smart shape", [] { return fx_savesmartshape(4, EDTSmartShapeNative{}); }, ot_smartshape,
         OtherKey(4, 0), 92},
        {"expression assignment",
         [] {
             // fxsave takes the measure first and the inci second, matching OtherKey(2, 0).
             EDTScoreExpressionWrap w;
             w.setdynumber(3);
             return w.fxsave(2, 0);
         },
         MAKETAG('S', 'O', 'D', 'Y'), OtherKey(2, 0), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.write());
        EXPECT_TRUE(HostHas(c.tag, c.key, c.size));
    }
}

TEST_F(HostRecords, RecordsRoundTripThroughTheirWrappers) {
    EDTInstrumentUsed iu;
    iu.inst = 7;
    // A negative value shows that the sign survives the trip.
    iu.separ = -272;
    ASSERT_TRUE(fx_saveIU(0, 0, iu));
    EDTInstrumentUsed back;
    ASSERT_TRUE(fx_loadIU(0, 0, back));
    EXPECT_EQ(back.inst, 7);
    EXPECT_EQ(back.separ, -272);
    EXPECT_TRUE(fx_deleteIU(0, 0));
    EXPECT_FALSE(fx_loadIU(0, 0, back));

    EDTTuplet2005 t;
    t.symbolicNum = 3;
    t.symbolicDur = 512;
    // An inci of -1 asks for the next free one on the entry, and the call writes back the one
    // used: 0 first, then 1.
    short inci = -1;
    ASSERT_TRUE(fx_createtuplet(40, inci, t));
    EXPECT_EQ(inci, 0);
    // The assignment yields inci itself, so it is reset to -1 and still passed by reference for
    // the result.
    ASSERT_TRUE(fx_createtuplet(40, inci = -1, t));
    EXPECT_EQ(inci, 1);
    EDTTuplet2005 loaded;
    ASSERT_TRUE(fx_loadtuplet(40, 1, loaded));
    EXPECT_EQ(loaded.symbolicNum, 3);
    EXPECT_EQ(loaded.symbolicDur, 512);
}

TEST_F(HostRecords, CreateOtherTakesTheLowestFreeCmper) {
    constexpr EXTAG tag = MAKETAG('o', 't', 'Q', 'q');
    uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(fx_saveother(tag, 1, 0, data, 6));
    // A cmper of 65535 asks for the lowest free number. 1 is taken, so 2 comes back, and the 7
    // given as inci is overwritten with 0.
    int cmper = 65535, inci = 7;
    ASSERT_TRUE(fx_createother(tag, cmper, inci, data, 6));
    EXPECT_EQ(cmper, 2);
    EXPECT_EQ(inci, 0);
    // cmper already holds 2, so this adds to that number: -1 becomes inci 1 and the cmper does not
    // move.
    ASSERT_TRUE(fx_createother(tag, cmper, inci = -1, data, 6));
    EXPECT_EQ(cmper, 2);
    EXPECT_EQ(inci, 1);
    uint8_t back[6] = {};
    EXPECT_TRUE(fx_loadother(tag, 2, 1, back, 6));
    EXPECT_EQ(std::memcmp(back, data, 6), 0);
}

TEST_F(HostRecords, WalksWriteBackTheKeyReached) {
    constexpr EXTAG other = MAKETAG('o', 't', 'Q', 'q');
    uint8_t data[4] = {};
    for (auto [c, i] : {std::pair{3, 0}, {3, 1}, {5, 0}})
        ASSERT_TRUE(fx_saveother(other, c, i, data, 4));
    // 3/1 is the last record of cmper 3, so the walk has to cross to 5/0 and reset the inci.
    int cmper = 3, inci = 1;
    EXPECT_TRUE(fx_nextother(other, cmper, inci, data, 4));
    EXPECT_EQ(cmper, 5);
    EXPECT_EQ(inci, 0);
    cmper = 4, inci = 9; // need not exist
    EXPECT_TRUE(fx_nextother(other, cmper, inci, data, 4));
    EXPECT_EQ(cmper, 5);
    // cmper and inci still hold 5/0 from the previous step, and no record follows it.
    EXPECT_FALSE(fx_nextother(other, cmper, inci, data, 4));

    constexpr EXTAG detail = MAKETAG('S', 'D', 'Q', 'q');
    ASSERT_TRUE(fx_savedetail(detail, 2, 7, data, 4, 0));
    ASSERT_TRUE(fx_savedetail(detail, 4, 1, data, 4, 0));
    ASSERT_TRUE(fx_savedetail(detail, 4, 1, data, 4, 1));
    // Records are ordered by the first cmper, then the second, then the inci. That is why 2/7/0 is
    // followed by 4/1/0, although 7 is greater than 1, and then by 4/1/1.
    int c1 = 2, c2 = 7;
    inci = 0;
    EXPECT_TRUE(fx_nextdetail(detail, c1, c2, data, 4, inci));
    EXPECT_EQ(std::tuple(c1, c2, inci), std::tuple(4, 1, 0));
    EXPECT_TRUE(fx_nextdetail(detail, c1, c2, data, 4, inci));
    EXPECT_EQ(std::tuple(c1, c2, inci), std::tuple(4, 1, 1));

    for (int e : {3, 8})
        ASSERT_TRUE(fx_saveentry(e, EDTEntry{}));
    EDTEntry rec;
    int entry = 3;
    EXPECT_TRUE(fx_nextentry(entry, rec));
    EXPECT_EQ(entry, 8);
    EXPECT_FALSE(fx_nextentry(entry, rec));
    // Sets the start again instead of relying on what the failed walk left in entry.
    entry = 8;
    EXPECT_TRUE(fx_preventry(entry, rec));
    EXPECT_EQ(entry, 3);

    EDTSmartShapeNative shape;
    shape.shapeType = 25;
    ASSERT_TRUE(fx_savesmartshape(6, shape));
    // No shape has number 2; the walk goes on to the next existing one, 6, and writes that back.
    int number = 2;
    EXPECT_TRUE(fx_nextsmartshape(number, shape));
    EXPECT_EQ(number, 6);
    EXPECT_EQ(shape.shapeType, 25);
}

TEST_F(HostRecords, GlobalLoadLeavesZerosAfterAShortRecord) {
    constexpr EXTAG tag = MAKETAG('p', 'f', 'Q', 'q');
    uint8_t data[4] = {9, 8, 7, 6};
    ASSERT_TRUE(fx_saveglobal(tag, 0, data, 4));
    // The 0xAB filling shows that the four bytes after the short record are really set to zero and
    // not just left as they were.
    std::vector<uint8_t> buffer(8, 0xAB);
    EXPECT_TRUE(fx_loadglobal(tag, 0, buffer.data(), 8));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{9, 8, 7, 6, 0, 0, 0, 0}));
    // size works both ways: it goes in as the buffer's capacity, 8, and comes out as the record's
    // length, 4.
    int size = 8;
    std::fill(buffer.begin(), buffer.end(), 0xAB);
    EXPECT_TRUE(fx_loadglobalwithsize(tag, 0, buffer.data(), size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(buffer[5], 0);
}

TEST_F(HostRecords, AWithdrawnHostCallMakesItsWrapperFalse) {
    AddMeasures(1);
    // The measure and the staff slot exist, so their loads can fail only because the host call is
    // missing.
    ASSERT_TRUE(fx_saveIU(0, 0, EDTInstrumentUsed{}));
    struct Case {
        const char* call;
        std::function<bool()> wrapper;
    } cases[] = {
        {"FX_LoadEData",
         [] {
             EDTInstrumentUsed iu;
             return fx_loadIU(0, 0, iu);
         }},
        {"FX_LoadEData",
         [] {
             EDTMeasureSpec2005 spec;
             return fx_loadmeasurespec(1, spec);
         }},
        {"FX_SaveEData",
         [] {
             EDTMeasureSpec2014 spec;
             return fx_savemeasurespec(1, spec);
         }},
        {"FX_CreateEData",
         [] {
             EDTTuplet2005 t;
             short inci = -1;
             return fx_createtuplet(1, inci, t);
         }},
        {"FX_DeleteEData", [] { return fx_deleteIU(0, 0); }},
        {"FX_NextEData",
         [] {
             EDTEntry e;
             int entry = 0;
             return fx_nextentry(entry, e);
         }},
        {"FX_LoadEData",
         [] {
             int size = 4;
             char buffer[4];
             return fx_loadtextexpression(1, buffer, size, FX_VERSION);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(FXHost_Withdraw(c.call, true), 1);
        // EXPECT lets the loop continue after a failure, so the call is still restored on the next
        // line. ASSERT would leave it withdrawn for later tests.
        EXPECT_FALSE(c.wrapper());
        FXHost_Withdraw(c.call, false);
    }
    EDTInstrumentUsed iu;
    // The slot also has to have survived the refused delete above.
    EXPECT_TRUE(fx_loadIU(0, 0, iu)); // restored
}

// The assignment's words as fx_addstaffexpression lays them out.
std::vector<uint16_t> AssignmentWords(int measure, int inci) {
    // Twelve 16-bit words make up the 24-byte record. They start at zero, so a failed load returns
    // zeros along with the reported failure.
    uint16_t words[12] = {};
    EXPECT_TRUE(fx_loadother(MAKETAG('S', 'O', 'D', 'Y'), measure, inci, words, sizeof words));
    return std::vector<uint16_t>(words, words + 12);
}

TEST_F(HostRecords, StaffExpressionIsAssignedAndMarksItsMeasure) {
    AddMeasures(3);
    // With descriptor flags 0 the stored word is flagAdd plus 0x2000, so 0x100 becomes 0x2100.
    // With 0x8000 set that bit is left out and 0x100 is stored alone.
    struct Case {
        uint16_t descriptorFlags;
        int flagAdd;
        uint16_t flagWord;
    } cases[] = {{0, 0x100, 0x2100}, {0x8000, 0x100, 0x100}};
    int inci = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptorFlags);
        EDTStaffExpression expr;
        expr.dynumber = 14;
        expr.flags = c.descriptorFlags;
        bool mark = true;
        // In stored order the words are dynumber 14, then 512, 6, -24 and staff 2, followed by the
        // flag word. The 99 shows up in none of them.
        EXPECT_TRUE(fx_addstaffexpression(3, 2, 512, -24, 99, expr, 6, mark, c.flagAdd));
        // mark goes in as a request and comes back false once the measure has been flagged, so it
        // must be set again for each case.
        EXPECT_FALSE(mark);
        // Each call adds a new assignment to measure 3, so the inci read back goes up by one per
        // case.
        EXPECT_EQ(AssignmentWords(3, inci++),
                  (std::vector<uint16_t>{14, 512, 6, uint16_t(-24), 2, c.flagWord, 0, 0, 0, 0, 0, 0}));
    }
    EDTMeasureSpec2014 spec;
    ASSERT_TRUE(fx_loadmeasurespec(3, spec));
    EXPECT_TRUE(spec.flags2 & MS2_HAS_EXPRESSIONS);
    EXPECT_EQ(spec.beatDuration, 1024); // nothing else of the measure moved
    // The neighbouring measure must stay unflagged, since only the measure given to the call is
    // marked.
    ASSERT_TRUE(fx_loadmeasurespec(2, spec));
    EXPECT_FALSE(spec.flags2 & MS2_HAS_EXPRESSIONS);

    // Without the mark the measure stays as it was; a refused assignment still reports true.
    EDTStaffExpression expr;
    bool mark = false;
    ASSERT_EQ(FXHost_Withdraw("FX_CreateEData", true), 1);
    EXPECT_TRUE(fx_addstaffexpression(2, 1, 0, 0, 0, expr, 0, mark, 0));
    FXHost_Withdraw("FX_CreateEData", false);
    ASSERT_TRUE(fx_loadmeasurespec(2, spec));
    EXPECT_FALSE(spec.flags2 & MS2_HAS_EXPRESSIONS);
}

} // namespace
