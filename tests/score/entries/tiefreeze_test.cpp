// Freezing and unfreezing tie directions in the tie alteration records of an entry's notes.
#include "tiefreeze.h"

#include "notemodifications.h"
#include "scorefixture.h"

namespace {

// The two tags differ in their last character only and select separate sets of records, one for
// each end of a tie.
constexpr unsigned int kTieStart = MAKETAG('E', '\x03', 'T', 's');
constexpr unsigned int kTieEnd = MAKETAG('E', '\x03', 'T', 'e');

using TieFreezeTest = ScoreTest;

// {flags, inci} of the note's record; {-1, -1} when it has none.
std::pair<int, int> Record(unsigned int tag, int entry, short noteID) {
    EDTTieMods rec;
    short inci = -1;
    if (!fx_loadtiealteration(tag, entry, noteID, rec, inci)) return {-1, -1};
    return {rec.flags, inci};
}

// Adds one record with the given flags. The value 7 in xStart is a marker that lets a test see
// whether fields other than the flags survive a change.
void PutRecord(unsigned int tag, int entry, short noteID, uint16_t flags) {
    EDTTieMods rec;
    rec.noteID = uint16_t(noteID);
    rec.flags = flags;
    rec.xStart = 7;
    ASSERT_TRUE(fx_createtiealteration(tag, entry, rec));
}

TEST_F(TieFreezeTest, FreezeCreatesOrUpdatesTheNotesRecord) {
    struct Case {
        const char* name;
        bool existing;
        uint16_t before;
        bool flag;
        int after;
    };
    // Bit 0x800 marks a frozen tie and bit 0x1 the upward direction; a true flag means down. So
    // 0x8801 with flag true becomes 0x8800: the direction bit goes and 0x8000 stays.
    const Case cases[] = {
        {"new record, frozen down", false, 0, true, 0x800},
        {"new record, frozen up", false, 0, false, 0x801},
        {"up becomes down, other bits kept", true, 0x8801, true, 0x8800},
        {"down becomes up", true, 0x0800, false, 0x801},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::TheStore().Clear();
        PutRecord(kTieStart, 5, 1, 0); // another note's record at inci 0
        if (c.existing) PutRecord(kTieStart, 5, 2, c.before);
        EXPECT_TRUE(FreezeTies(kTieStart, 5, 2, c.flag));
        // The other note's record takes inci 0, so this note's record is at inci 1 whether it was
        // there before or has just been created.
        EXPECT_EQ(Record(kTieStart, 5, 2), std::make_pair(c.after, 1));
        EXPECT_EQ(Record(kTieStart, 5, 1), std::make_pair(0, 0));
        EXPECT_EQ(Record(kTieEnd, 5, 2).first, -1) << "the other end's records are not touched";
    }
    // The record's other fields survive.
    EDTTieMods rec;
    // Reads what the last case of the table left in the store. That case must be one with an
    // existing record, since only PutRecord sets xStart to 7.
    short inci = 0;
    ASSERT_TRUE(fx_loadtiealteration(kTieStart, 5, 2, rec, inci));
    EXPECT_EQ(int(rec.xStart), 7);
}

TEST_F(TieFreezeTest, Unfreeze) {
    struct Case {
        const char* name;
        bool existing;
        uint16_t before;
        bool result;
        int after;
    };
    // The result tells whether the note has a record, not whether anything changed: 0x4000 is not
    // frozen, stays as it is and still gives true. Releasing 0x0800 leaves a record with flags 0
    // instead of deleting it.
    const Case cases[] = {
        {"no record", false, 0, false, -1},
        {"frozen up is released", true, 0x8801, true, 0x8000},
        {"frozen down is released", true, 0x0800, true, 0},
        {"not frozen is left", true, 0x4000, true, 0x4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::TheStore().Clear();
        if (c.existing) PutRecord(kTieEnd, 9, 3, c.before);
        EXPECT_EQ(UnfreezeTies(kTieEnd, 9, 3), c.result);
        EXPECT_EQ(Record(kTieEnd, 9, 3).first, c.after);
    }
}

} // namespace
