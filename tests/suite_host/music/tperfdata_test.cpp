// Per-note detail lists: records read into note order, stray note IDs dropped, saves in note order.
#include "tperfdata.h"

#include "fxgeneric.h"
#include "store/store.h"

#include <gtest/gtest.h>

namespace {

struct DetailLists : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
};

// Appends each ID at numNotes, so it relies on a new EXENTRY starting with a count of 0. Nothing
// checks the number of IDs against EXENTRY_MAX_NOTES.
EXENTRY Chord(uint32_t number, std::initializer_list<uint16_t> ids) {
    EXENTRY e;
    e.entryNumber = number;
    for (uint16_t id : ids)
        e.notes[e.numNotes++].noteID = id;
    return e;
}

// The mark goes into a single host byte, which lets a test tell which stored record ended up on
// which note.
void PutPerf(int entry, int inci, uint16_t id, uint8_t mark) {
    EDTPerformanceData r;
    r.noteID = id;
    r.hostData[3] = mark;
    ASSERT_TRUE(fx_saveentrydetail(TAG_PERFORMANCE_DATA, entry, inci, &r, sizeof r));
}

TEST_F(DetailLists, RecordsLandOnTheirNotesAndOthersStayBare) {
    PutPerf(7, 0, 22, 0xAB); // the second note's
    PutPerf(7, 1, 99, 0xCD); // no such note
    TPerfData list;
    list.Load(Chord(7, {21, 22, 23}));
    ASSERT_EQ(list.data.size(), 3u);
    // The list follows the chord, not the records: three notes give three elements, and inci 0
    // lands on element 1 because its ID is 22.
    const uint16_t ids[] = {21, 22, 23};
    const uint8_t marks[] = {0, 0xAB, 0};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(list.data[k].noteID, ids[k]);
        EXPECT_EQ(list.data[k].hostData[3], marks[k]);
    }
}

TEST_F(DetailLists, ReadsStopAtTwiceTheNoteCount) {
    // One note: incis 0 and 1 are read, a record of that note at inci 2 is not.
    PutPerf(3, 0, 1, 0x10);
    // Both records name note 1, and the later inci replaces the earlier one, so 0x11 is expected
    // rather than 0x10.
    PutPerf(3, 1, 1, 0x11);
    PutPerf(3, 2, 1, 0x12);
    TPerfData list;
    list.Load(Chord(3, {1}));
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_EQ(list.data[0].hostData[3], 0x11);
}

TEST_F(DetailLists, SaveWritesElementKAtInciKAndRoundTrips) {
    TAcciMods2012Data list;
    EXENTRY e = Chord(5, {4, 9});
    // No record exists yet, but Load still makes one element per note, which is what allows
    // data[1] to be filled in before the first save.
    list.Load(e);
    ASSERT_EQ(list.data.size(), 2u);
    list.data[1].word2 = 77;
    EXPECT_TRUE(list.Save(e));
    EDTAccidentalMods2012 back;
    // Reads the store directly, so the inci and the note ID are checked without going through
    // Load, which matches by ID.
    ASSERT_TRUE(fx_loadentrydetail(MAKETAG('E', '\x02', 'A', 'h'), 5, 1, &back, sizeof back));
    EXPECT_EQ(back.noteID, 9);
    EXPECT_EQ(back.word2, 77);

    TAcciMods2012Data again;
    again.Load(e);
    ASSERT_EQ(again.data.size(), 2u);
    EXPECT_EQ(again.data[1].word2, 77);
}

TEST_F(DetailLists, DamagedCountsStayInsideTheNotesAndTheList) {
    EXENTRY e = Chord(6, {1, 2});
    // The count now claims more notes than the array holds; Load has to cap it at
    // EXENTRY_MAX_NOTES instead of running past the end.
    e.numNotes = 40;
    TNoteheadMods2012Data list;
    list.Load(e);
    EXPECT_EQ(list.data.size(), static_cast<size_t>(EXENTRY_MAX_NOTES));
    TNoteheadMods2012Data empty;
    EXPECT_FALSE(empty.Save(e)); // no element, nothing saved
}

} // namespace
