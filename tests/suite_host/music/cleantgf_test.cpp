// Normalising of entry frames before the host sees them.
#include <gtest/gtest.h>

#include "cleantgf.h"

#include <vector>

namespace {

// The parts of a note that the clean-up decides on; MakeEntry fills in the rest.
struct NoteIn {
    uint16_t id;
    uint32_t flags;
};

// Builds an entry whose notes carry their index as harmLev, so a moved note could be noticed. The
// list must not be longer than EXENTRY_MAX_NOTES, since nothing here checks it.
EXENTRY MakeEntry(const std::vector<NoteIn>& notes, uint32_t flags = EF_NOTE) {
    EXENTRY e;
    e.flags = flags;
    e.numNotes = int16_t(notes.size());
    for (size_t k = 0; k < notes.size(); ++k) {
        e.notes[k].harmLev = int16_t(k);
        e.notes[k].noteID = notes[k].id;
        e.notes[k].flags = notes[k].flags;
    }
    return e;
}

// The frame only points into the vector, so the vector must outlive it and must not grow while the
// frame is in use.
EXTGF2005a FrameOf(std::vector<EXENTRY>& entries) {
    EXTGF2005a f;
    f.entries = entries.data();
    f.count = int16_t(entries.size());
    return f;
}

class CleanTGFTest : public ::testing::Test {
  protected:
    // The switch is global; one test turns it off.
    void TearDown() override { CanAddNoteRecordToRests = true; }
};

TEST_F(CleanTGFTest, NoteIdsBecomeUniqueAndAreCopiedIntoTheFlags) {
    struct Case {
        const char* name;
        std::vector<NoteIn> in;
        std::vector<uint16_t> ids;
    };
    // New ids count up from the highest one in the entry. With 0, 3, 3 the highest is 3: the zero
    // becomes 4, the first 3 becomes 5 because a later note shares it, and the last keeps 3. Ids
    // compare as signed, so 0xFFFF is -1 and the zero beside it becomes 1.
    const Case cases[] = {
        {"zero and a shared pair", {{0, 0}, {3, 0}, {3, 0}}, {4, 5, 3}},
        {"unique ids kept", {{1, 0}, {2, 0}, {9, 0}}, {1, 2, 9}},
        {"all zero", {{0, 0}, {0, 0}}, {1, 2}},
        {"three alike: all but the last renumbered", {{2, 0}, {2, 0}, {2, 0}}, {3, 4, 2}},
        {"id above 31 wraps in the copy", {{33, 0x80000000u | 0x001F0000u}}, {33}},
        {"a negative id counts below every positive one", {{0xFFFF, 0}, {0, 0}}, {0xFFFF, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EXENTRY> entries{MakeEntry(c.in)};
        EXTGF2005a frame = FrameOf(entries);
        CleanTGF(&frame, true);
        ASSERT_EQ(+entries[0].numNotes, int16_t(c.ids.size()));
        for (size_t k = 0; k < c.ids.size(); ++k) {
            const EXNOTE& n = entries[0].notes[k];
            EXPECT_EQ(+n.noteID, c.ids[k]) << "note " << k;
            // The copy has five bits, at bit 16: id 33 leaves 33 & 31 = 1, so the field must read
            // 0x00010000 although it came in as all ones.
            EXPECT_EQ(+n.flags & NF_IDCOPY, (uint32_t(c.ids[k]) & 0x1F) << 16) << "note " << k;
            // Bits outside the copy must pass through unchanged.
            EXPECT_EQ(+n.flags & ~NF_IDCOPY, +c.in[k].flags & ~NF_IDCOPY) << "note " << k;
        }
    }
}

TEST_F(CleanTGFTest, SlotsBeyondTheCountAreCleared) {
    std::vector<EXENTRY> entries{MakeEntry({{1, 0}, {2, 0}, {3, 0}})};
    // Fills the unused slots with junk so that clearing them is visible; the check on slot 2
    // afterwards guards against clearing one too many.
    for (int k = 3; k < EXENTRY_MAX_NOTES; ++k)
        entries[0].notes[k] = EXNOTE{int16_t(k), 1, uint16_t(k), 0xFFFFFFFFu};
    EXTGF2005a frame = FrameOf(entries);
    CleanTGF(&frame, true);
    for (int k = 3; k < EXENTRY_MAX_NOTES; ++k) {
        const EXNOTE n = entries[0].notes[k];
        EXPECT_EQ(+n.harmLev | +n.harmAlt | +n.noteID, 0) << "slot " << k;
        EXPECT_EQ(+n.flags, 0u) << "slot " << k;
    }
    EXPECT_EQ(+entries[0].notes[2].harmLev, 2);
}

TEST_F(CleanTGFTest, RestWithoutNotesGetsOneNoteRecordUnlessSwitchedOff) {
    struct Case {
        bool canAdd;
        uint32_t flagsIn;
        int16_t count;
        uint32_t entryFlags;
        uint32_t noteFlags;
    };
    // Adding the record also sets 0x01000000 in the entry's flags. The new record keeps id 0 and
    // carries NF_CREATED alone, so it is not numbered like a real note.
    const Case cases[] = {
        {true, 0x80000000u, 1, 0x81000000u, NF_CREATED},
        {true, 0x81000000u, 1, 0x81000000u, NF_CREATED}, // already at default position: stays so
        {false, 0x80000000u, 0, 0x80000000u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "canAdd " << c.canAdd << " flags " << std::hex << c.flagsIn);
        CanAddNoteRecordToRests = c.canAdd;
        std::vector<EXENTRY> entries{MakeEntry({}, c.flagsIn)};
        // This slot lies beyond a count of 0 and must be cleared whether or not a note record is
        // then added.
        entries[0].notes[0].harmLev = 5; // stale slot
        EXTGF2005a frame = FrameOf(entries);
        CleanTGF(&frame, true);
        EXPECT_EQ(+entries[0].numNotes, +c.count);
        EXPECT_EQ(+entries[0].flags, c.entryFlags);
        EXPECT_EQ(+entries[0].notes[0].flags, c.noteFlags);
        EXPECT_EQ(+entries[0].notes[0].harmLev, 0);
        EXPECT_EQ(+entries[0].notes[0].noteID, 0);
    }
}

TEST_F(CleanTGFTest, NoteCountOutsideTheArrayIsClamped) {
    struct Case {
        int16_t count;
        int16_t expected;
    };
    // Counts above the array's 12 slots come down to 12; the negative ones end at 1.
    const Case cases[] = {{13, 12}, {32767, 12}, {-1, 1}, {-32768, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Two entries back to back: a loop past the notes of the first would rewrite the second.
        std::vector<EXENTRY> entries{MakeEntry({}), MakeEntry({{7, 0}})};
        // Twelve equal ids give the renumbering work right up to the last slot, where an overrun
        // would start.
        for (int k = 0; k < EXENTRY_MAX_NOTES; ++k)
            entries[0].notes[k].noteID = 1;
        entries[0].numNotes = c.count;
        EXENTRY second = entries[1];
        EXTGF2005a frame = FrameOf(entries);
        // The second entry is now outside the frame, so a change to it can only come from running
        // past the first.
        frame.count = 1;
        CleanTGF(&frame, true);
        EXPECT_EQ(+entries[0].numNotes, c.expected);
        EXPECT_EQ(+entries[1].entryNumber, +second.entryNumber);
        EXPECT_EQ(+entries[1].numNotes, 1);
        EXPECT_EQ(+entries[1].notes[0].noteID, 7);
    }
}

// There is no result to compare: the test passes by returning from each call without touching
// memory.
TEST_F(CleanTGFTest, NullOrEmptyFramesAreLeftAlone) {
    CleanTGF(nullptr, true);
    EXTGF2005a empty;
    CleanTGF(&empty, true);
    empty.count = 3; // a count without an array
    CleanTGF(&empty, true);
    SUCCEED();
}

} // namespace
