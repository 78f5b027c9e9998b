// muvora run: Smart Playback's Go on a small document with a hairpin, checked by its dump before
// and after; a run with nothing to play and a cancelled run leave the file as it was. Through the
// dialog: Go applies, the first extra button removes, the second only asks the host to play.
#include <cstdio>
#include <fstream>
#include <string>

#include "childrun.h"

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    char b[3];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// A crescendo on staff 1 from the start of measure 1 to EDU 3072, as the host stores it.
std::string CrescendoRecords() {
    std::string shape(92, '\0');
    shape[0] = 3;                                               // type: crescendo
    shape[6] = 1, shape[8] = 1;                                 // start: staff 1, measure 1, EDU 0
    shape[36] = 1, shape[38] = 1;                               // end: staff 1, measure 1,
    shape[40] = char(3072 & 0xFF), shape[41] = char(3072 >> 8); // EDU 3072
    std::string mark(12, '\0');
    mark[0] = 1;
    return "  {\"tag\":\"O\\\\x08Sx\",\"key\":{\"cmper\":1,\"inci\":0},\"bytes\":\"" + Hex(shape) + "\"},\n" +
           "  {\"tag\":\"otMx\",\"key\":{\"cmper\":1,\"inci\":0},\"bytes\":\"" + Hex(mark) + "\"},\n";
}

struct RunPlayback : ChildRun {
    void SetUp() override { Start("playback", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | D4:1\n"); }
    std::string Dump(const std::filesystem::path& p) { return Output("dump " + p.string()); }
    void AddCrescendo() {
        std::string text = ReadWholeFile(doc);
        const size_t at = text.find("\"records\": [\n");
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 13, CrescendoRecords());
        std::ofstream(doc) << text;
    }
};

TEST_F(RunPlayback, AHairpinBecomesAVolumeRamp) {
    AddCrescendo();
    const std::string before = Dump(doc);
    ASSERT_EQ(before.find("dtME"), std::string::npos);
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 167 --select all --set 8=1 --set 9=1 -o " + out.string(),
                     nullptr, &err),
              0)
        << err;
    EXPECT_NE(err.find("undo edit: MV Playback"), std::string::npos) << err;
    const std::string after = Dump(out);
    // from 64 towards 127, one change per quarter
    EXPECT_NE(after.find("edu=0 status=176 data1=7 data2=64"), std::string::npos) << after;
    EXPECT_NE(after.find("edu=1024 status=176 data1=7 data2=85"), std::string::npos) << after;
    EXPECT_NE(after.find("edu=2048 status=176 data1=7 data2=106"), std::string::npos) << after;
}

// The markers a run writes are found by the next one, which writes no second marker.
TEST_F(RunPlayback, ASecondGoFindsTheMarkerOfTheFirst) {
    AddCrescendo();
    const std::string go = " 167 --select all --dialog \"tab 'Hairpins'; set 30=on; set 32=1; press Go\"";
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + go + " -o " + out.string(), nullptr, &err), 0) << err;
    ASSERT_EQ(Muvora("run " + out.string() + go, nullptr, &err), 0) << err;
    const std::string score = Output("dump " + out.string() + " --score");
    size_t assignments = 0;
    for (size_t at = score.find("\nassign "); at != std::string::npos; at = score.find("\nassign ", at + 1))
        ++assignments;
    EXPECT_EQ(assignments, 1u) << score;
}

TEST_F(RunPlayback, NothingToPlayOrACancelLeavesTheFileAsItWas) {
    const std::string original = ReadWholeFile(doc);
    std::string err;
    // On its defaults every tab's switch is off: the run says so, naming the
    // items that would make it act.
    EXPECT_EQ(Muvora("run " + doc.string() + " 167 --select all", nullptr, &err), 1);
    EXPECT_NE(err.find("muvora: Modify/Playback... ended without changing anything: "
                       "every switch that makes it act is off; set one on (--set N=on): 1 'Make glissandi "
                       "play back?', 8 'Make hairpins play back (as volume changes)?', 12 'Make "
                       "trills/tremolos/diddles play back (notes in another layer)?', 22 'Change MIDI note "
                       "number for trills/tremolos?', 25 'Shift MIDI note numbers for staccato notes?', 27 "
                       "'Alter note durations (except when legato)?'; the document is unchanged\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadWholeFile(doc), original);
    // A Go that finds nothing to play says so and fails: the file stays as it was.
    for (const char* item : {"1=1", "8=1", "12=1"}) {
        EXPECT_EQ(Muvora("run " + doc.string() + " \"Modify/Playback...\" --select all --set " + item,
                         nullptr, &err),
                  1)
            << item;
        EXPECT_NE(err.find(": Nothing done (no Smart Shapes or Articulations found"), std::string::npos)
            << err;
        EXPECT_NE(err.find("muvora: Modify/Playback... did not run; the document is unchanged\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(ReadWholeFile(doc), original) << item;
    }

    std::ofstream(doc) << original;
    AddCrescendo();
    const std::string withShape = ReadWholeFile(doc);
    EXPECT_NE(Muvora("run " + doc.string() + " 167 --select all --set 8=1 --cancel-at 1", nullptr, &err), 0);
    EXPECT_NE(err.find("muvora: Modify/Playback... was cancelled at progress call 1"), std::string::npos)
        << err;
    EXPECT_EQ(ReadWholeFile(doc), withShape);
}

// After the shapes Go walks the measures whatever option 12 says (without it no articulation is
// played): a cancel at the walk's first measure fails the run.
TEST_F(RunPlayback, GoWalksTheMeasuresAfterTheShapes) {
    AddCrescendo();
    const std::string withShape = ReadWholeFile(doc);
    const std::string go = " 167 --select all --set 1=0 --set 8=1 --set 9=1 --set 12=0";
    EXPECT_NE(Muvora("run " + doc.string() + go + " --cancel-at 2"), 0) << "the shapes took step 1";
    EXPECT_EQ(ReadWholeFile(doc), withShape);
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + go + " -o " + out.string(), nullptr, &err), 0) << err;
    EXPECT_NE(Dump(out).find("edu=1024 status=176 data1=7"), std::string::npos);
}

TEST_F(RunPlayback, TheDialogsButtonsApplyRemoveAndPlay) {
    AddCrescendo();
    const std::string before = Dump(doc), score = Output("dump " + doc.string() + " --score");
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() +
                         " 167 --select all --dialog \"tab 'Hairpins'; set 30=on; set 32=1; " +
                         "press Go\" -o " + out.string(),
                     nullptr, &err),
              0)
        << err;
    const std::string applied = Output("dump " + out.string() + " --tag dtME");
    EXPECT_EQ(applied, "dtME {cmper1=1 cmper2=1 inci=0} 10 edu=0 status=176 data1=7 data2=64\n"
                       "dtME {cmper1=1 cmper2=1 inci=1} 10 edu=1024 status=176 data1=7 data2=85\n"
                       "dtME {cmper1=1 cmper2=1 inci=2} 10 edu=2048 status=176 data1=7 data2=106\n"
                       "dtME {cmper1=1 cmper2=2 inci=0} 10 edu=0 status=176 data1=7 data2=64\n")
        << "the ramp, and back to 64 where the whole note ends";
    const std::string marked = Output("dump " + out.string() + " --score");
    EXPECT_NE(marked.find("<HP off>"), std::string::npos) << marked;
    EXPECT_NE(marked.find("assign 1 1 1"), std::string::npos) << "human playback off from measure 1";

    // Remove, after one question for the markers: the neutral volume where the ramp was.
    const std::filesystem::path removed = dir / "removed.json";
    ASSERT_EQ(
        Muvora("run " + out.string() + " 167 --select all --dialog \"tab 'Hairpins'; set 30=on; press 177\"" +
                   " --answer \"Remove instructions to turn off Human Playback?=yes\" -o " + removed.string(),
               nullptr, &err),
        0)
        << err;
    EXPECT_EQ(Output("dump " + removed.string() + " --tag dtME"),
              "dtME {cmper1=1 cmper2=1 inci=0} 10 edu=0 status=176 data1=7 data2=64\n");
    EXPECT_EQ(Output("dump " + removed.string() + " --score").find("assign"), std::string::npos);

    // Play: the host is asked to play the selection, and nothing else happens; that is what the
    // button asks, so the run succeeds and says so.
    const std::string kept = ReadWholeFile(out);
    for (const char* select : {"all", "1:1"}) {
        EXPECT_EQ(Muvora("run " + out.string() + " \"Modify/Playback...\" --select " + select +
                             " --dialog \"press 176\"",
                         nullptr, &err),
                  0)
            << err;
        const std::string last = select == std::string("all") ? "2" : "1";
        EXPECT_NE(err.find("host playback: measures 1-" + last +
                           ", staff list 0\nmuvora: Modify/Playback... "
                           "played measures 1-" +
                           last + "; the document is unchanged and was not written again\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("ended without changing anything"), std::string::npos) << err;
        EXPECT_EQ(ReadWholeFile(out), kept);
    }

    // Cancel in the dialog after changing its items.
    EXPECT_EQ(Muvora("run " + doc.string() +
                     " 167 --select all --dialog \"tab 'Hairpins'; set 30=on; press Cancel\""),
              1);
    EXPECT_EQ(Dump(doc), before);
    EXPECT_EQ(Output("dump " + doc.string() + " --score"), score);
}

// Alter note durations writes the duration word alone: a note's key offset stays as it was.
TEST_F(RunPlayback, AlteredDurationsKeepTheNotesKeyOffsets) {
    std::filesystem::remove_all(dir);
    Start("playbackdurations", "staff 1\nmeasure 1\nmusic 1 1\n C4:4 D4:4,f=0x20000 E4:2\n"
                               "playback 2 1 key=12\n");
    std::string err;
    ASSERT_EQ(
        Muvora("run " + doc.string() + " 167 --select all --set 27=1 -o " + out.string(), nullptr, &err), 0)
        << err;
    const std::string score = Output("dump " + out.string() + " --score");
    EXPECT_NE(score.find("playback 1 1 w4=-307\nplayback 2 1 w4=-307 key=12\nplayback 3 1 w4=-614\n"),
              std::string::npos)
        << score;
}

// A staccato taken off a note leaves no articulation on it, yet the next run with the staccato
// shift on resets the key shift the staccato had.
TEST_F(RunPlayback, ARemovedStaccatoLosesItsKeyShift) {
    std::filesystem::remove_all(dir);
    Start("playbackstaccato",
          "staff 1\nmeasure 1\nmusic 1 1\n C5:4,f=0x20000 D5:4 E5:2\nplayback 1 1 key=48\n");
    std::string err;
    ASSERT_EQ(
        Muvora("run " + doc.string() + " \"Modify/Playback...\" --select all --set 25=1 -o " + out.string(),
               nullptr, &err),
        0)
        << err;
    const std::string score = Output("dump " + out.string() + " --score");
    EXPECT_EQ(score.find("key=48"), std::string::npos) << score;
    EXPECT_NE(score.find("\nplayback 1 1\n"), std::string::npos) << score;
}

} // namespace

namespace {

// Trill lines played back as notes in a free layer.
struct RunTrillPlayback : ChildRun {
    std::string Score(const std::filesystem::path& p) { return Output("dump " + p.string() + " --score"); }
};

// A trill over the bar line: the added notes carry the playback mark, not the written tremolos',
// and the note cut at the bar line goes on tied from before only.
TEST_F(RunTrillPlayback, ATrillOverTheBarLineIsMarkedAndTiedOnce) {
    Start("trillplayback",
          "staff 1\nmeasure 1-2\nmusic 1 1\n r:2 r:4 D5:4,id=3 | E5:8,id=4 F5:8,id=5 r:4 r:2\n"
          "shape 1 14 1/1/3 1/2/5 notes\n");
    std::string err;
    ASSERT_EQ(
        Muvora("run " + doc.string() + " 167 --select all --set 12=1 -o " + out.string(), nullptr, &err), 0)
        << err;
    const std::string score = Score(out);
    const std::string layer = score.substr(score.find("music 1 1 layer 4\n"));
    EXPECT_NE(layer.find("=E5~{f=0x80200000}:e21,f=0x80008000,f2=0x800 |\n"
                         "  resaved =~E5{f=0x80200000}:64,f=0x80008000,f2=0x800 =D5"),
              std::string::npos)
        << layer;
    EXPECT_EQ(layer.find("~E5~"), std::string::npos) << layer;
    EXPECT_EQ(layer.find("f2=0x400"), std::string::npos) << layer;
    EXPECT_NE(score.find("playback 3 1 w4=-7 key=-126 velocity=-127"), std::string::npos) << score;
}

// A glissando played back: its MIDI events, the marker's definition and text block have no words of
// their own, yet the score text of the result builds the same document again, record for record.
TEST_F(RunTrillPlayback, AGlissandosPlaybackComesBackFromItsScoreText) {
    Start("glissandotext",
          "staff 1\nmeasure 1\nmusic 1 1\n F#4{id=1}:2,id=1,f2=0x20 Gb4{id=1}:2,id=2,f2=0x20\n"
          "shape 1 26 1/1/1 1/1/2 notes note=1\n");
    std::string err;
    ASSERT_EQ(
        Muvora("run " + doc.string() + " \"Modify/Playback...\" --select all --set 1=1 -o " + out.string(),
               nullptr, &err),
        0)
        << err;
    const std::string score = Score(out), rebuilt = (dir / "rebuilt.json").string();
    EXPECT_NE(score.find("\nrecord dtME 1/1/36 "), std::string::npos) << score;
    std::ofstream(dir / "result.txt") << score;
    ASSERT_EQ(Muvora("new " + rebuilt + " --from " + (dir / "result.txt").string(), nullptr, &err), 0) << err;
    EXPECT_EQ(Output("dump " + rebuilt), Output("dump " + out.string()));
    EXPECT_EQ(ReadWholeFile(rebuilt), ReadWholeFile(out));
}

// A note-attached trill line whose end entry is not in its end measure has nowhere to end: the
// music stays as it was.
TEST_F(RunTrillPlayback, ALineWithoutItsEndEntryLeavesTheMusicAlone) {
    Start("trillnoend", "staff 1\nmeasure 1-2\nmusic 1 1\n C5:2.,id=1 D5:4,id=2 | E5:1,id=3\n"
                        "shape 1 14 1/1/2 1/1/3 notes\n");
    const std::string before = Score(doc);
    std::string err;
    ASSERT_EQ(
        Muvora("run " + doc.string() + " 167 --select all --set 12=1 -o " + out.string(), nullptr, &err), 1)
        << err;
    EXPECT_NE(err.find("Nothing done"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Score(doc), before);
}

// Every layer holding music and the user declining to overwrite the last: the line cannot be
// played, the run is rolled back and says it did not run.
TEST_F(RunTrillPlayback, ALineWithNoFreeLayerFailsTheRun) {
    Start("trillnolayer",
          "staff 1\nmeasure 1-2\nmusic 1 1\n r:2 r:4 D5:4,id=3 | E5:8,id=4 F5:8,id=5 r:4 r:2\n"
          "music 1 1 layer 2\n C4:1 | C4:1\nmusic 1 1 layer 3\n E4:1 | E4:1\n"
          "music 1 1 layer 4\n G4:1 | G4:1\nshape 1 14 1/1/3 1/2/5 notes\n");
    const std::string before = Score(doc);
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 167 --select all --set 12=1 --answer no -o " + out.string(),
                     nullptr, &err),
              1)
        << err;
    EXPECT_NE(err.find("No more empty layers. Operation canceled."), std::string::npos) << err;
    EXPECT_NE(err.find("did not run; the document is unchanged"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Score(doc), before);
}

} // namespace
