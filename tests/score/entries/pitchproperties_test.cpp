// The suite's key arithmetic agrees with the host's MIDI pitch of a note, over every key.
#include "freshstore.h"

#include "fxbinding.h"
#include "staffpositions.h"

namespace {

// A fresh document in the host (which also puts the host into the test's process).
using PitchProperties = FreshStore;

TEST_F(PitchProperties, KeyIndependentStepAndAlterationGiveTheSamePitch) {
    EXNOTE middleC;
    ASSERT_EQ(pdk::FX_NoteToMidi(&middleC, 0, FX_VERSION), 60) << "the host must answer";
    for (int sharps = -7; sharps <= 7; ++sharps) {
        for (int minor = 0; minor <= 1; ++minor) {
            const int key = (minor << 8) | (sharps & 0xFF);
            for (int level = -14; level <= 14; ++level) {
                for (int alteration = -2; alteration <= 2; ++alteration) {
                    SCOPED_TRACE(testing::Message() << "sharps " << sharps << " minor " << minor << " level "
                                                    << level << " alteration " << alteration);
                    EXNOTE note;
                    note.harmLev = int16_t(level);
                    note.harmAlt = int16_t(alteration);
                    note.flags = NF_CREATED;
                    short alt = 99;
                    int step = GetNormTCD(note, key, key, false, nullptr, &alt);
                    EXNOTE inC;
                    inC.harmLev = int16_t(step);
                    inC.harmAlt = alt;
                    inC.flags = NF_CREATED;
                    ASSERT_EQ(pdk::FX_NoteToMidi(&inC, 0, FX_VERSION),
                              pdk::FX_NoteToMidi(&note, key, FX_VERSION));
                    // The step is the key's tonic offset plus the level.
                    ASSERT_EQ(step, level + keysig2dint(key));
                }
            }
        }
    }
}

TEST_F(PitchProperties, TonicOffsets) {
    struct Case {
        int key, offset;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {0xFF, 3}, {0x100, 5}, {0x101, 2}, {0xFE, 6}, {7, 0}, {0xF9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keysig2dint(c.key), c.offset);
    }
}

TEST_F(PitchProperties, EntryFormPicksTheNoteAndTheTopNote) {
    EXENTRY e;
    e.numNotes = 3;
    for (int k = 0; k < 3; ++k)
        e.notes[k].harmLev = int16_t(2 * k); // G4, B4, D5 in G major
    e.notes[1].harmAlt = -1;
    const int g = 1; // one sharp
    struct Case {
        int index, step, alt;
    };
    const Case cases[] = {{0, 4, 0}, {1, 6, -1}, {-1, 8, 0},
                          {2, 8, 0}, {12, 4, 0}, {-2, 4, 0}}; // outside: an empty note, the tonic
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        short alt = 99;
        EXPECT_EQ(GetNormTCD(e, c.index, g, g, false, nullptr, &alt), c.step);
        EXPECT_EQ(alt, c.alt);
    }
    EXENTRY rest;
    rest.numNotes = 40; // a broken count reads the last slot, never past the entry
    rest.notes[11].harmLev = 3;
    EXPECT_EQ(GetNormTCD(rest, -1, 0, 0, false, nullptr, nullptr), 3);
}

} // namespace
