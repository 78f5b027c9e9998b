// Music that a command moves, copies or compares across a key change keeps the pitch it sounds, end
// to end through muvora run: keys with sharps and flats, a change up and one down the circle of
// fifths, notes with accidentals.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "runfixture.h"

namespace {

struct KeyChanges : CommandRun {
    struct Case {
        const char* name;
        const char* score; // after "staff 1\n"
        const char* command;
        const char* music; // the dump from "music 1 1" on
    };
    void Run(const Case& c) {
        SCOPED_TRACE(c.name);
        Make(std::string("keys") + c.name, std::string("staff 1\n") + c.score);
        const Outcome r = Muvora("run " + doc.string() + " " + c.command + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
    }
};

// The end of the last measure moves to the start of the first, and the rebar carries the tied-over
// rest of a note back over the barline: both in the key of the measure they arrive in.
TEST_F(KeyChanges, RotateMovesMusicIntoTheFirstMeasuresKey) {
    const Case cases[] = {
        {"CToG", "measure 1 key C\nmeasure 2 key G\nmusic 1 1\n C4:2 E4:2 | D4:2 F#4:4 G4:4\n",
         "Shift... --page 6 --select 1:1-2 --set 23=1024 --set 26=1",
         "music 1 1\n  G4:4,id=5 C4:2,id=1 E4~:4,id=2 |\n  ~E4:4 D4:2,id=3 F#4:4,id=4\n"},
        {"EToBb", "measure 1 key Bb\nmeasure 2 key E\nmusic 1 1\n Bb3:2 D4:2 | C4:2 Eb4:4 F#4:4\n",
         "Shift... --page 6 --select 1:1-2 --set 23=1024 --set 26=1",
         "music 1 1\n  F#4:4,id=5 Bb3:2,id=1 D4~:4,id=2 |\n  ~D4:4 C4:2,id=3 Eb4:4,id=4\n"},
    };
    for (const Case& c : cases)
        Run(c);
}

// Each rotation after the first goes into a copy after the region, in that measure's key.
TEST_F(KeyChanges, RotatedCopiesKeepTheirPitch) {
    const Case cases[] = {
        {"CToG", "measure 1 key C\nmeasure 2 key G\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n",
         "Shift... --page 6 --select 1:1 --set 23=1024 --set 26=2",
         "music 1 1\n  F4:4,id=4 C4:4,id=1 D4:4,id=2 E4:4,id=3 |\n  E4:4,id=8 F4:4,id=5 C4:4,id=6 "
         "D4:4,id=7\n"},
        {"AToF", "measure 1 key A\nmeasure 2 key F\nmusic 1 1\n A4:4 C#5:4 E5:4 G4:4\n",
         "Shift... --page 6 --select 1:1 --set 23=1024 --set 26=2",
         "music 1 1\n  G4:4,id=4 A4:4,id=1 C#5:4,id=2 E5:4,id=3 |\n"
         "  E5:4,id=8 G4:4,id=5 A4:4,id=6 C#5:4,id=7\n"},
    };
    for (const Case& c : cases)
        Run(c);
}

// Every copy of Fill's model sounds as the model does, whatever the key of its measure.
TEST_F(KeyChanges, FillCopiesTheModelAtItsPitch) {
    const char* fill =
        "Fill... --page 2 --select 1:1 --set 9=1 --set 10=1 --set 12=0 --set 19=8,4,4 --set 15=";
    const Case cases[] = {
        {"CToG", "measure 1 key C\nmeasure 2 key G\nmusic 1 1\n C4:1\n", fill,
         "music 1 1\n  C4:1 |\n  C4:2 C4:2\n"},
        {"EbToD", "measure 1 key Eb\nmeasure 2 key D\nmusic 1 1\n Bb4:1\n", fill,
         "music 1 1\n  Bb4:1 |\n  Bb4:2 Bb4:2\n"},
        {"AnAccidentalIntoF", "measure 1 key C\nmeasure 2 key F\nmusic 1 1\n F#4:1\n", fill,
         "music 1 1\n  F#4:1 |\n  F#4:2 F#4:2\n"},
    };
    for (const Case& c : cases)
        Run(c);
}

// A note-attached slur over the barline becomes a tie when its two notes are the same pitch, each
// read in its own measure's key; a slur between different pitches stays a slur.
TEST_F(KeyChanges, SlursBecomeTiesBetweenTheSamePitchesAcrossAKeyChange) {
    struct Tie {
        const char *name, *keys, *first, *second, *after;
    } cases[] = {
        {"SameInCAndG", "measure 1 key C\nmeasure 2 key G\n", "E4", "E4",
         "music 1 1\n  C4:2 D4:4 E4~:4 |\n  ~E4:4 C5:2.\n"},
        {"DifferentInCAndG", "measure 1 key C\nmeasure 2 key G\n", "E4", "B4",
         "music 1 1\n  C4:2 D4:4 E4:4 |\n  B4:4 C5:2.\nslur 1 15 1/1/3 1/2/4 notes\n"},
        {"FlatsInFAndD", "measure 1 key F\nmeasure 2 key D\n", "Bb4", "Bb4",
         "music 1 1\n  C4:2 D4:4 Bb4~:4 |\n  ~Bb4:4 C5:2.\n"},
        {"AnAccidentalIntoC", "measure 1 key A\nmeasure 2 key C\n", "D#4+F#4", "D#4+F#4",
         "music 1 1\n  C4:2 D4:4 D#4~+F#4~:4 |\n  ~D#4+~F#4:4 C5:2.\n"},
        {"ANaturalIntoG", "measure 1 key C\nmeasure 2 key G\n", "F4", "F4",
         "music 1 1\n  C4:2 D4:4 F4~:4 |\n  ~F4:4 C5:2.\n"},
    };
    for (const Tie& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("keysties") + c.name, std::string("staff 1\n") + c.keys + "music 1 1\n C4:2 D4:4 " +
                                                   c.first + ":4 | " + c.second +
                                                   ":4 C5:2.\nslur 1 15 1/1/3 1/2/4 notes\n");
        const Outcome r = Muvora("run " + doc.string() + " \"Modify Slurs...\" --select all --set 21=on -o " +
                                 out.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n") + Lines(out, {"slur"}), c.after);
    }
}

// The chart of Pitches Used sets its measure's key to C: the other staves' music there keeps its
// pitch, and a second run on the result counts the same pitches again.
TEST_F(KeyChanges, PitchesUsedChartLeavesTheOtherStavesAtTheirPitch) {
    struct Chart {
        const char *name, *keys, *staff1, *staff2, *chart;
    } cases[] = {
        {"FromG", "measure 1-2 key G\n", "B3:2 F#4:2", "G2+D3:1", "G2 D3 B3 F#4"},
        {"FromEbWithAnAccidental", "measure 1-2 key Eb\n", "Bb3:2 D4:2", "Ab2+E3:1", "Ab2 E3 Bb3 D4"},
    };
    const std::regex ids(",id=[0-9]+");
    for (const Chart& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("keyschart") + c.name, std::string("staff 1\nstaff 2 clef bass\n") + c.keys +
                                                    "music 1 2\n " + c.staff1 + "\nmusic 2 1\n " + c.staff2 +
                                                    "\n");
        const std::string chart =
            " \"Pitches Used, Handbells, Harmonica...\" --select 1-2:1-2 --set 5=1 --answer yes -o ";
        Outcome r = Muvora("run " + doc.string() + chart + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string staff2 = std::string("music 2 1\n  ") + c.staff2 + ",id=3\n";
        EXPECT_EQ(Section(out, "music 2 1\n").substr(0, staff2.size()), staff2);
        const std::string first = std::regex_replace(Section(out, "music 1 1\n"), ids, "");
        const std::string measure = first.substr(0, first.find('|'));
        const std::regex note("([A-G][#b]*-?[0-9]+)\\{");
        std::string pitches;
        for (auto it = std::sregex_iterator(measure.begin(), measure.end(), note);
             it != std::sregex_iterator(); ++it)
            pitches += (pitches.empty() ? "" : " ") + (*it)[1].str();
        EXPECT_EQ(pitches, c.chart);
        const std::filesystem::path again = dir / "again.json";
        r = Muvora("run " + out.string() + chart + again.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(std::regex_replace(Section(again, "music 1 1\n"), ids, ""), first);
        EXPECT_EQ(Section(again, "music 2 1\n").substr(0, staff2.size()), staff2);
    }
}

// Transfer's measure attributes bring the copied measure's key: the music already in the measure
// pasted into keeps its pitch, on every staff and layer, a transposing staff's too.
TEST_F(KeyChanges, TransferredMeasureAttributesLeaveTheMusicAtItsPitch) {
    const char* transfer =
        "Transfer... --dialog \"press Defaults; tab 'Layout'; check 30=on; region 1-1; press "
        "Copy; region 2-2; press Paste; close\"";
    const Case cases[] = {
        {"EbOntoC", "measure 1 key Eb\nmeasure 2 key C\nmusic 1 1\n Eb4:2 Bb4:2 | E4:2 F#4:2\n", transfer,
         "music 1 1\n  Eb4:2 Bb4:2 |\n  E4:2 F#4:2\n"},
        {"EOntoBbmInTwoLayers",
         "measure 1 key E\nmeasure 2 key Bbm\nmusic 1 1\n E4:2 G#4:2 | Db4+F4:2 Ebb4:2\nmusic 1 2 layer 2\n "
         "Cx4:1\n",
         transfer, "music 1 1\n  E4:2 G#4:2 |\n  Db4+F4:2 Ebb4:2\nmusic 1 2 layer 2\n  C##4:1\n"},
    };
    for (const Case& c : cases)
        Run(c);
    Make("keystransferbb",
         "staff 1\nstaff 2 transpose Bb\nmeasure 1 key A\nmeasure 2 key F\nmusic 2 2\n Bb3:1\n");
    const Outcome r = Muvora("run " + doc.string() + " " + transfer + " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(out, "music 2 2\n"), "music 2 2\n  Bb3:1\n");
}

// Respell Notes and Accidentals read the notes before a note, which may stand in measures of other
// keys, by their pitch: the A3 after notes in E flat and C is not taken for the E flat two notes
// back (and moved an octave up to its level), and a tie from the E4 in C goes on into an E4 in G,
// not into the B4 that shares its stored level.
TEST_F(KeyChanges, RespellAndAccidentalsReadTheNotesBeforeByTheirPitch) {
    const char* accidentals = "Music/Accidentals... --select all --set 7=on";
    const Case cases[] = {
        {"RespellPastTwoKeys",
         "measure 1 key Eb\nmeasure 2 key C\nmeasure 3 key A\nmusic 1 1\n Bb3:2 Eb4:2 | C4:1 | A3:2 E4:2\n",
         "\"Music/Respell Notes\" --select all", "music 1 1\n  Bb3:2 Eb4:2 |\n  C4:1 |\n  A3:2 E4:2\n"},
        {"TiedIntoTheSamePitch",
         "measure 1 key C\nmeasure 2 key G\nmusic 1 1\n C4:2 D4:4 E4~:4 | E4{f=0x1000000}:4 C5:2.\n",
         accidentals,
         "music 1 1\n  C4{f=0x1000002}:2,f2=0x4 D4{f=0x1000002}:4,f2=0x4 E4~{f=0x1000002}:4,f2=0x4 |\n"
         "  E4:4,f2=0x4 C5{f=0x1000002}:2.,f2=0x4\n"},
        {"NotTiedIntoTheSameLevel",
         "measure 1 key C\nmeasure 2 key G\nmusic 1 1\n C4:2 D4:4 E4~:4 | B4{f=0x1000000}:4 C5:2.\n",
         accidentals,
         "music 1 1\n  C4{f=0x1000002}:2,f2=0x4 D4{f=0x1000002}:4,f2=0x4 E4~{f=0x1000002}:4,f2=0x4 |\n"
         "  B4{f=0x1000002}:4,f2=0x4 C5{f=0x1000002}:2.,f2=0x4\n"},
    };
    for (const Case& c : cases)
        Run(c);
}

// A trill line over a key change is played back at its pitches in the next measure too: the E5-F5
// trill of a measure in C goes on as E5-F5 in G, not a fourth higher.
TEST_F(KeyChanges, ATrillsPlaybackNotesKeepTheirPitchOverAKeyChange) {
    Make("keystrill", "staff 1\nmeasure 1 key C\nmeasure 2 key G\nmusic 1 1\n"
                      " r:2 r:4 E5:4,id=3 | E5:8,id=4 F#5:8,id=5 r:4 r:2\nshape 1 14 1/1/3 1/2/5 notes\n");
    const Outcome r = Muvora("run " + doc.string() + " 167 --select all --set 12=1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string layer = std::regex_replace(Section(out, "music 1 1 layer 4\n"),
                                                 std::regex("\\{[^}]*\\}|,f2?=0x[0-9A-F]+"), "");
    EXPECT_NE(layer.find("|\n  resaved =~F5:64 =E5:e85 =F5:e85 =E5:e85 =F5:e85 =E5:e85 "), std::string::npos)
        << layer;
}

// Smart Playback's tremolo articulation and the Tremolos tool copy the written notes into their
// playback notes: a tremolo held over the bar line of an overfull measure into another key goes on
// there at its pitch, a note with an accidental included.
TEST_F(KeyChanges, TremoloPlaybackNotesKeepTheirPitchOverAKeyChange) {
    auto repeat = [](const std::string& hit, int times) {
        std::string hits;
        for (int i = 0; i < times; ++i)
            hits += hit;
        return hits;
    };
    const std::string articulation = "articulation 1 190\narticulate 3 1\n",
                      smartPlayback = "167 --select all --set 12=1",
                      tremolos = "123 --select all --set 8=1 --set 9=4";
    const struct Tremolo {
        std::string name, keys, music, command, layer;
    } cases[] = {
        {"ArticulationAToEb", "measure 1 key A\nmeasure 2 key Eb\n",
         " overfull r:2 r:4 D#5:2,id=3,f=0x200000 | E5:4 r:4 r:2\n" + articulation, smartPlayback,
         "  resaved =r:2. =D#5:e287" + repeat(" =D#5:e83", 8) + " =D#5~:e73 |\n  resaved =~D#5:e10" +
             repeat(" =D#5:e83", 12) + " =r:e2 =r:e16 =r@Eb4:2.\n"},
        {"ArticulationEbToA", "measure 1 key Eb\nmeasure 2 key A\n",
         " overfull r:2 r:4 E5:2,id=3,f=0x200000 | E5:4 r:4 r:2\n" + articulation, smartPlayback,
         "  resaved =r:2. =E5:e287" + repeat(" =E5:e83", 8) + " =E5~:e73 |\n  resaved =~E5:e10" +
             repeat(" =E5:e83", 12) + " =r:e2 =r:e16 =r@A4:2.\n"},
        {"TremolosAToEb", "measure 1 key A\nmeasure 2 key Eb\n",
         " overfull r:2 r:4 r:32 D#5:4 E5:4 | E5:4 r:4 r:2\n", tremolos,
         "  resaved =r:32 =r:2. =D#5:16 =E5:16 =D#5:16 =E5~:32 |\n"
         "  saved =~E5:32 =D#5:16 =E5:16 =D#5:16 =E5:16 =r@Eb4:8.. =r:2\n"},
        {"TremolosEbToA", "measure 1 key Eb\nmeasure 2 key A\n",
         " overfull r:2 r:4 r:32 E5:4 F5:4 | E5:4 r:4 r:2\n", tremolos,
         "  resaved =r:32 =r:2. =E5:16 =F5:16 =E5:16 =F5~:32 |\n"
         "  saved =~F5:32 =E5:16 =F5:16 =E5:16 =F5:16 =r@A4:8.. =r:2\n"},
    };
    for (const Tremolo& c : cases) {
        SCOPED_TRACE(c.name);
        Make("keystremolo" + c.name, "staff 1\n" + c.keys + "music 1 1\n" + c.music);
        const Outcome r = Muvora("run " + doc.string() + " " + c.command + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(std::regex_replace(Section(out, "music 1 1 layer 4\n"),
                                     std::regex("\\{[^}]*\\}|,f2?=0x[0-9A-F]+"), ""),
                  "music 1 1 layer 4\n" + c.layer);
    }
}

// Shift's glissando ends: a glissando from F sharp in C to F natural in G ends on the same staff
// step with a lower alteration.
TEST_F(KeyChanges, AGlissandoEndComparesItsStartNoteAcrossAKeyChange) {
    Make("keysgliss", "staff 1\nmeasure 1 key C\nmeasure 2 key G\nmusic 1 1\n"
                      " C4:2 F#4{id=1}:2,id=2,f2=0x20 | F4{id=1}:2,id=3,f2=0x20 r:2\n"
                      "shape 1 26 1/1/2 1/2/3 notes note=1\n");
    // The start note's ID (+76), which the score text does not write.
    std::string json = ReadFile(doc);
    const std::string bytes = "Sx\",\"key\":{\"cmper\":1,\"inci\":0},\"bytes\":\"";
    const size_t at = json.find(bytes);
    ASSERT_NE(at, std::string::npos) << json;
    ASSERT_EQ(json.substr(at + bytes.size() + 2 * 76, 4), "0000");
    json.replace(at + bytes.size() + 2 * 76, 4, "0100");
    std::ofstream(doc) << json;
    const Outcome r = Muvora("run " + doc.string() + " Shift... --page 2 --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"shape"}), "shape 1 26 1/1/2 1/2/3 notes end=-32,0,16395 note=1\n");
}

// Analyze reads a voice's motion over the bar line by pitch: octaves held over a key change are
// not parallel octaves.
TEST_F(KeyChanges, AnalyzeReadsMotionOverAKeyChangeByPitch) {
    Make("keysanalyze", "staff 1\nmeasure 1 key C\nmeasure 2 key G\nmusic 1 1\n C5:2 E5:2 | E5:2 F5:2\n"
                        "music 1 1 layer 2\n C4:2 E4:2 | E4:2 F4:2\n");
    const Outcome r = Muvora("run " + doc.string() + " Analyze... --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"shape"}).find("1/1/2 1/2/3"), std::string::npos) << Lines(out, {"shape"});
    EXPECT_EQ(Lines(out, {"shape"}).find("1/1/6 1/2/7"), std::string::npos) << Lines(out, {"shape"});
}

// Compare Entries compares the pitches of two regions in different keys: the same music is no
// change, the same steps of the other key's scale are.
TEST_F(KeyChanges, CompareEntriesComparesPitchesAcrossKeys) {
    struct Pair {
        const char *name, *target, *listed;
    } cases[] = {
        {"SamePitches", "C4:4 D4:4 E4:2 | F#4:1", "\"No changes detected.\""},
        {"SameSteps", "G4:4 A4:4 B4:2 | C#5:1", "\"meas 3-4\""},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("keyscompare") + c.name,
             std::string("staff 1\nmeasure 1-2 key C\nmeasure 3-4 key G\n"
                         "music 1 1\n C4:4 D4:4 E4:2 | F#4:1 | ") +
                 c.target + "\n");
        const Outcome r = Muvora("run " + doc.string() +
                                 " \"Compare Entries\" --dialog \"region 1-2; press Read; region 3-4; press "
                                 "Compare; show; close\" -o " +
                                 out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("  174 list 1 row(s)\n      [ ] 1 ") + c.listed), std::string::npos)
            << r.out;
    }
}

// Combine Rhythms and Pitches puts the pitches of a later measure onto the rhythm of an earlier
// one: F sharp and B of the measure in G stay F sharp and B in the measure in C.
TEST_F(KeyChanges, CombinedPitchesKeepTheirPitchInTheRhythmsMeasure) {
    Make("keyscombine",
         "staff 1\nstaff 2\nmeasure 1 key C\nmeasure 2 key G\nmusic 1 1\n C4:2 E4:2 | F#4:2 B4:2\n"
         "music 2 1\n B3:4 B3:4 B3:4 B3:4 | B3:4 B3:4 B3:2\n");
    const Outcome r =
        Muvora("run " + doc.string() +
               " \"Music/Combine Rhythms and Pitches...\" --select 1-2:1-2 --dialog \"press Go\" -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(out, "music 2 1\n"),
              "music 2 1\n  C4:4,f2=0x4 E4:4,f2=0x4 F#4:4,f2=0x4 B4:4,f2=0x4 |\n  B3:4 B3:4 B3:2\n");
}

// The Griffschrift is written without a key: the staves it does not rewrite keep their pitch.
TEST_F(KeyChanges, HarmonicaLeavesTheOtherStavesAtTheirPitch) {
    Make("keysharmonica",
         "staff 1\nstaff 2 clef bass\nmeasure 1 key D\nmusic 1 1\n D4+F#4+A4:1\nmusic 2 1\n D3+F#3:1\n");
    const Outcome r = Muvora("run " + doc.string() +
                             " \"Pitches Used, Handbells, Harmonica...\" --select 1:1 --dialog \"tab "
                             "'Harmonica'; set 30=on; press Go\" -o " +
                             out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"measure "}), "measure 1 time 4/4 key C\n");
    EXPECT_EQ(Section(out, "music 2 1\n"), "music 2 1\n  D3+F#3:1\n");
}

// The measures converted lose their key, but what the conversion does not rewrite in the selected
// staff keeps its pitch: the entries before or after the selected positions, a placed rest, a note
// without a button.
TEST_F(KeyChanges, HarmonicaLeavesWhatItDoesNotRewriteAtItsPitch) {
    const std::string harmonica = "\"Pitches Used, Handbells, Harmonica...\" --page 2 --set 8=1 --select ";
    const std::string startInG = harmonica + "1:1@2048-1", endInEb = harmonica + "1:1-1@1536";
    const std::string both = harmonica + "1:1@2048-2@1536", all = harmonica + "1:1";
    const Case cases[] = {
        {"StartInsideG", "measure 1 key G\nmusic 1 1\n F#4:4 =F4:4 G4:4 B4:4\n", startInG.c_str(),
         "music 1 1\n  F#4:4 =F4:4 E4{f=0x2}:4 C5{f=0x2}:4\n"},
        {"EndInsideEb", "measure 1 key Eb\nmusic 1 1\n Eb4:4 G4:4 Bb4:4 =B4:4\n", endInEb.c_str(),
         "music 1 1\n  A##4{f=0x1000002}:4 E4{f=0x2}:4 Bb4:4 =B4:4\n"},
        {"BothInsideBbThenD",
         "measure 1 key Bb\nmeasure 2 key D\nmusic 1 1\n Bb3:4 D4:4 F4:4 A4:4 | A4:4 D5:4 F#4:4 C#5:4\n",
         both.c_str(),
         "music 1 1\n  Bb3:4 D4:4 F4{f=0x2}:4 A4{f=0x2}:4 |\n  A4{f=0x2}:4 E5{f=0x2}:4 F#4:4 C#5:4\n"},
        {"PlacedRestsInD", "measure 1 key D\nmusic 1 1\n r@F#4:4 A4:4 r@D5:2\n", all.c_str(),
         "music 1 1\n  r@F#4:4 A4{f=0x2}:4 r@D5:2\n"},
        {"NoButtonInG", "measure 1 key G\nmusic 1 1\n F#4:4 G4:4 B4:2\n", all.c_str(),
         "music 1 1\n  F#4:4 E4{f=0x2}:4 C5{f=0x2}:2\n"},
    };
    for (const Case& c : cases)
        Run(c);
}

} // namespace
