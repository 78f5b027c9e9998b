// Layer and voice editing on frames loaded from scores written by hand: the spelling-keeping delete,
// moving a layer into another, tidying empty layers and voices, merging and re-voicing chords.
#include "layeroptimization.h"

#include "../../suite_host/fakekit.h"
#include "entryframes.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A frame as text, one word per entry: the notes by name (in C major) or "r", markers /ph
// placeholder, /L launcher, /v2 voice 2, /f frozen stem, then notated duration and EDU position.
// "-" for an empty or missing layer.
std::string Describe(const EXTGF2005a* f) {
    if (!f || f->count == 0) return "-";
    std::string out;
    for (int i = 0; i < f->count; ++i) {
        const EXENTRY& e = f->entries[i];
        if (i) out += " ";
        if (e.flags & EF_NOTE) {
            for (int k = 0; k < e.numNotes; ++k) {
                int step = e.notes[k].harmLev, alt = e.notes[k].harmAlt;
                // Rounds towards minus infinity, where plain division would round towards zero:
                // step -1 gives -((1 + 6) / 7) = -1, hence octave 3, and step -8 gives -2, hence
                // octave 2.
                int octave = 4 + (step >= 0 ? step / 7 : -((-step + 6) / 7));
                if (k) out += "+";
                // The remainder of a negative step is negative or zero in C++, so 7 is added: step
                // -1 gives index 6, a B, which with the octave above reads B3.
                out += "CDEFGAB"[((step % 7) + 7) % 7];
                out += std::string(size_t(alt > 0 ? alt : -alt), alt > 0 ? '#' : 'b');
                out += std::to_string(octave);
            }
        } else {
            out += "r";
        }
        if (e.flags & EF_PLACEHOLDER) out += "/ph";
        if (e.flags & EF_V2LAUNCH) out += "/L";
        if (e.flags & EF_VOICE2) out += "/v2";
        if (e.flags & EF_FREEZESTEM) out += "/f";
        out += ":" + std::to_string(e.duration) + "@" + std::to_string(e.elldur);
    }
    return out;
}

// The four layers of staff 1, measure 1, loaded for the test and freed with it.
struct Layers {
    EXTGF2005a* f[4] = {};
    Layers() { LoadFourPTGFs(0, 1, 1, f); }
    ~Layers() { FreeFourPTGFs(f); }
    EXTGF2005a& operator[](int layer) { return *f[layer]; }
    std::string Text() const {
        std::string out;
        for (int k = 0; k < 4; ++k)
            out += (k ? " | " : "") + Describe(f[k]);
        return out;
    }
};

struct LayerEditTest : ScoreTest {
    void Build(const std::string& music) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nmeasure 1\n" + music, &error)) << error.Text();
    }
};

// The music is score text, result the expected return value, and after the frame or frames as
// Describe or Text prints them once the call is done. Two tests below declare their own Case,
// which hides this one.
struct Case {
    const char* name;
    const char* music;
    bool result;
    const char* after;
};

// The first layer receives and the second gives. In the first case E5 at 1024 and F5 at 2048
// replace the placeholders at those positions; in the second, layer 1 ends at 2048, just where E5
// starts, so both notes are appended.
TEST_F(LayerEditTest, LayerOptimizationMovesEntriesIntoPlaceholdersOrAfterTheEnd) {
    const Case cases[] = {
        {"fill the placeholders under the other layer's notes",
         "music 1 1\n C4:4 r:4,f=0x8000 r:4,f=0x8000 G4:4\n"
         "music 1 1 layer 2\n r:4,f=0x8000 E5:4 F5:4 r:4,f=0x8000\n",
         true,
         "C4:1024@0 E5:1024@1024 F5:1024@2048 G4:1024@3072 | "
         "r/ph:1024@0 r/ph:1024@1024 r/ph:1024@2048 r/ph:1024@3072 | - | -"},
        {"append after the last entry", "music 1 1\n C4:2\nmusic 1 1 layer 2\n r:2,f=0x8000 E5:4 F5:4\n",
         true, "C4:2048@0 E5:1024@2048 F5:1024@3072 | r/ph:2048@0 r/ph:1024@2048 r/ph:1024@3072 | - | -"},
        {"ordinary entries meet: nothing changes",
         "music 1 1\n C4:4 r:4,f=0x8000 E4:2\nmusic 1 1 layer 2\n r:4,f=0x8000 E5:4 F5:2\n", false,
         "C4:1024@0 r/ph:1024@1024 E4:2048@2048 | r/ph:1024@0 E5:1024@1024 F5:2048@2048 | - | -"},
        {"only a placeholder at the end: nothing to append",
         "music 1 1\n C4:2\nmusic 1 1 layer 2\n r:2,f=0x8000 r:2,f=0x8000\n", false,
         "C4:2048@0 | r/ph:2048@0 r/ph:2048@2048 | - | -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds staff 1 and measure 1 anew, so what the previous score stored must go
        // first.
        host::TheStore().Clear();
        Build(c.music);
        Layers l;
        // A refused move is all or nothing: in the third case E5 would fit the placeholder at
        // 1024, but F5 meets E4 at 2048, so both layers keep their entries.
        EXPECT_EQ(LayerOptimization(l[0], l[1]), c.result);
        EXPECT_EQ(l.Text(), c.after);
    }
}

TEST_F(LayerEditTest, LayerOptimizationKeepsTheMovedEntryNumbers) {
    Build("music 1 1\n C4:4 r:4,f=0x8000 r:2,f=0x8000\nmusic 1 1 layer 2\n r:4,f=0x8000 E5:4,id=40 "
          "F5:2,id=41\n");
    Layers l;
    ASSERT_TRUE(LayerOptimization(l[0], l[1]));
    ASSERT_EQ(int(l[0].count), 3);
    EXPECT_EQ(uint32_t(l[0].entries[1].entryNumber), 40u);
    EXPECT_EQ(uint32_t(l[0].entries[2].entryNumber), 41u);
    // The number leaves with the note: the placeholder that stays behind has number 0 and no
    // notes, so entry 40 is not claimed by two layers.
    EXPECT_EQ(uint32_t(l[1].entries[1].entryNumber), 0u);
    EXPECT_EQ(int(l[1].entries[1].numNotes), 0);
}

TEST_F(LayerEditTest, LayerOptimizationOfAnEmptyLayerFails) {
    Build("music 1 1\n C4:1\n");
    Layers l;
    EXPECT_FALSE(LayerOptimization(l[0], l[1]));
    EXPECT_FALSE(LayerOptimization(l[1], l[0]));
}

// In the first case the rest at 2048 only carries a voice-2 run, so it is deleted and E5 and F5
// become voice 1 at the same positions. In the second the run holds nothing but rests, so it goes
// and C4 loses its launcher mark. A single note in the run is enough to keep everything.
TEST_F(LayerEditTest, ClearUnneededV1sV2s) {
    const Case cases[] = {
        {"a rest launcher gives way to its run", "C4:2 r:2(E5:4 F5:4)", true,
         "C4:2048@0 E5:1024@2048 F5:1024@3072"},
        {"a note launcher loses a run of rests", "C4:2(r:4 r:4) E4:2", true, "C4:2048@0 E4:2048@2048"},
        {"a run with notes stays", "C4:2(E5:4 r:4) E4:2", false,
         "C4/L:2048@0 E5/v2:1024@0 r/v2:1024@1024 E4:2048@2048"},
        {"no voice 2", "C4:2 E4:2", false, "C4:2048@0 E4:2048@2048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::TheStore().Clear();
        Build(std::string("music 1 1\n ") + c.music + "\n");
        Layers l;
        EXPECT_EQ(ClearUnneededV1sV2s(l.f[0]), c.result);
        EXPECT_EQ(Describe(l.f[0]), c.after);
    }
    EXPECT_FALSE(ClearUnneededV1sV2s(nullptr));
}

// Gaps and overlaps are judged against the end of the entry before: C4 ends at 1024 and E4 starts
// at 1536, so a rest of 512 goes between; D4 at 1024 starts before the half note ends at 2048, so
// it is removed.
TEST_F(LayerEditTest, ClearEmptyLayersAndVoices) {
    struct TidyCase {
        const char* name;
        const char* music;
        int from, to;
        // Removing voice 2 also unfreezes the stems, but only when there was a voice 2 to remove;
        // a real note in voice 2 makes the call return false with the layer unchanged.
        bool removeVoice2;
        // The digits name the layers, counted from 1, that are not to be emptied: with 12 the
        // placeholder in layer 2 stays, while the same one in layer 3 goes.
        const char* keep;
        bool result;
        const char* after;
    };
    const TidyCase cases[] = {
        {"kept layers only have their voices tidied; a layer of placeholders is emptied",
         "music 1 1\n C4:2 r:2(E5:4 F5:4)\nmusic 1 1 layer 2\n r:1,f=0x8000\nmusic 1 1 layer 3\n "
         "r:1,f=0x8000\n",
         0, 4096, false, "12", true, "C4:2048@0 E5:1024@2048 F5:1024@3072 | r/ph:4096@0 | - | -"},
        {"a gap inside the range is filled with a rest", "music 1 1 layer 2\n C4:4 E4:4,at=1536\n", 0, 4096,
         false, "", true, "- | C4:1024@0 r:512@1024 E4:1024@1536 | - | -"},
        {"an overlapping entry is removed", "music 1 1 layer 2\n C4:2 D4:4,at=1024 E4:2,at=2048\n", 0, 4096,
         false, "", true, "- | C4:2048@0 E4:2048@2048 | - | -"},
        {"outside the range nothing is removed", "music 1 1 layer 2\n C4:2 D4:4,at=1024 E4:2,at=2048\n", 3000,
         4096, false, "", true, "- | C4:2048@0 D4:1024@1024 E4:2048@2048 | - | -"},
        {"voice 2 removed, with the stems it froze", "music 1 1 layer 2\n C4:2,frozen r:2,f=0x10000000\n", 0,
         4096, true, "", true, "- | C4:2048@0 | - | -"},
        {"without voice 2 frozen stems stay", "music 1 1 layer 2\n C4:2,frozen E4:2,frozen\n", 0, 4096, true,
         "", true, "- | C4/f:2048@0 E4/f:2048@2048 | - | -"},
        {"a voice-2 note stops the tidy", "music 1 1 layer 2\n C4:2(E5:4 r:4) E4:2\n", 0, 4096, true, "",
         false, "- | C4/L:2048@0 E5/v2:1024@0 r/v2:1024@1024 E4:2048@2048 | - | -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::TheStore().Clear();
        Build(c.music);
        Layers l;
        EXPECT_EQ(ClearEmptyLayersAndVoices(l.f, c.from, c.to, c.removeVoice2, c.keep), c.result);
        EXPECT_EQ(l.Text(), c.after);
    }
}

// The limit of twelve is the number of note slots in an entry: 7 + 6 = 13 notes do not fit. The
// launcher mark goes with the merge, as nothing is left to launch.
TEST_F(LayerEditTest, MergeV2WhereOK) {
    const Case cases[] = {
        {"a voice-2 chord like its launcher joins it", "C4+E4:2(G4:2) D4:2", true,
         "C4+E4+G4:2048@0 D4:2048@2048"},
        {"different durations stay apart", "C4:2(G4:4 A4:4) D4:2", false,
         "C4/L:2048@0 G4/v2:1024@0 A4/v2:1024@1024 D4:2048@2048"},
        {"more than twelve notes stay apart", "C3+D3+E3+F3+G3+A3+B3:2(C5+D5+E5+F5+G5+A5:2) D4:2", false,
         "C3+D3+E3+F3+G3+A3+B3/L:2048@0 C5+D5+E5+F5+G5+A5/v2:2048@0 D4:2048@2048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::TheStore().Clear();
        Build(std::string("music 1 1\n ") + c.music + "\n");
        Layers l;
        EXPECT_EQ(MergeV2WhereOK(l.f[0]), c.result);
        EXPECT_EQ(Describe(l.f[0]), c.after);
    }
}

// C4 lasts 768, as does its run of 512 + 256, and G4 fills 768 to 1024. Since G4 can continue
// voice 2, C4 is stretched to 1024, a plain quarter. In the second case D4 would run from 256 to
// 1024, a dotted 768 that starts off the beat, so it is left.
TEST_F(LayerEditTest, HandleV1V2SpecialCase) {
    EDTMeasureSpec2014 spec;
    spec.beatDuration = 1024;
    struct Case {
        const char* name;
        const char* music;
        int beat;
        bool result;
    };
    const Case cases[] = {
        {"an off-beat note after the run joins voice 2", "C4:8.(E5:8 F5:16) G4:16 A4:4 B4:2", 1024, true},
        {"a dotted result off the beat is left", "C4:16 D4:8(E5:16 F5:16) G4:16 A4:2.", 1024, false},
        {"a run of one entry is left", "C4:8.(E5:8.) G4:16 A4:4 B4:2", 1024, false},
        {"no beat", "C4:8.(E5:8 F5:16) G4:16 A4:4 B4:2", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::TheStore().Clear();
        Build(std::string("music 1 1\n ") + c.music + "\n");
        Layers l;
        spec.beatDuration = int16_t(c.beat);
        EXPECT_EQ(HandleV1V2SpecialCase(l.f[0], spec), c.result);
        if (c.result) {
            EXPECT_EQ(int(l[0].entries[0].duration), 1024);
            EXPECT_EQ(int(l[0].entries[0].actdur), 1024);
            // The run is stored straight after its launcher, so C4 is entry 0, E5 and F5 are 1 and
            // 2, and G4, the former voice-1 note, is 3.
            EXPECT_TRUE(uint32_t(l[0].entries[3].flags) & EF_VOICE2);
        }
    }
}

TEST_F(LayerEditTest, AnyV2PresentAtElldur) {
    Build("music 1 1\n C4:2(E5:4 F5:4) G4:2\n");
    Layers l;
    // The run covers 0 up to but not including 2048. The position 1536 lies inside F5, so the one
    // asked about need not be the start of an entry.
    const std::pair<int, bool> cases[] = {{0, true}, {1536, true}, {2047, true}, {2048, false}, {-1, false}};
    for (const auto& [edu, present] : cases) {
        SCOPED_TRACE(edu);
        EXPECT_EQ(AnyV2PresentAtElldur(l.f[0], edu), present);
    }
    EXPECT_FALSE(AnyV2PresentAtElldur(nullptr, 0));
}

// Builds an entry from pairs of level and alteration; no pairs give a rest. Every note gets the
// same flags, so a tie is set on the whole chord or on none of it.
EXENTRY Chord(std::vector<std::pair<int, int>> notes, uint32_t noteFlags) {
    EXENTRY e;
    e.flags = notes.empty() ? 0 : EF_NOTE;
    e.numNotes = int16_t(notes.size());
    for (size_t k = 0; k < notes.size(); ++k) {
        e.notes[k].harmLev = int16_t(notes[k].first);
        e.notes[k].harmAlt = int16_t(notes[k].second);
        e.notes[k].flags = noteFlags;
    }
    return e;
}

// The order of the arguments counts: the tie must start in the first entry. Rests have no notes to
// tie, and two of them count as identical.
TEST_F(LayerEditTest, TiedIdenticalEntries) {
    struct Case {
        const char* name;
        EXENTRY a, b;
        bool identical;
    };
    const Case cases[] = {
        {"same chord tied from a", Chord({{0, 0}, {2, 1}}, NF_TIESTART), Chord({{0, 0}, {2, 1}}, 0), true},
        {"only b tied", Chord({{0, 0}, {2, 1}}, 0), Chord({{0, 0}, {2, 1}}, NF_TIESTART), false},
        {"another alteration", Chord({{0, 0}, {2, 1}}, NF_TIESTART), Chord({{0, 0}, {2, 0}}, 0), false},
        {"another note count", Chord({{0, 0}}, NF_TIESTART), Chord({{0, 0}, {2, 1}}, 0), false},
        {"two rests", Chord({}, 0), Chord({}, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TiedIdenticalEntries(c.a, c.b), c.identical);
    }
}

// A host whose delete respells the first remaining note (a level up, two semitones down) and changes
// the alteration alone of the second.
fxresult RespellingDelete(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    auto real = reinterpret_cast<decltype(&RespellingDelete)>(dlsym(RTLD_DEFAULT, "FX_DeleteEXENTRY"));
    fxresult r = real(frame, index, count, version);
    if (frame->count > 1) {
        // C sharp, level 0 with alteration 1, becomes level 1 with alteration -1, a D flat: the
        // same sound in another spelling.
        frame->entries[0].notes[0].harmLev = int16_t(frame->entries[0].notes[0].harmLev + 1);
        frame->entries[0].notes[0].harmAlt = int16_t(frame->entries[0].notes[0].harmAlt - 2);
        frame->entries[1].notes[0].harmAlt = 1;
    }
    return r;
}

TEST_F(LayerEditTest, DeleteGivesBackTheSpellingTheHostChanged) {
    Build("music 1 1\n C#4:4 D4:4 E4:4 F4:4\n");
    FakeKit kit;
    kit.Replace("FX_DeleteEXENTRY_PreservingEnharmonics", &RespellingDelete);
    Layers l;
    ASSERT_TRUE(FX_DeleteEXENTRY_PreservingEnharmonics(l.f[0], 1, 1));
    ASSERT_EQ(int(l[0].count), 3);
    // C sharp keeps its spelling; E's level did not change, so it keeps the host's alteration.
    EXPECT_EQ(int(l[0].entries[0].notes[0].harmLev), 0);
    EXPECT_EQ(int(l[0].entries[0].notes[0].harmAlt), 1);
    EXPECT_EQ(int(l[0].entries[1].notes[0].harmLev), 2);
    EXPECT_EQ(int(l[0].entries[1].notes[0].harmAlt), 1);
    EXPECT_EQ(int(l[0].entries[2].notes[0].harmLev), 3);
}

TEST_F(LayerEditTest, DeleteThatTheHostRefusesReportsFailure) {
    Build("music 1 1\n C4:4 D4:4 E4:2\n");
    Layers l;
    EXPECT_FALSE(FX_DeleteEXENTRY_PreservingEnharmonics(l.f[0], 5, 1));
    EXPECT_EQ(int(l[0].count), 3);
    EXPECT_FALSE(FX_DeleteEXENTRY_PreservingEnharmonics(nullptr, 0, 1));
    // Cut at the end: the remaining entries keep their spelling.
    EXPECT_TRUE(FX_DeleteEXENTRY_PreservingEnharmonics(l.f[0], 1, 9));
    // From index 1 only D4 and E4 are left to delete, so the count of 9 is cut to 2 and C4
    // remains.
    EXPECT_EQ(int(l[0].count), 1);
    EXPECT_EQ(int(l[0].entries[0].notes[0].harmLev), 0);
}

} // namespace
