// Noteheads and articulations on entries, against the host's store.
#include "freshstore.h"

#include "entrynotation.h"
#include "pdk_records_entries.h"
#include "pdk_records_notation.h"

namespace {

using EntryNotation = FreshStore;

// The entry is built in memory only. Its note IDs are one more than the note indexes, so a test
// can tell whether a record was keyed by index or by ID.
EXENTRY Chord(uint32_t number) {
    EXENTRY e;
    e.entryNumber = number;
    e.flags = EF_NOTE;
    e.numNotes = 2;
    e.notes[0].noteID = 1;
    e.notes[1].noteID = 2;
    return e;
}

// Reads the notehead record at one inci straight from the store. A failed load is reported as note
// ID 0xFFFF, which Chord never uses.
EDTNoteheadMods2012 Notehead(uint32_t entry, int16_t inci) {
    EDTNoteheadMods2012 rec;
    int32_t size = sizeof rec;
    EDataID key = EntryKey(entry, inci);
    if (!FX_LoadEData(TAG_NOTEHEADMODS, &key, &rec, &size, FX_VERSION)) rec.noteID = 0xFFFF;
    return rec;
}

// The second argument is an index into e.notes, while the record stores the note's ID. Index 1 is
// changed first, so note ID 2 takes inci 0 and note ID 1 takes inci 1; the third call must find
// note ID 2 again and overwrite inci 0 instead of adding inci 2.
TEST_F(EntryNotation, ChangeNoteheadAddsThenUpdatesOneRecordPerNote) {
    EXENTRY e = Chord(40);
    EXPECT_TRUE(ChangeNotehead(e, 1, 'x'));
    EXPECT_TRUE(e.flags & EF_NOTEDETAIL);
    EXPECT_TRUE(ChangeNotehead(e, 0, 'o'));
    EXPECT_TRUE(ChangeNotehead(e, 1, 'd'));
    EXPECT_EQ(+Notehead(40, 0).noteID, 2);
    EXPECT_EQ(+Notehead(40, 0).character, uint32_t('d'));
    EXPECT_EQ(+Notehead(40, 1).noteID, 1);
    EXPECT_EQ(+Notehead(40, 1).character, uint32_t('o'));
    EXPECT_EQ(+Notehead(40, 2).noteID, 0xFFFF); // no third record
    EXPECT_FALSE(ChangeNotehead(e, 2, 'x'));    // the entry has two notes
    EXPECT_FALSE(ChangeNotehead(e, -1, 'x'));
}

TEST_F(EntryNotation, ArticulationsAreAddedAndMoved) {
    // The definitions are stored under 1 and 2 first because an entry's articulation record holds
    // only a definition number; the symbol 46 passed to AdjustArticulationX is found in the
    // definition.
    EDTArticulationDefinition2012 staccato, accent;
    staccato.mainSymbol = 46;
    staccato.field18 = 1;
    accent.mainSymbol = 62;
    EDataID key = OtherKey(1, 0);
    ASSERT_TRUE(FX_SaveEData(TAG_ARTICULATIONDEF, &key, &staccato, sizeof staccato, FX_VERSION));
    key = OtherKey(2, 0);
    ASSERT_TRUE(FX_SaveEData(TAG_ARTICULATIONDEF, &key, &accent, sizeof accent, FX_VERSION));

    EXENTRY e = Chord(7);
    EXPECT_TRUE(AddArticulation(e, 1, 5, -20));
    EXPECT_TRUE(AddArticulation(e, 2, 6, 30));
    EXPECT_TRUE(AddArticulation(e, 1, 8, 40));
    EXPECT_TRUE(e.flags & EF_ARTIC);

    // The expected result is false although two records move, so the outcome is checked by reading
    // the store.
    EXPECT_FALSE(AdjustArticulationX(7, 46, 1, 99));
    struct Want {
        int16_t definition, x, y;
    };
    // The x offset is replaced, not added to: 5 and 8 both become 99. The y offsets and the record
    // of definition 2 stay as they were added.
    const Want want[] = {{1, 99, -20}, {2, 6, 30}, {1, 99, 40}};
    for (int16_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EDTArticulation a;
        int32_t size = sizeof a;
        EDataID k = EntryKey(7, i);
        ASSERT_TRUE(FX_LoadEData(TAG_ARTICULATION, &k, &a, &size, FX_VERSION));
        EXPECT_EQ(+a.definition, +want[i].definition);
        EXPECT_EQ(+a.horzOffset, want[i].x);
        EXPECT_EQ(+a.vertOffset, want[i].y);
    }
}

} // namespace
