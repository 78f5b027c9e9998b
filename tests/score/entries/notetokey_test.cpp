// Notes moved between keys keep the pitch they sound and their spelling; the key of a measure is
// the staff's concert key there.
#include "notetokey.h"

#include "freshstore.h"
#include "scorefixture.h"
#include "fxbinding.h"
#include "scoretext/scoretext.h"
#include "staffpositions.h"

namespace {

using NoteToKeyTest = FreshStore;

using fixture::Note;

// Every pair of keys from seven flats to seven sharps, major and minor, over three octaves.
TEST_F(NoteToKeyTest, EveryKeyPairKeepsPitchAndSpelling) {
    // The low byte of a key holds the sharps as a signed count and bit 8 marks minor: three flats
    // are 0xFD in major and 0x1FD in minor.
    std::vector<int> keys;
    for (int sharps = -7; sharps <= 7; ++sharps)
        for (int minor = 0; minor <= 1; ++minor)
            keys.push_back((minor << 8) | (sharps & 0xFF));
    for (int from : keys)
        for (int to : keys)
            for (int level = -10; level <= 10; ++level)
                for (int alteration = -2; alteration <= 2; ++alteration) {
                    SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << " level " << level
                                                    << " alteration " << alteration);
                    const EXNOTE before = Note(level, alteration);
                    EXNOTE after = before;
                    NoteToKey(after, from, to);
                    ASSERT_EQ(pdk::FX_NoteToMidi(&after, to, FX_VERSION),
                              pdk::FX_NoteToMidi(&before, from, FX_VERSION));
                    short a = 0, b = 0;
                    // Equal MIDI pitch would let C sharp pass for D flat; comparing the step and
                    // alteration counted from C, each note in its own key, rules that out.
                    ASSERT_EQ(GetNormTCD(after, to, to, false, nullptr, &a),
                              GetNormTCD(before, from, from, false, nullptr, &b));
                    ASSERT_EQ(a, b);
                    ASSERT_TRUE(SameNote(before, from, after, to));
                    // Going back must give the very level and alteration of the start, so the move
                    // loses nothing.
                    NoteToKey(after, to, from);
                    ASSERT_EQ(after.harmLev, before.harmLev);
                    ASSERT_EQ(after.harmAlt, before.harmAlt);
                }
}

// Levels count from the tonic. G lies 4 steps above C, so E, level 2 in C, becomes 2 - 4 = -2 in
// G. F becomes 3 - 4 = -1, where G major has F sharp, so the natural needs alteration -1.
TEST_F(NoteToKeyTest, SpelledExamples) {
    struct Case {
        const char* name;
        int from, to;
        std::pair<int, int> in, out; // level, alteration
    } cases[] = {
        {"E4 from C to G", 0, 1, {2, 0}, {-2, 0}},
        {"F#4 from G to C", 1, 0, {-1, 0}, {3, 1}},
        {"F4 from C to G needs a natural", 0, 1, {3, 0}, {-1, -1}},
        {"Bb4 from F to D", 0xFF, 2, {3, 0}, {5, -1}},
        {"C#5 from A minor to Eb", 0x100, 0xFD, {2, 1}, {5, 1}},
        {"a plain negative count of flats", -2, 0, {0, 0}, {6, -1}},
        {"a non-standard key counts as C", 0xC000, 1, {2, 0}, {-2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXNOTE n = Note(c.in.first, c.in.second);
        NoteToKey(n, c.from, c.to);
        EXPECT_EQ(std::make_pair(int(n.harmLev), int(n.harmAlt)), c.out);
    }
}

TEST_F(NoteToKeyTest, EntriesMoveBetweenMeasuresOfAStaff) {
    ASSERT_TRUE(host::scoretext::BuildFromText(
        "staff 1\nstaff 2 transpose Bb\nmeasure 1 key C\nmeasure 2 key Eb\nmeasure 3 key C\n", nullptr));
    EXPECT_EQ(StoredKey(1, 2), 0xFD);
    EXPECT_EQ(StoredKey(2, 2), 0xFD) << "a transposing staff's notes are stored in concert pitch";
    EXENTRY chord;
    chord.flags = EF_NOTE;
    chord.numNotes = 2;
    chord.notes[0] = Note(2, 0);  // E4 in C
    chord.notes[1] = Note(6, -1); // Bb4
    // E flat lies 2 steps above C: E goes from level 2 to 0 with alteration 1, as the tonic there
    // is E flat, and B flat goes from 6 to 4 with alteration 0, as the key already has it.
    EntryToMeasure(chord, 2, 1, 2, 2);
    EXPECT_EQ(std::make_pair(int(chord.notes[0].harmLev), int(chord.notes[0].harmAlt)), std::make_pair(0, 1))
        << "E natural in E flat major";
    EXPECT_EQ(std::make_pair(int(chord.notes[1].harmLev), int(chord.notes[1].harmAlt)), std::make_pair(4, 0));
    EntryToMeasure(chord, 2, 2, 1, 3);
    EXPECT_EQ(std::make_pair(int(chord.notes[0].harmLev), int(chord.notes[1].harmLev)), std::make_pair(2, 6));
    EXENTRY rest;
    rest.numNotes = 1;
    rest.notes[0] = Note(4, 0);
    // The rest has no EF_NOTE flag, yet its note is moved like that of a chord: G, level 4 in C,
    // is level 2 in E flat.
    EntryToMeasure(rest, 1, 1, 1, 2);
    EXPECT_EQ(rest.notes[0].harmLev, 2) << "a rest placed by its note keeps its place";
}

} // namespace
