// Respelling of notes, the clef in effect and its offset, entry positions found by number, and the
// copy of clefs between staves.
#include "staffpositions.h"

#include "framehold.h"
#include "fxbinding.h"
#include "fxgeneric.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using StaffPositionsTest = ScoreTest;

using fixture::Note;

// A pair lets one EXPECT_EQ compare level and alteration together and print both when they differ.
std::pair<int, int> Spelling(const EXNOTE& n) {
    return {n.harmLev, n.harmAlt};
}

// Stores a frame hold as three 16-bit words. With GF_CLEFLIST in flags the first word is read as
// the id of a clef list, otherwise as the clef itself. An ASSERT in a helper leaves only the
// helper, so after a failed save the calling test runs on, already marked as failed.
void PutHold(int staff, int measure, int clef, int flags = 0) {
    const uint16_t words[3] = {uint16_t(clef), uint16_t(flags), 0};
    ASSERT_TRUE(fx_savedetail(TAG_FRAMEHOLD, staff, measure, words, sizeof words, 0));
}

// Saves each {clef, edu} pair under the same list id at indexes 0, 1, 2 and so on. The indexes
// must have no gap, because ClefChanges stops reading at the first one that is missing.
void PutClefChanges(int list, const std::vector<std::pair<int, int>>& changes) {
    for (size_t i = 0; i < changes.size(); ++i) {
        EDTClefChange c;
        c.clef = int16_t(changes[i].first);
        c.edu = int16_t(changes[i].second);
        ASSERT_TRUE(fx_saveother(TAG_CLEFCHANGE, list, int(i), &c, sizeof c));
    }
}

std::vector<std::pair<int, int>> ClefChanges(int list) {
    std::vector<std::pair<int, int>> out;
    EDTClefChange c;
    // The first index that does not load ends the list, so a list that was never saved comes back
    // as an empty vector.
    for (int i = 0; fx_loadother(TAG_CLEFCHANGE, list, i, &c, sizeof c); ++i)
        out.push_back({c.clef, c.edu});
    return out;
}

// {clef or list id, flags} of a frame hold; {-1, -1} when there is none.
std::pair<int, int> Hold(int staff, int measure) {
    TFrameHold h;
    if (!h.Load(staff, measure)) return {-1, -1};
    return {h.rec.clefID, h.rec.flags};
}

TEST_F(StaffPositionsTest, EnharmonicSwapRespellsOneStepOver) {
    struct Case {
        const char* name;
        int key;
        std::pair<int, int> in, out;
    };
    // Alterations are relative to the key. In key 1 an unaltered level 6 is already F sharp, so F
    // natural is {6, -1} and its neighbour E sharp is {5, 1}. In key 0 G double sharp {4, 2} lands
    // exactly on A, {5, 0}.
    const Case cases[] = {
        {"C sharp to D flat", 0, {0, 1}, {1, -1}},
        {"D flat to C sharp", 0, {1, -1}, {0, 1}},
        {"C to B sharp", 0, {0, 0}, {-1, 1}},
        {"F to E sharp", 0, {3, 0}, {2, 1}},
        {"E to F flat", 0, {2, 0}, {3, -1}},
        {"B to C flat", 0, {6, 0}, {7, -1}},
        {"D unchanged", 0, {1, 0}, {1, 0}},
        {"double sharp G to A", 0, {4, 2}, {5, 0}},
        {"F natural in G major to E sharp", 1, {6, -1}, {5, 1}},
        {"F sharp in G major is a natural of the key", 1, {6, 0}, {6, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spelling(EnharmonicSwap(Note(c.in.first, c.in.second), c.key)), c.out);
    }
}

TEST_F(StaffPositionsTest, EnharmonicSwapKeepsThePitch) {
    // Checks a property instead of a table: 4 keys, 17 levels and 5 alterations give 340
    // spellings, and each must keep its MIDI pitch and move by one level at most.
    for (int key : {0, 3, 0xFB, 0x102}) {
        // The range goes more than an octave to each side of level 0, so negative levels and steps
        // across an octave boundary are covered.
        for (int level = -8; level <= 8; ++level) {
            for (int alt = -2; alt <= 2; ++alt) {
                SCOPED_TRACE(testing::Message() << "key " << key << " level " << level << " alt " << alt);
                EXNOTE n = Note(level, alt);
                EXNOTE s = EnharmonicSwap(n, key);
                ASSERT_EQ(pdk::FX_NoteToMidi(&s, key, FX_VERSION), pdk::FX_NoteToMidi(&n, key, FX_VERSION));
                ASSERT_LE(std::abs(s.harmLev - n.harmLev), 1);
            }
        }
    }
}

TEST_F(StaffPositionsTest, NormalizeNoteLowersTheAlteration) {
    struct Case {
        const char* name;
        std::pair<int, int> in, out;
    };
    // A whole step absorbs two semitones, so C double sharp {0, 2} becomes D {1, 0}. From B to C
    // is only one semitone, so B double sharp {6, 2} keeps one sharp as {7, 1}. C sharp stays
    // because D flat would be altered just as much.
    const Case cases[] = {
        {"double sharp becomes the next natural", {0, 2}, {1, 0}},
        {"double flat becomes the natural below", {1, -2}, {0, 0}},
        {"B double sharp stops at C sharp", {6, 2}, {7, 1}},
        {"E sharp becomes F", {2, 1}, {3, 0}},
        {"F flat becomes E", {3, -1}, {2, 0}},
        {"C sharp cannot be reduced", {0, 1}, {0, 1}},
        {"a natural stays", {1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXNOTE n = Note(c.in.first, c.in.second);
        // The note is changed in place, so the spelling is read from n afterwards.
        NormalizeNote(n, 0, 0, false, nullptr);
        EXPECT_EQ(Spelling(n), c.out);
    }
}

TEST_F(StaffPositionsTest, ClefInEffectAndItsOffset) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> holds; // {measure, clef or list}; list 1 when flags given
        bool list;
        int measure, edu;
        // Goes into word12 of the staff spec. The value 0x0300 holds clef 0 in its low byte and
        // clef 3 in its high byte; the transposed case expects 3 although measure 1 has a hold
        // with clef 0.
        int defaultClef;
        bool transposed;
        uint16_t transposition;
        int clef, offset;
    };
    // List 1: treble from the start, bass from EDU 2048.
    const Case cases[] = {
        {"staff default without frame holds", {}, false, 3, 0, 3, false, 0, 3, 2},
        {"the measure's own clef", {{3, 1}}, false, 3, 0, 3, false, 0, 1, -4},
        {"searched backwards", {{1, 2}}, false, 4, 0, 0, false, 0, 2, -2},
        {"before the change", {{2, 1}}, true, 2, 1024, 0, false, 0, 0, -10},
        {"at the change", {{2, 1}}, true, 2, 2048, 0, false, 0, 3, 2},
        {"an earlier measure hands on its last clef", {{2, 1}}, true, 3, 0, 0, false, 0, 3, 2},
        {"a list that does not load", {{2, 9}}, true, 2, 0, 3, false, 0, 0, -10},
        {"the transposed view's clef", {{1, 0}}, false, 1, 0, 0x0300, true, 0x8000, 3, 2},
        {"not transposed: the hold", {{1, 0}}, false, 1, 0, 0x0300, false, 0x8000, 0, -10},
    };
    // List 1 gives clef 0 up to EDU 2048 and clef 3 from there on, so EDU 1024 yields 0 with
    // offset -10 and EDU 2048 yields 3 with offset 2. List 9 is never saved, and the result is
    // then clef 0, not the staff's default 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The search runs backwards through the measures, so a hold left by an earlier case could
        // be found by the next one. Clearing also removes the measures, which is why they are put
        // again in each round.
        host::TheStore().Clear();
        fixture::PutMeasures(4);
        PutClefChanges(1, {{0, 0}, {3, 2048}});
        for (const auto& [m, v] : c.holds)
            PutHold(1, m, v, c.list ? GF_CLEFLIST : 0);
        EDTStaffSpec2014 spec;
        spec.word12 = int16_t(c.defaultClef);
        spec.transposition = c.transposition;
        EXPECT_EQ(GetClef(1, c.measure, c.edu, c.transposed, spec), c.clef);
        // GetCoffset has to agree with GetClef for the same arguments: clefs 0, 1, 2 and 3 give
        // -10, -4, -2 and 2.
        EXPECT_EQ(GetCoffset(1, c.measure, c.edu, c.transposed, spec), c.offset);
    }
}

TEST_F(StaffPositionsTest, TheClefSearchStaysOnItsStaffAndBeforeItsMeasure) {
    fixture::PutMeasures(6);
    PutHold(2, 2, 1, 0); // alto on the staff below from measure 2
    PutHold(1, 4, 2, 0); // tenor from measure 4
    EDTStaffSpec2014 spec;
    spec.word12 = 3;
    // Staff 1 in measure 3 still has the default 3: its own hold comes only in measure 4, and the
    // hold in measure 2 belongs to staff 2. Staff 3 has no hold, so even measure 6 falls back to
    // the default.
    const struct {
        int staff, measure, clef;
    } cases[] = {{1, 1, 3}, {1, 3, 3}, {1, 4, 2}, {1, 6, 2}, {2, 1, 3}, {2, 3, 1}, {3, 6, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "staff " << c.staff << " measure " << c.measure);
        EXPECT_EQ(GetClef(c.staff, c.measure, 0, false, spec), c.clef);
    }
}

TEST_F(StaffPositionsTest, ClefOffsetsPlaceTheirReferenceLines) {
    // {clef, step of a line, distance of that line from the top line}
    struct Case {
        const char* name;
        int clef, step, y;
    };
    // Steps count from C4 as 0, and y falls by 12 for each step, 24 from line to line. In treble
    // G4 is step 4, so 12 * (4 - 10) = -72, the second line from the bottom.
    const Case cases[] = {
        {"treble: G4 on the second line", 0, 4, -72},      {"alto: C4 on the middle line", 1, 0, -48},
        {"tenor: C4 on the fourth line", 2, 0, -24},       {"bass: F3 on the fourth line", 3, -4, -24},
        {"treble 8vb: G3 on the second line", 5, -3, -72}, {"bass 8vb: F2 on the fourth line", 6, -11, -24},
        {"soprano: C4 on the bottom line", 11, 0, -96},    {"unknown clef as treble", 99, 4, -72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(12 * (c.step + ClefOffset(c.clef)), c.y);
    }
}

TEST_F(StaffPositionsTest, EntryPositionByNumber) {
    // The ids given in the text are the entry numbers looked up below. Everything after depends on
    // this score, so a failed build ends the test here.
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1 clef bass\nstaff 2\nmeasure 1-2\n"
                                               "music 1 1\n  D3:4,id=5 r:4,id=6 C3+C4:2,id=7 |\n"
                                               "  D3:1,id=8\n",
                                               nullptr));
    PutHold(1, 2, 0); // measure 2 in the treble clef
    struct Case {
        const char* name;
        int measure, number;
        bool top;
        int y, edu;
    };
    // In the bass clef (offset 2) D3 is step -6, so y is 12 * (-6 + 2) = -48. The same D3 in
    // measure 2 uses the treble offset -10: 12 * (-6 - 10) = -192. For the chord, C4 gives 24 and
    // C3 gives -60.
    const Case cases[] = {
        {"bass clef middle line", 1, 5, true, -48, 0},
        {"a rest on a plain staff", 1, 6, true, -48, 1024},
        {"top note of a chord", 1, 7, true, 24, 2048},
        {"bottom note of a chord", 1, 7, false, -60, 2048},
        {"the measure's frame hold clef", 2, 8, true, -192, 0},
        {"not in the staff", 1, 99, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that the call writes the position itself, even the 0 it reports for
        // a number that is not found.
        int edu = -1;
        EXPECT_EQ(GetEntryY(1, c.measure, c.number, false, nullptr, &edu, c.top), c.y);
        EXPECT_EQ(edu, c.edu);
    }
}

TEST_F(StaffPositionsTest, CopyClefsCopiesHoldsAndTheirLists) {
    fixture::PutMeasures(4);
    PutClefChanges(1, {{0, 0}, {3, 2048}});
    PutHold(1, 1, 3);
    PutHold(1, 2, 1, GF_CLEFLIST);
    PutHold(1, 3, 2);
    PutHold(1, 4, 7, GF_CLEFLIST); // a list that does not exist
    // Staff 2 gets holds in measures 1, 2 and 4 but not in 3, so the copy meets both targets with
    // a hold and one without.
    PutHold(2, 1, 0);
    PutHold(2, 2, 0);
    PutHold(2, 4, 0);
    CopyClefs(1, 2, 1, 4);

    EXPECT_EQ(Hold(2, 1), std::make_pair(3, 0));
    const auto [list, flags] = Hold(2, 2);
    EXPECT_EQ(flags, GF_CLEFLIST);
    EXPECT_NE(list, 1) << "the target has a list of its own";
    EXPECT_EQ(ClefChanges(list), ClefChanges(1));
    // The source list must come through the copy unchanged.
    EXPECT_EQ(ClefChanges(1), (std::vector<std::pair<int, int>>{{0, 0}, {3, 2048}}));
    EXPECT_EQ(Hold(2, 3), std::make_pair(-1, -1)) << "a target without a frame hold is left alone";
    EXPECT_EQ(Hold(2, 4), std::make_pair(7, int(GF_CLEFLIST))) << "keeps the source's list id";

    EDTStaffSpec2014 spec;
    // Follows the copied list through the normal clef lookup: at EDU 2048 of measure 2 staff 2 is
    // now in clef 3, whose offset is 2.
    EXPECT_EQ(GetCoffset(2, 2, 2048, false, spec), 2);
}

} // namespace
