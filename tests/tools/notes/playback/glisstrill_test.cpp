// Glissandi as pitch-bend ramps and trills and tremolos as notes in a free layer, written by the
// rendering routine from small score texts.
#include "glisstrill.h"

#include <string>

#include "../../../kernel/driverfixture.h"
#include "entryframes.h"
#include "midiexpression.h"
#include "midirecords.h"
#include "tperfdata.h"

namespace {

// Builds tiny scores from text, passes one or two of their entries to PlayGlissTrill and reads
// back what it wrote: notes in a free layer or MIDI records in the measure. Positions and lengths
// are in EDU, 1024 to a quarter note, and layer indexes start at 0, so index 3 is the layer 4 of
// the score texts. The kernel remembers cleared layers and the user's answer between calls. Tests
// that build a second score therefore empty the list of cleared layers first, while others rely on
// it being kept.
struct GlissTrillTest : DriverTest {
    TData options[kOptionValues];
    void SetUp() override {
        DriverTest::SetUp();
        // Smart Playback's defaults
        const std::pair<int, int> defaults[] = {{2, 20},  {4, 12},  {5, 12}, {6, 1},  {7, 20},
                                                {14, 12}, {15, 10}, {16, 1}, {19, 1}, {20, 4}};
        for (const auto& [item, value] : defaults)
            options[item - 1].val = value;
    }
    // Items are numbered from 1 and the array from 0. Direct access needs the same shift:
    // options[17], used for the forced interval, is item 18.
    void Set(int item, int value) { options[item - 1].val = value; }
    // Returns a copy, as the loaded frame is freed here, so changes to it don't reach the score. A
    // missing frame or an index past the end gives an empty entry, which shows up in the caller's
    // checks on flags or lengths.
    static EXENTRY At(int measure, int index, int layer = 0) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), int16_t(layer), 1, FX_VERSION);
        EXENTRY e{};
        if (f && index < f->count) e = f->entries[index];
        if (f) FX_FreeTGF(f, FX_VERSION);
        return e;
    }
    // One note's effect on itself (a trill or tremolo articulation).
    bool OnNote(int measure, int index, bool tremolo = false, int stepOverride = 0) {
        EXENTRY e = At(measure, index);
        // Passing one entry as both start and end limits the effect to that note's own length. The
        // true after options asks for a trill or tremolo; the glissando tests pass false there.
        return PlayGlissTrill(kernel, e, e, measure, measure, 1, 1, 0, 0, options, true, nullptr, tremolo,
                              stepOverride, nullptr, nullptr, 0);
    }
    // Rests may follow the written notes to fill the measure, so the last entry of a layer need
    // not be a note. The scan keeps the latest one that has EF_NOTE.
    static EXENTRY Last(int measure, int layer) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), int16_t(layer), 1, FX_VERSION);
        EXENTRY e{};
        for (int i = 0; f && i < f->count; ++i)
            if (f->entries[i].flags & EF_NOTE) e = f->entries[i];
        if (f) FX_FreeTGF(f, FX_VERSION);
        return e;
    }
    static std::string Bends(int measure) { return MidiRecords(1, measure); }
    // Gives -1 if no frame could be loaded, which keeps that case apart from a layer with 0
    // entries.
    static int Count(int measure, int layer) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), int16_t(layer), 1, FX_VERSION);
        const int n = f ? f->count : -1;
        if (f) FX_FreeTGF(f, FX_VERSION);
        return n;
    }
};

TEST_F(GlissTrillTest, ATrillOnAQuarterNoteHasTheOtherParityThanItsStartNote) {
    struct Case {
        int upperFirst;
        // Both rows end on the written C4, so starting on D4 takes an even number of notes and
        // starting on C4 an odd one. The first note is longer by a tenth of 1024, which is 102,
        // and leaves 922 for equal steps. Ten of 85 fit with 850, but eleven would need 935, so
        // the second row uses 922 / 11 = 83.
        const char* layer4;
    } const cases[] = {
        {1, "D4:187 C4:85 D4:85 C4:85 D4:85 C4:85 D4:85 C4:85 D4:85 C4:85"},       // step 85, 10 notes
        {0, "C4:185 D4:83 C4:83 D4:83 C4:83 D4:83 C4:83 D4:83 C4:83 D4:83 C4:83"}, // step 83, 11 notes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upperFirst);
        Reset();
        Build("staff 1\nmeasure 1\nmusic 1 1\nC4:4 r:4 r:2\n");
        // Both rows write to the same staff, measure and layer. Emptying the list makes the layer
        // count as untouched again, as at the start of a run.
        kernel.clearedLayers.clear();
        Set(16, c.upperFirst);
        ASSERT_TRUE(OnNote(1, 0));
        const std::string layer4 = Entries(1, 1, 3);
        EXPECT_EQ(layer4.substr(0, std::string(c.layer4).size()), c.layer4);
        EXPECT_NE(layer4.find(" r:"), std::string::npos) << "the rest of the measure is filled with rests";
        EXPECT_TRUE(kernel.playbackWritten);
        // One bit per layer: 8 is bit 3, for the layer that took the trill.
        EXPECT_EQ(kernel.playLayers, 8u);
        const EXENTRY added = At(1, 0, 3);
        EXPECT_EQ(added.flags & (EF_CREATED | EF_NOTE | EF_PLACEHOLDER),
                  EF_CREATED | EF_NOTE | EF_PLACEHOLDER);
        // Compared as a whole and not by mask, so no other bit of flags2 may be set.
        EXPECT_EQ(added.flags2, EF2_PLAYBACK) << "not the written tremolos' mark";
    }
}

TEST_F(GlissTrillTest, TheWrittenNoteIsSilenced) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:4 r:4 r:2\n");
    // PlayGlissTrill changes the entry object it is given. OnNote works on a local copy that is
    // lost when it returns, so the call is written out here to keep the entry.
    EXENTRY e = At(1, 0);
    ASSERT_TRUE(PlayGlissTrill(kernel, e, e, 1, 1, 1, 1, 0, 0, options, true, nullptr, false, 0, nullptr,
                               nullptr, 0));
    EXPECT_TRUE(e.flags & EF_PERFDATA);
    TPerfData perf;
    perf.Load(e);
    ASSERT_EQ(perf.data.size(), 1u);
    int16_t f4, f6, f8;
    // Copying the bytes reads 16-bit values from the record without depending on its alignment.
    std::memcpy(&f4, perf.data[0].hostData + 2, 2);
    std::memcpy(&f6, perf.data[0].hostData + 4, 2);
    std::memcpy(&f8, perf.data[0].hostData + 6, 2);
    EXPECT_EQ(f4, -7);
    EXPECT_EQ(f6, -126);
    EXPECT_EQ(f8, -127);
}

TEST_F(GlissTrillTest, TheForcedIntervalSetsTheAuxiliaryNote) {
    struct Case {
        // Semitones from the written note, as text. The sign picks the side and the upper note
        // still starts: -2 on E4 begins with E4 and goes to D4, while 1 on E4 begins with F4. Bb3
        // under C4 shows that the interval is not bound to the notes of the key.
        const char* interval;
        const char* written;
        const char* start; // the first notes of layer 4
    } const cases[] = {
        {"-2", "E4", "E4:187 D4:85 E4:85"}, // a whole tone below, the written note first
        {"-2", "C4", "C4:187 Bb3:85 C4:85"},
        {"1", "E4", "F4:187 E4:85 F4:85"},
        {"0", "E4", "E4:187 E4:85 E4:85"}, // a repeated-note tremolo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " on " + c.written);
        Reset();
        Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n") + c.written + ":4 r:4 r:2\n");
        kernel.clearedLayers.clear();
        options[17].str = c.interval;
        ASSERT_TRUE(OnNote(1, 0));
        EXPECT_EQ(Entries(1, 1, 3).substr(0, std::string(c.start).size()), c.start);
    }
}

TEST_F(GlissTrillTest, AFixedStepMakesATremoloWithoutDelay) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nG4:4 r:4 r:2\n");
    // The override of 128 replaces the computed step, and 1024 / 128 gives 8 notes. As a tremolo
    // the first note has no added length; with a trill's tenth it would be 230.
    ASSERT_TRUE(OnNote(1, 0, true, 128)); // thirty-second notes on a quarter note
    EXPECT_EQ(Entries(1, 1, 3), "G4:128 G4:128 G4:128 G4:128 G4:128 G4:128 G4:128 G4:128 r:3072");
}

TEST_F(GlissTrillTest, ATrillCrossingTheBarLineIsSplitIntoATiedPair) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nr:2 r:4 C4~:4 | ~C4:8 D4:8 r:4 r:2\n");
    // The end entry is the D4 at which the trill stops, not the last note it covers. From 3072 to
    // position 512 of the next measure are 1536 EDU, enough for three notes of 400.
    EXENTRY e = At(1, 2), end = At(2, 1);
    ASSERT_TRUE(PlayGlissTrill(kernel, e, end, 1, 2, 1, 1, 0, 0, options, true, nullptr, true, 400, nullptr,
                               nullptr, 0));
    // three notes of 400 from 3072: the third is cut at the bar line and goes on for 176 EDU, tied
    const EXENTRY cut = Last(1, 3);
    // The third note starts at 3072 + 2 * 400 = 3872. The bar line at 4096 leaves it 224, and 400
    // - 224 = 176 go over into the next measure.
    EXPECT_EQ(cut.elldur, 3872);
    EXPECT_EQ(cut.actdur, 224);
    EXPECT_TRUE(cut.notes[0].flags & NF_TIESTART);
    const EXENTRY tail = At(2, 0, 3);
    EXPECT_EQ(tail.elldur, 0);
    EXPECT_EQ(tail.actdur, 176);
    EXPECT_TRUE(tail.notes[0].flags & NF_TIEEND);
    EXPECT_FALSE(tail.notes[0].flags & NF_TIESTART) << "the remainder is tied from the bar line only";
    EXPECT_EQ(Entries(1, 2, 3).substr(0, 7), "C4:176 ");
}

// After a Yes to the layer question a layer of earlier playback notes is cleared without asking;
// written tremolos carry a mark of their own and are music.
TEST_F(GlissTrillTest, WrittenTremolosAreNoEarlierPlaybackNotes) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:4 r:4 r:2\nmusic 1 1 layer 4\n"
          "E4:4,f2=0x400 G4:4,f2=0x400 E4:4,f2=0x400 G4:4,f2=0x400\n");
    // Sets the state after an earlier Yes, in which old playback notes may be cleared without a
    // question. Only the mark on the tremolos can protect them now.
    kernel.asked = kernel.askedAnswer = true;
    EXENTRY e = At(1, 0);
    ASSERT_TRUE(PlayGlissTrill(kernel, e, e, 1, 1, 1, 1, 0, 0, options, true, nullptr, false, 0, nullptr,
                               nullptr, 3));
    EXPECT_EQ(Entries(1, 1, 3), "E4:1024 G4:1024 E4:1024 G4:1024");
    // With layer 4 taken, the trill goes one layer down to index 2.
    EXPECT_EQ(Entries(1, 1, 2).substr(0, 14), "D4:187 C4:85 D") << Entries(1, 1, 2);
}

// A trill that runs on into the next measure clears that measure's layer as well: a later trill
// there keeps the first one's remainder instead of taking it for notes of an earlier run.
TEST_F(GlissTrillTest, ATrillsRemainderSurvivesALaterTrillInItsMeasure) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nr:2 r:4 C4:4 | C4:8 D4:8 r:4 E4:4 r:4\n");
    kernel.asked = kernel.askedAnswer = true; // as after a Yes in an earlier measure
    EXENTRY e = At(1, 2), end = At(2, 1);
    ASSERT_TRUE(PlayGlissTrill(kernel, e, end, 1, 2, 1, 1, 0, 0, options, true, nullptr, true, 400, nullptr,
                               nullptr, 0));
    ASSERT_EQ(Entries(1, 2, 3).substr(0, 7), "C4:176 ");
    EXENTRY later = At(2, 3);
    // The same kernel is used again, so this call sees the layers the first one cleared. Measure 2
    // has to be among them although the first trill started in measure 1; otherwise its C4 would
    // be removed here as an old playback note.
    ASSERT_TRUE(PlayGlissTrill(kernel, later, later, 2, 2, 1, 1, 0, 0, options, true, nullptr, true, 256,
                               nullptr, nullptr, 0));
    EXPECT_EQ(Entries(1, 2, 3).substr(0, 7), "C4:176 ") << Entries(1, 2, 3);
    // The E4 is a quarter note, so a step of 256 gives 1024 / 256 = 4 notes.
    EXPECT_NE(Entries(1, 2, 3).find("E4:256 E4:256 E4:256 E4:256"), std::string::npos) << Entries(1, 2, 3);
}

TEST_F(GlissTrillTest, ANoteTiedFromThePreviousOneStartsWithARest) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4~:4 ~C4:4 r:2\n");
    ASSERT_TRUE(OnNote(1, 1));
    // Index 0 only fills the time before the tied note, so index 1 is the first entry at its
    // position 1024. That one is a rest, and the trill sounds from index 2 on.
    const EXENTRY first = At(1, 1, 3);
    EXPECT_EQ(first.elldur, 1024);
    EXPECT_FALSE(first.flags & EF_NOTE);
    EXPECT_TRUE(At(1, 2, 3).flags & EF_NOTE);
}

TEST_F(GlissTrillTest, APitchBendGlissandoRampsToItsTargetAndReturnsToTheCentre) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:2 G4:2\n");
    EXENTRY a = At(1, 0), b = At(1, 1);
    ASSERT_TRUE(PlayGlissTrill(kernel, a, b, 1, 1, 1, 1, 0, 0, options, false, nullptr, false, 0, nullptr,
                               nullptr, 0));
    // A bend is a 14-bit value with the low seven bits first: 0/64 is 64 * 128 = 8192, the centre.
    // The full shift is 8191 * 7 / 12 = 4778, so the last step is 8192 + 4778 = 12970, stored as
    // 42/101. The 176 records are controllers: 101 and 100 at 0 select the bend range and 6 sets
    // it to 12 semitones, which has to happen before the ramp leaves the centre.
    const std::string bends = Bends(1);
    // 7 semitones over a range of 12: bendMax 4778; the setup follows the first bend
    EXPECT_EQ(bends.find("0:224/0/64 3:176/101/0 5:176/100/0 7:176/6/12 460:224/"), 0u);
    EXPECT_NE(bends.find("2041:224/42/101"), std::string::npos); // the last step: 12970
    // G4 starts at 2048. The bend has to be back at the centre there, or the G4 would sound
    // shifted by the glissando. The 14 characters are the length of this last record with its
    // leading space.
    EXPECT_EQ(bends.substr(bends.size() - 14), " 2048:224/0/64");
    EXPECT_EQ(Count(1, 3), 0); // no notes
}

TEST_F(GlissTrillTest, ABendClampsAtItsRangeAndOldBendsAreCleaned) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:2 C6:2\n");
    // An older bend inside the glissando's span of 0 to 2048. If it stayed, the pitch would jump
    // in the middle of the new ramp.
    ASSERT_TRUE(AddMidiExpression(1, 1, 1000, 0xE0, 1, 1));
    EXENTRY a = At(1, 0), b = At(1, 1);
    Set(6, 0);
    ASSERT_TRUE(PlayGlissTrill(kernel, a, b, 1, 1, 1, 1, 0, 0, options, false, nullptr, false, 0, nullptr,
                               nullptr, 0));
    const std::string bends = Bends(1);
    EXPECT_EQ(bends.find("1000:224/1/1"), std::string::npos);
    // C4 to C6 is 24 semitones, twice the range of 12, so the shift is held at 8191 and does not
    // overflow the 14 bits.
    EXPECT_NE(bends.find("2041:224/127/127"), std::string::npos); // 8191 + 8192
}

TEST_F(GlissTrillTest, AFingeredGlissandoClimbsThroughTheStaffPositions) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:2 G4:2\n");
    EXENTRY a = At(1, 0), b = At(1, 1);
    Set(3, 1);
    Set(2, 0);
    Set(4, 12); // seven notes over seven semitones
    ASSERT_TRUE(PlayGlissTrill(kernel, a, b, 1, 1, 1, 1, 0, 0, options, false, nullptr, false, 0, nullptr,
                               nullptr, 0));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 3, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->count, 7);
    for (int i = 0; i < 7; ++i) {
        // The 2048 EDU up to the G4 are divided among 7 notes, and 292.57 is rounded down.
        EXPECT_EQ(+f->entries[i].actdur, 292);
        if (i) {
            // Compares sounding pitches, so each note has to be really higher than the last and
            // not just spelled differently.
            EXPECT_GT(FX_NoteToMidi(&f->entries[i].notes[0], 0, FX_VERSION),
                      FX_NoteToMidi(&f->entries[i - 1].notes[0], 0, FX_VERSION));
        }
    }
    FX_FreeTGF(f, FX_VERSION);
    // more steps than EDU: the step stays at 1 and the run ends
    Reset();
    // Two EDU divided among several steps round down to 0, and a run advancing by 0 would never
    // reach its end. The rest of 4092 fills the measure up to 4096.
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:e2 G4:e2 r:e4092\n");
    a = At(1, 0), b = At(1, 1);
    kernel.clearedLayers.clear();
    EXPECT_TRUE(PlayGlissTrill(kernel, a, b, 1, 1, 1, 1, 0, 0, options, false, nullptr, false, 0, nullptr,
                               nullptr, 0));
}

TEST_F(GlissTrillTest, WithoutAFreeLayerTheUserDecides) {
    const char* full = "staff 1\nmeasure 1\nmusic 1 1\nC4:1\nmusic 1 1 layer 2\nE4:1\n"
                       "music 1 1 layer 3\nG4:1\nmusic 1 1 layer 4\nB4:1\n";
    Build(full);
    // Answers the alert containing this text with No. The call then gives up, tells the user that
    // no layer is free and leaves the B4 in layer 4 as it was.
    alerts.Text("is not empty", host::alerts::No);
    EXPECT_FALSE(OnNote(1, 0));
    ASSERT_GE(alerts.Transcript().size(), 2u);
    EXPECT_NE(alerts.Transcript().back().text.find("No more empty layers"), std::string::npos);
    EXPECT_EQ(Entries(1, 1, 3), "B4:4096");

    Reset();
    host::alerts::Reset();
    Build(full);
    // The kernel still holds the answer from the first half. Forgetting it makes the question come
    // up again, so that the Yes below can take effect.
    kernel.asked = kernel.askedAnswer = false;
    kernel.clearedLayers.clear();
    alerts.Text("is not empty", host::alerts::Yes);
    EXPECT_TRUE(OnNote(1, 0));
    EXPECT_EQ(Entries(1, 1, 3).substr(0, 7), "D4:492 "); // 83 + a delay of 409
    // The Yes frees one layer only: the trill replaces layer 4, and the full layer 3 stays.
    EXPECT_EQ(Entries(1, 1, 2), "G4:4096");
}

// The layers cleared in a run are told apart by staff, measure and layer: staff 1's measure 2501
// is not staff 2's measure 1. Both trills replace the full layer 4 of their own staff, as agreed.
TEST_F(GlissTrillTest, ClearedLayersOfDistantMeasuresOnTwoStavesAreKeptApart) {
    // Both places would get the same number if staff and measure were packed together with 2500
    // measures to a staff: 1 * 2500 + 2501 equals 2 * 2500 + 1.
    Build("staff 1\nstaff 2\nmeasure 1-2501\nmusic 1 2501\nC4:4 r:4 r:2\nmusic 1 2501 layer 4\nB4:1\n"
          "music 2 1\nC4:4 r:4 r:2\nmusic 2 1 layer 4\nB4:1\n");
    alerts.Text("is not empty", host::alerts::Yes);
    // The kernel is not reset between the two, so the second trill meets the list left by the
    // first. Staff 2's layer must not count as cleared already.
    for (const auto& [staff, measure] : {std::pair{1, 2501}, std::pair{2, 1}}) {
        SCOPED_TRACE(staff);
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(staff), int16_t(measure), 0, 1, FX_VERSION);
        ASSERT_NE(f, nullptr);
        // Copied before the frame is freed. At can't be used here because it reads staff 1 only.
        EXENTRY e = f->entries[0];
        FX_FreeTGF(f, FX_VERSION);
        ASSERT_TRUE(PlayGlissTrill(kernel, e, e, measure, measure, staff, staff, 0, 0, options, true, nullptr,
                                   false, 0, nullptr, nullptr, 0));
        EXPECT_EQ(Entries(staff, measure, 3).substr(0, 14), "D4:187 C4:85 D") << Entries(staff, measure, 3);
        EXPECT_EQ(Entries(staff, measure, 2), "") << "layer 3 stays empty";
    }
}

TEST_F(GlissTrillTest, AnIntervalThatCanNeverBeMetEndsWithTheNoteAsBuilt) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:4 r:4 r:2\n");
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 3, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    EXENTRY previous = At(1, 0);
    EXNOTE note{};
    note.harmLev = 1; // D4
    // The call has to return although the interval is never reached, and it leaves the D4 as it
    // was built, with level 1, no alteration and 256 EDU. It gives back the note's index in the
    // loaded frame.
    const int at = AddNoteToTGF(f, 0, 256, note, 0, 1, false, false, AnsiString("0"), &previous, nullptr, 0);
    EXPECT_EQ(f->entries[at].notes[0].harmLev, 1);
    EXPECT_EQ(f->entries[at].notes[0].harmAlt, 0);
    EXPECT_EQ(f->entries[at].actdur, 256);
    FX_FreeTGF(f, FX_VERSION);
}

} // namespace
