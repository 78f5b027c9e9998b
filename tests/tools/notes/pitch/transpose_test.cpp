// The Transpose tool's work on one entry: in place, as added chord notes, in octaves, in quarter
// tones, and rests left alone.
#include "freshstore.h"

#include <vector>

#include "tmisckernel.h"
#include "transpose.h"

namespace {

// Builds chords from short lists of level and alteration, runs Transpose on them and compares the
// notes that are left with an expected list. The options travel in the data slots of a
// TMiscKernel: interval text, octave shift, whether the old notes are kept, and quarter tones.
// Chord and Pitches convert between the lists and an entry without sorting, so a row also fixes
// where added notes are stored.
struct Pitch {
    int level, alt;
    bool operator==(const Pitch&) const = default;
};

EXENTRY Chord(const std::vector<Pitch>& pitches) {
    EXENTRY e;
    e.flags = EF_NOTE;
    for (const Pitch& p : pitches) {
        EXNOTE& n = e.notes[e.numNotes];
        n.harmLev = int16_t(p.level);
        n.harmAlt = int16_t(p.alt);
        n.noteID = uint16_t(e.numNotes + 1);
        // The ID is stored twice, in noteID and in the upper 16 bits of flags. NF_TIESTART
        // represents the flags a copied note has to keep.
        n.flags = (uint32_t(n.noteID) << 16) | NF_TIESTART;
        ++e.numNotes;
    }
    return e;
}

std::vector<Pitch> Pitches(const EXENTRY& e) {
    std::vector<Pitch> out;
    for (int i = 0; i < e.numNotes; ++i)
        out.push_back({e.notes[i].harmLev, e.notes[i].harmAlt});
    return out;
}

using TransposeEntry = FreshStore;

TEST_F(TransposeEntry, OptionsOnAChord) {
    const short cMajor = 0, editable = 0x4000;
    struct Case {
        const char* what;
        const char* interval;
        // An octave is 7 levels: -min2 takes level 0 to -1 and two octaves add 14, which gives 13.
        int octaves;
        bool preserve, quarterTones;
        short key;
        // Copies are added only while the entry has fewer than 12 notes. With 11 there is room for
        // one: {0, 0} stays, its copy {1, 0} is appended as the twelfth note, and the other ten
        // are moved in place.
        std::vector<Pitch> in, out;
    } const cases[] = {
        {"in place", "+maj3", 0, false, false, cMajor, {{0, 0}, {2, 0}}, {{2, 0}, {4, 1}}},
        {"octaves only", "", -1, false, false, cMajor, {{0, 0}, {4, -1}}, {{-7, 0}, {-3, -1}}},
        {"interval and octaves", "-min2", 2, false, false, cMajor, {{0, 0}}, {{13, 0}}},
        {"copies added", "+5", 0, true, false, cMajor, {{0, 0}, {2, 0}}, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {"12 notes: in place",
         "+dia2",
         0,
         true,
         false,
         cMajor,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}},
        {"11 notes: one copy, then in place",
         "+dia2",
         0,
         true,
         false,
         cMajor,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}},
         {{0, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {1, 0}}},
        // Quarter-tone units only where the key has them and the option asks for them.
        {"quarter tones", "+dim7", 0, false, true, editable, {{0, 0}}, {{5, 0}}},
        {"quarter tones off", "+dim7", 0, false, false, editable, {{0, 0}}, {{6, -2}}},
        {"standard key", "+dim7", 0, false, true, cMajor, {{0, 0}}, {{6, -2}}},
        {"4-bit alteration", "+maj2", 0, false, false, cMajor, {{0, 15}}, {{1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMiscKernel k;
        k.data[0].str = c.interval;
        k.data[1].val = c.octaves;
        k.data[2].val = c.preserve;
        k.data[3].val = c.quarterTones;
        EXENTRY e = Chord(c.in);
        ASSERT_TRUE(Transpose(k, e, c.key));
        // Alterations are compared as stored, so the one that went in as 15, which is -1 in 4
        // bits, has to come out as a plain -1.
        EXPECT_EQ(Pitches(e), c.out);
        EXPECT_TRUE(e.flags2 & EF2_EXTRACTED);
        // Notes past the input's length are the added ones. Rows that work in place have lists of
        // equal length and skip this loop.
        for (size_t i = c.in.size(); i < c.out.size(); ++i) {
            EXPECT_EQ(e.notes[i].noteID, 0) << "an added note gets its number from the host";
            EXPECT_EQ(e.notes[i].flags & NF_IDCOPY, 0u);
            EXPECT_TRUE(e.notes[i].flags & NF_TIESTART) << "the copy keeps the note's other flags";
        }
    }
}

TEST_F(TransposeEntry, RestsAreLeftAlone) {
    TMiscKernel k;
    k.data[0].str = "+maj3";
    EXENTRY rest = Chord({{3, 0}});
    // Chord sets EF_NOTE, so it is taken away again here. The note itself stays in the entry,
    // which lets the test see that its pitch is not moved.
    rest.flags = 0;
    EXPECT_FALSE(Transpose(k, rest, 0));
    EXPECT_EQ(Pitches(rest), (std::vector<Pitch>{{3, 0}}));
    EXPECT_EQ(rest.flags2, 0);
}

} // namespace
