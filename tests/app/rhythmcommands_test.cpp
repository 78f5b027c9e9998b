// Rhythm commands that write music over runs of measures, end to end through muvora run: Shift's
// rotation page, each run one undo step, a cancel or a refusal leaving the file as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runfixture.h"

namespace {

struct RhythmCommands : CommandRun {
    static constexpr const char* kShift = " \"Modify/Shift...\" --select all --page 6";
};

TEST_F(RhythmCommands, RotateMusicMovesTheEndToTheStart) {
    struct Case {
        const char* name;
        const char* score;
        const char* set;
        const char* music;  // the dump from "music 1 1" on, without the system lines
        const char* extras; // slur and repeat lines
        const char* log;
    } cases[] = {
        // The last quarter splits at the cut: its second eighth goes to the front, the tie over the
        // wrap-around written as two short slurs.
        {"SplitAtTheCut", "measure 1\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n", " --set 23=512 --set 26=1",
         "music 1 1\n  F4:8,id=5,f2=0x20 C4:4,id=1 D4:4,id=2 E4:4,id=3 F4:8,id=4,f2=0x20\n",
         "slur 1 15 1/1/4 1/1/4 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 2 15 1/1/5 1/1/5 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n",
         "undo edit: MV Shift\nhost rebar: slots 1-1 measures 1-1 arguments 4 0 1 0\n"},
        // More than the last entry: several move, last first; a second rotation goes into a new
        // measure after the region, rotated once more; the rebar takes options 24 and 25.
        {"TwoRotations", "measure 1\nmusic 1 1\n C4:2 D4:4 E4:4\n",
         " --set 23=2048 --set 26=2 --set 24=3 --set 25=5",
         "music 1 1\n  D4:4,id=2 E4:4 C4:2,id=1 |\n  C4:2,id=6 D4:4,id=4 E4:4,id=5\n", "",
         "undo edit: MV Shift\nhost rebar: slots 1-1 measures 1-1 arguments 4 3 1 5\n"
         "host rebar: slots 1-1 measures 2-2 arguments 4 3 1 5\n"},
        // A grace note goes with the note after it, whole; a split note's grace notes stay before
        // the part left at the end.
        {"GraceNotesGoWithTheirNote", "measure 1\nmusic 1 1\n C4:2 D4:4 E4:8,grace F4:8 G4:8\n",
         " --set 23=1024 --set 26=1", "music 1 1\n  E4:8,grace,id=3 F4:8 G4:8 C4:2,id=1 D4:4,id=2\n", "",
         "undo edit: MV Shift\nhost rebar: slots 1-1 measures 1-1 arguments 4 0 1 0\n"},
        {"GraceNotesStayBeforeASplitNote", "measure 1\nmusic 1 1\n C4:2 D4:8,grace E4:8,grace F4:2\n",
         " --set 23=1024 --set 26=1",
         "music 1 1\n  F4:4,id=5,f2=0x20 C4:2,id=1 D4:8,grace,id=2 E4:8,grace,id=3 F4:4,id=4,f2=0x20\n",
         "slur 1 15 1/1/4 1/1/4 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 2 15 1/1/5 1/1/5 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n",
         "undo edit: MV Shift\nhost rebar: slots 1-1 measures 1-1 arguments 4 0 1 0\n"},
        // Section by section, each copy between repeat signs.
        {"Sections", "measure 1-2\nmeasure 1 flags2 0x4\nmusic 1 1\n C4:2 D4:2 | E4:2 F4:2\n",
         " --set 23=2048 --set 26=1 --set 27=1 --set 28=1",
         "music 1 1\n  C4:2 D4:2 |\n  E4:2 F4:2 |\n  D4:2,id=6 C4:2,id=5 |\n  F4:2,id=8 E4:2,id=7\n",
         "repeat 3 back 3\nrepeat 4 back 4\n",
         "undo edit: MV Shift\nhost rebar: slots 1-1 measures 3-3 arguments 4 0 1 0\n"
         "host rebar: slots 1-1 measures 4-4 arguments 4 0 1 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("rotate") + c.name, std::string("staff 1\n") + c.score);
        const std::string original = ReadFile(doc);
        EXPECT_EQ(Muvora("run " + doc.string() + kShift + c.set + " --cancel-at 1").status, 1);
        EXPECT_TRUE(ReadFile(doc) == original) << "a cancelled run leaves the file untouched";
        const Outcome r = Muvora("run " + doc.string() + kShift + c.set + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.log);
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
        EXPECT_EQ(Lines(out, {"slur ", "repeat "}), c.extras);
    }
    EXPECT_NE(Lines(out, {"measure "}).find("measure 3-4 time 4/4 key C flags2 0xC"), std::string::npos)
        << "the copies' measures were made, with the repeat signs";
}

// The copies may reach the last possible measure, 32767, but not pass it; a rotation in place
// writes no copy at all.
TEST_F(RhythmCommands, RotateMusicCopiesReachTheLastPossibleMeasure) {
    Make("rotatelast", "staff 1\nmeasure 1-32767\nmusic 1 32766\n C4:2 D4:2\nmusic 1 32767\n E4:2 F4:2\n");
    const std::string original = ReadFile(doc);
    struct Case {
        const char* select;
        const char* set;
        const char* log; // the last line of the transcript
    } cases[] = {
        {"1:32767", " --set 26=1", "host rebar: slots 1-1 measures 32767-32767 arguments 4 0 1 0\n"},
        {"1:32766", " --set 26=2", "host rebar: slots 1-1 measures 32767-32767 arguments 4 0 1 0\n"},
        {"1:32766", " --set 26=1 --set 27=1",
         "host rebar: slots 1-1 measures 32767-32767 arguments 4 0 1 0\n"},
        {"1:32766", " --set 26=2 --set 27=1", "the copies would lie past the last possible measure"},
        {"1:32767", " --set 26=1 --set 27=1", "the copies would lie past the last possible measure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.select) + c.set);
        const Outcome r =
            Muvora("run " + doc.string() + " \"Modify/Shift...\" --page 6 --set 23=1024 --select " +
                   c.select + c.set + " -o " + out.string());
        const bool refused = std::string(c.log).find("past the last") != std::string::npos;
        EXPECT_EQ(r.status, refused ? 1 : 0) << r.err;
        EXPECT_NE(r.err.find(c.log), std::string::npos) << r.err;
        if (refused) {
            EXPECT_TRUE(ReadFile(doc) == original);
        }
    }
}

TEST_F(RhythmCommands, RotateMusicRefusesBadSettingsAndTuplets) {
    Make("rotaterefuses", "staff 1\nmeasure 1\nmusic 1 1\n C4:4 [3/8:2/4 D4:8 E4:8 F4:8]\n");
    const std::string original = ReadFile(doc);
    struct Case {
        const char* set;
        int status;
        const char* err;
    } cases[] = {
        {"", 1, "give the rotation amount in EDU"},
        {" --set 23=256 --set 26=0", 1, "the number of rotations must be 1 to 100"},
        {" --set 23=256 --set 26=1", 1, "Tuplets are not supported"},
        {" --set 23=-1", 2, "takes a whole number from 0 to 1000000"},
        {" --set 23=256 --set 26=1 --set 24=32768", 2,
         "--set 24=32768: takes a whole number from -32768 to 32767"},
        {" --set 23=256 --set 26=1 --set 25=-32769", 2,
         "--set 25=-32769: takes a whole number from -32768 to 32767"},
        {" --set 23=256 --set 26=1 --set 27=2", 2, "--set 27=2: a check box takes on, off, 1 or 0"},
        {" --set 23=256 --set 26=1 --set 28=-1", 2, "--set 28=-1: a check box takes on, off, 1 or 0"},
        {" --set 29=1", 2, "tool 57 has items 1 to 22, not 29"},
    };
    for (const Case& c : cases) {
        const Outcome r = Muvora("run " + doc.string() + kShift + c.set);
        EXPECT_EQ(r.status, c.status) << c.set << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.set << "\n" << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << c.set;
    }
    const Outcome r = Muvora("run " + doc.string() + " \"Modify/Shift...\" --page 6 --dialog \"press Go\"");
    EXPECT_EQ(r.status, 2) << r.err;
}

// The rebar after a rotation cuts the music at the bar lines again: a rotation that would carry a
// tuplet over one (a member on each side, or the whole tuplet on and its measure left short) is
// refused as a tuplet at the cut is, and the file is left as it was; one that puts every tuplet
// inside a measure goes ahead.
TEST_F(RhythmCommands, RotateMusicKeepsTupletsWhole) {
    struct Case {
        const char* name;
        const char* score; // after "staff 1\n"
        const char* args;
        const char* result; // the refusal, or the dump from "music 1 1" on
    } const cases[] = {
        {"MembersOnBothSides", "measure 1-2\nmusic 1 1\n C4:2 [3:2/4 D4:4 E4:4 F4:4] | G4:1\n",
         " --select 1:1-2 --set 23=1024",
         "Tuplets are not supported: the rotation would carry the tuplet of measure 1 on staff 1 over a bar "
         "line."},
        {"CarriedOnWhole", "measure 1-2\nmusic 1 1\n C4:2 [3:2/4 D4:4 E4:4 F4:4] | G4:2 A4:2\n",
         " --select 1:1-2 --set 23=1536", "the tuplet of measure 1 on staff 1 over a bar line"},
        // The triplet of the middle measure of three, a staff below the first.
        {"InTheMiddle",
         "staff 2\nmeasure 1-3\nmusic 1 1\n C5:1 | C5:1 | C5:1\nmusic 2 1\n C3:1 | C3:2 [3:2/4 D3:4 E3:4 "
         "F3:4] | "
         "G3:1\n",
         " --select all --set 23=512", "the tuplet of measure 2 on staff 2 over a bar line"},
        {"LandsInAMeasure", "measure 1-2\nmusic 1 1\n C4:2 [3:2/4 D4:4 E4:4 F4:4] | G4:1\n",
         " --select 1:1-2 --set 23=2048",
         "music 1 1\n  G4:2,id=6,f2=0x20 C4:2,id=1 |\n  [3:2/4 D4:4,id=2 E4:4,id=3 F4:4,id=4] "
         "G4:2,id=5,f2=0x20\n"},
        {"WithinOneMeasure", "measure 1\nmusic 1 1\n [3:2/4 D4:4 E4:4 F4:4] C4:2\n",
         " --select 1:1 --set 23=1024",
         "music 1 1\n  C4:4,id=5,f2=0x20 [3:2/4 D4:4,id=1 E4:4,id=2 F4:4,id=3] C4:4,id=4,f2=0x20\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("rotatetuplets") + c.name, std::string("staff 1\n") + c.score);
        const std::string original = ReadFile(doc);
        const Outcome r = Muvora("run " + doc.string() + " \"Modify/Shift...\" --page 6 --set 26=1" + c.args +
                                 " -o " + out.string());
        if (std::string(c.result).rfind("music", 0) == 0) {
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(Section(out, "music 1 1\n"), c.result);
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.result), std::string::npos) << r.err;
        EXPECT_TRUE(ReadFile(doc) == original);
    }
}

// The shapes attached to the moved notes name the measures the notes end in: C6 (8) wrapped round to
// the front of measure 1, F5 (4) carried into measure 2 by the rebar. A slur over both measures
// shrinks to measure 1, a tie-slur on C6 goes with it; the slur from B5 to C6 now runs from measure
// 2 back to measure 1, which no slur line says: its record as it stands, marked in both measures.
TEST_F(RhythmCommands, RotateMusicMovesTheShapesOfTheNotesItMoves) {
    Make("rotateshapes",
         "staff 1\nmeasure 1-2\nmusic 1 1\n"
         " C5:4,id=1 D5:4,id=2 E5:4,id=3 F5:4,id=4 | G5:4,id=5 A5:4,id=6 B5:4,id=7 C6:4,id=8\n"
         "slur 1 1 1/1/3 1/1/4 notes\n"
         "slur 2 1 1/1/2 1/2/8 notes\n"
         "slur 3 15 1/2/8 1/2/8 notes\n"
         "shape 4 3 1/1/2 1/1/4 notes\n"
         "slur 5 1 1/2/7 1/2/8 notes\n");
    const Outcome r = Muvora("run " + doc.string() + kShift + " --set 23=1024 --set 26=1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(out, "music 1 1\n"), "music 1 1\n  C6:4,id=8 C5:4,id=1 D5:4,id=2 E5:4,id=3 |\n"
                                           "  F5:4,id=4 G5:4,id=5 A5:4,id=6 B5:4,id=7\n");
    EXPECT_EQ(Lines(out, {"slur ", "shape ", "record O\\x08Sx "}),
              "slur 1 1 1/1/3 1/2/4 notes\n"
              "slur 2 1 1/1/2 1/1/8 notes\n"
              "slur 3 15 1/1/8 1/1/8 notes\n"
              "shape 4 3 1/1/2 1/2/4 notes\n"
              "record O\\x08Sx 5/0 0100"
              "00000040" // a slur attached to notes
              "0100"
              "0200"
              "07000000" +
                  std::string(44, '0') + // from staff 1, measure 2, entry 7
                  "0100"
                  "0100"
                  "08000000" +
                  std::string(96, '0') + "\n"); // to measure 1, entry 8
    EXPECT_EQ(Muvora("dump " + out.string() + " --tag otMx").out,
              "otMx {cmper=1 inci=0} 12 bytes=010000000000000000000000\n"
              "otMx {cmper=1 inci=1} 12 bytes=020000000000000000000000\n"
              "otMx {cmper=1 inci=2} 12 bytes=040000000000000000000000\n"
              "otMx {cmper=1 inci=3} 12 bytes=030000000000000000000000\n"
              "otMx {cmper=1 inci=4} 12 bytes=050000000000000000000000\n"
              "otMx {cmper=2 inci=0} 12 bytes=050000000000000000000000\n"
              "otMx {cmper=2 inci=1} 12 bytes=010000000000000000000000\n"
              "otMx {cmper=2 inci=2} 12 bytes=040000000000000000000000\n");
}

// A rotation's copy is its music rebarred in the copy's measures. Measures made for it at the end
// take the meters of the measures copied; measures there already that last longer or shorter in
// all would be left short or overfull, and the run is refused.
TEST_F(RhythmCommands, RotateMusicCopiesFillTheirMeasures) {
    const std::string mixed = "measure 1 time 3/4\nmeasure 2 time 4/4\nmusic 1 1\n C4:4 D4:4 E4:4 | "
                              "F4:4 G4:4 A4:4 B4:4\n";
    struct Case {
        const char* name;
        std::string score; // after "staff 1\n"
        const char* args;
        const char* measures; // the measure lines, or the refusal
        const char* music;    // the dump from "music 1 1" on
    } const cases[] = {
        {"MadeAtTheEnd", mixed, " --select 1:1-2 --set 26=2",
         "measure 1 time 3/4 key C\nmeasure 2 time 4/4 key C\nmeasure 3 time 3/4 key C\n"
         "measure 4 time 4/4 key C\n",
         "music 1 1\n  B4:4,id=7 C4:4,id=1 D4:4,id=2 |\n  E4:4,id=3 F4:4,id=4 G4:4,id=5 A4:4,id=6 |\n"
         "  A4:4,id=14 B4:4,id=8 C4:4,id=9 |\n  D4:4,id=10 E4:4,id=11 F4:4,id=12 G4:4,id=13\n"},
        {"SectionsMadeAtTheEnd", mixed, " --select 1:1-2 --set 26=1 --set 27=1 --set 28=1",
         "measure 1 time 3/4 key C\nmeasure 2 time 4/4 key C\nmeasure 3 time 3/4 key C flags2 0x8\n"
         "measure 4 time 4/4 key C flags2 0x4\n",
         "music 1 1\n  C4:4 D4:4 E4:4 |\n  F4:4 G4:4 A4:4 B4:4 |\n  B4:4,id=14 C4:4,id=8 D4:4,id=9 |\n"
         "  E4:4,id=10 F4:4,id=11 G4:4,id=12 A4:4,id=13\n"},
        // Six beats copied into two measures of 3/4: the same length, rebarred.
        {"SameLengthOtherMeters",
         "measure 1 time 4/4\nmeasure 2 time 2/4\nmeasure 3-4 time 3/4\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | "
         "G4:4 A4:4 | r:2. | r:2.\n",
         " --select 1:1-2 --set 26=2",
         "measure 1 time 4/4 key C\nmeasure 2 time 2/4 key C\nmeasure 3-4 time 3/4 key C\n",
         "music 1 1\n  A4:4,id=6 C4:4,id=1 D4:4,id=2 E4:4,id=3 |\n  F4:4,id=4 G4:4,id=5 |\n"
         "  G4:4,id=14 A4:4,id=9 C4:4,id=10 |\n  D4:4,id=11 E4:4,id=12 F4:4,id=13\n"},
        {"IntoShorterMeasures",
         "measure 1-2 time 4/4\nmeasure 3-4 time 3/4\nmusic 1 1\n C4:1 | D4:1 | r:2. | r:2.\n",
         " --select 1:1-2 --set 26=2",
         "Rotate music: measures 3 to 4, where the copy goes, are not as long as the measures of the region: "
         "the copy would not fill them.",
         ""},
        {"IntoLongerMeasures", "measure 1 time 3/4\nmeasure 2 time 4/4\nmusic 1 1\n C4:2. | r:1\n",
         " --select 1:1 --set 26=2 --set 27=1", "measures 2 to 2, where the copy goes, are not as long", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("rotatecopies") + c.name, "staff 1\n" + c.score);
        const std::string original = ReadFile(doc);
        const Outcome r = Muvora("run " + doc.string() + " \"Modify/Shift...\" --page 6 --set 23=1024" +
                                 c.args + " -o " + out.string());
        if (*c.music == 0) {
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find(c.measures), std::string::npos) << r.err;
            EXPECT_TRUE(ReadFile(doc) == original);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(out, {"measure "}), c.measures);
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
    }
}

} // namespace

namespace {

// Tremolos with playback notes: the written notes muted, the hits in the first free layer; with
// Human Playback not overridden the user is asked first.
TEST_F(RhythmCommands, TremoloPlaybackNotesGoIntoAFreeLayer) {
    Make("tremoloplayback", "staff 1\nmeasure 1\nmusic 1 1\n C4:4 E4:4 D4:2\nmusic 1 1 layer 2\n r:1\n");
    const std::string original = ReadFile(doc);
    const std::string args = " 123 --select all --set 8=1 --set 9=4";
    EXPECT_EQ(Muvora("run " + doc.string() + args + " --cancel-at 1").status, 1);
    EXPECT_TRUE(ReadFile(doc) == original);
    Outcome r = Muvora("run " + doc.string() + args + " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Tremolos\n");
    // Four hits per quarter over the two quarters' time, alternating the two notes, in the last layer;
    // the hits carry the playback notes' mark, the written notes the tremolo's.
    std::string hits;
    for (int i = 0; i < 4; ++i)
        hits += "=C4{f=0x200000}:16,f=0x80008000,f2=0x800 =E4{f=0x200000}:16,f=0x80008000,f2=0x800 ";
    EXPECT_EQ(Section(out, "music 1 1\n"),
              "music 1 1\n  [1/16:1/2 C4:32,f=0x424000,f2=0x400 =E4:32,f=0x420000,f2=0x400] D4:2\n"
              "music 1 1 layer 2\n  r:1\nmusic 1 1 layer 4\n  saved " +
                  hits + "=r:2,f=0x80008000\n");
    // Both written notes are silenced in their playback data.
    EXPECT_EQ(Muvora("dump " + out.string() + " --tag edac").out,
              "edac {entry=1 inci=0} 10 bytes=01000000f9ff81ff81ff\n"
              "edac {entry=2 inci=0} 10 bytes=01000000f9ff81ff81ff\n");

    // Human Playback on and not overridden: a no leaves the document as it was.
    const std::string asked = args + " --set 11=0";
    r = Muvora("run " + doc.string() + asked + " --answer no");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Since Human Playback is on, creating playback notes will have no effect unless you "
                         "select to override Human Playback. Continue anyway? -> no (script)"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    r = Muvora("run " + doc.string() + asked + " --answer yes -o " + (dir / "yes.json").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(dir / "yes.json", "music 1 1\n"), Section(out, "music 1 1\n"));
}

// Notes of a triplet make no tremolo (one would shorten the triplet's notes under it and leave the
// measure overfull), even where the triplet's record reads as a tremolo tuplet; the quarters after it
// still do, and a second run modifies their tremolo in place.
TEST_F(RhythmCommands, TremolosLeaveTheNotesOfATupletAlone) {
    Make("tremolotuplet", "staff 1\nmeasure 1\nmusic 1 1\n [3:2/8 C5:8 D5:8 E5:8] F5:4 G5:4 G5:4\n");
    const std::string music =
        "music 1 1\n  [3:2/8 C5:8 D5:8 E5:8] [1/16:1/2 F5:32,f=0x404000 =G5:32,f=0x400000] G5:4\n";
    Outcome r = Muvora("run " + doc.string() + " 123 --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(out, "music 1 1\n"), music);
    r = Muvora("run " + out.string() + " 123 --select all -o " + (dir / "again.json").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(dir / "again.json", "music 1 1\n"), music);
}

} // namespace

namespace {

// Smart Split Point on a keyboard part's two staves: the tenth's bottom note and the low F go down,
// the high B up. A cancel in its dialog, or in its progress once the first measure is written,
// leaves the file.
TEST_F(RhythmCommands, SmartSplitPointMovesNotesBetweenTwoStaves) {
    Make("smartsplit", "staff 1\nstaff 2 clef bass\nmeasure 1-2\nmusic 1 1\n C4+E5:1 | F3:2 C5:2\n"
                       "music 2 1\n C3:1 | C3:2 C3+B4:2\n");
    const std::string original = ReadFile(doc);
    Outcome r =
        Muvora("run " + doc.string() + " \"Smart Split Point\" --select all --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    r = Muvora("run " + doc.string() + " \"Smart Split Point\" --select all --cancel-at 2");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original) << "a cancelled run leaves the file untouched";
    r = Muvora("run " + doc.string() + " \"Smart Split Point\" --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Smart Split Point\n");
    EXPECT_EQ(Section(doc, "music 1 1\n"),
              "music 1 1\n  C4+E5:1 |\n  F3:2 C5:2\nmusic 2 1\n  C3:1 |\n  C3:2 C3+B4:2\n");
    EXPECT_EQ(Section(out, "music 1 1\n"), "music 1 1\n  E5{id=2}:1 |\n  saved r:2 B4{id=2}+C5{id=1}:2\n"
                                           "music 2 1\n  C3+C4:1 |\n  C3+F3:2 C3:2\n");

    r = Muvora("run " + doc.string() + " \"Smart Split Point\" --select 1:1-2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Please select measures from two staves"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

// A grace note in layer 2 moves its note one EDU for every pass over the layers: Smart Split Point
// works on that measure as on the one without the grace note, which it leaves where it is.
TEST_F(RhythmCommands, SmartSplitPointWorksPastAGraceNoteInLayer2) {
    struct Case {
        const char* layer2; // staff 2, measure 2
        const char* after;
    } cases[] = {
        {"C3:4 D3:4 E3:4 F3:4", "C3+F3:4 D3:4 E3:4 F3:4"},
        {"C3:4 B2:8,grace D3:4 E3:4 F3:4", "C3+F3:4 B2:8,grace D3:4 E3:4 F3:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer2);
        Make("smartsplitgrace",
             std::string("staff 1\nstaff 2 clef bass\nmeasure 1-2\nmusic 1 1\n C4+E5:1 | "
                         "F3:2 C5:2\nmusic 2 1\n C3:1 | C3:2 C3+B4:2\nmusic 2 2 layer 2\n ") +
                 c.layer2 + "\n");
        const Outcome r =
            Muvora("run " + doc.string() + " \"Smart Split Point\" --select 1-2:1-2 -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "undo edit: MV Smart Split Point\n");
        EXPECT_EQ(Section(out, "music 1 1\n"), "music 1 1\n  E5{id=2}:1 |\n  saved r:2 B4{id=2}+C5{id=1}:2\n"
                                               "music 2 1\n  C3+C4:1 |\n  C3:2 C3:2\nmusic 2 2 layer 2\n  " +
                                                   std::string(c.after) + "\n");
    }
}

// A grace note goes with the note it leads to, and the notes after it move at their own places:
// the grid's step one EDU behind a grace note makes no rest of one EDU.
TEST_F(RhythmCommands, SmartSplitPointMovesGraceNotesWithTheirNotes) {
    struct Case {
        const char* name;
        const char* music; // measure 2
        const char* after;
    } cases[] = {
        {"down from layer 2", "music 1 2 layer 2\n C3:4 B2:8,grace D3:4 E3:4 F3:4\n",
         "music 1 2 layer 2\n  saved r@C4{f=0x80000000}:4,f=0x1000000 r:4,id=3 r:4 r:4\n"
         "music 2 2\n  C3:4,f=0x80000000 B2:8,grace,id=2 D3:4,f=0x80000000 E3:4,f=0x80000000 "
         "F3:4,f=0x80000000\n"},
        {"down from layer 1", "music 1 2\n C3:4 B2:8,grace D3:4 E3:4 F3:4\n",
         "music 1 2\n  saved r@C4{f=0x80000000}:4,f=0x1000000 r:4,id=3 r:4 r:4\n"
         "music 2 2\n  C3:4,f=0x80000000 B2:8,grace,id=2 D3:4,f=0x80000000 E3:4,f=0x80000000 "
         "F3:4,f=0x80000000\n"},
        // Both grace notes go with D3, and E3 after them goes down too, each note keeping its value.
        {"two grace notes down", "music 1 2\n C3:4 B2:16,grace A2:16,grace D3:4 E3:4 F3:4\n",
         "music 1 2\n  saved r@C4{f=0x80000000}:4,f=0x1000000 r:4,id=4 r:4 r:4\n"
         "music 2 2\n  C3:4,f=0x80000000 B2:16,grace,id=2 A2:16,grace,id=3 D3:4,f=0x80000000 "
         "E3:4,f=0x80000000 F3:4,f=0x80000000\n"},
        // C5 joins the upper staff's chord with its grace note; the emptied quarter joins C3.
        {"up into a chord", "music 1 2\n G5:4 G5:4 G5:4 G5:4\nmusic 2 2\n C3:4 F4:8,grace C5:4 E3:4 F3:4\n",
         "music 1 2\n  G5:4 F4:8,grace,id=6 C5{id=2}+G5{id=1}:4,id=2 G5:4,id=3 G5:4,id=4\n"
         "music 2 2\n  C3:2,id=5 E3:4,id=8 F3:4\n"},
        // The grace note stays with the C3 its chord keeps.
        {"up out of a chord",
         "music 1 2\n G5:4 G5:4 G5:4 G5:4\nmusic 2 2\n C3:4 F4:8,grace C3+C5:4 E3:4 F3:4\n",
         "music 1 2\n  G5:4 C5{id=2}+G5{id=1}:4 G5:4 G5:4\nmusic 2 2\n  C3:4 F4:8,grace C3:4 E3:4 F3:4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("smartsplitgraces", std::string("staff 1\nstaff 2 clef bass\nmeasure 1-2\n") + c.music);
        const Outcome r =
            Muvora("run " + doc.string() + " \"Smart Split Point\" --select 1-2:1-2 -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 2"), c.after);
    }
}

// The grid of simultaneous notes has room for 199 positions in a staff's measure: a measure with
// more stops the commands that need it, saying so, with the document as it was.
TEST_F(RhythmCommands, GridCommandsSayWhenAMeasureHasTooManyPositions) {
    std::string music;
    for (int k = 0; k < 200; ++k)
        music += " C5:e20";
    Make("gridlimit", "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 2\n" + music + "\nmusic 2 2\n C4:1\n");
    const std::string original = ReadFile(doc);
    for (const char* command : {"\"Smart Split Point\"", "Analyze"}) {
        SCOPED_TRACE(command);
        const Outcome r = Muvora("run " + doc.string() + " " + command + " --select all");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Measure 2 holds more positions at which notes or rests start than this command "
                             "can work on (199 in a staff). Nothing was changed."),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(ReadFile(doc) == original);
    }
}

} // namespace

namespace {

// Fill with patterns from its rhythm page: copies of the model entry in the rhythm of the patterns'
// permutations, each labelled, the rotated variations between repeat signs.
TEST_F(RhythmCommands, FillWritesThePatternsFromTheModel) {
    Make("fillpatterns", "staff 1\nmeasure 1\nmusic 1 1\n C4:4\n");
    const std::string original = ReadFile(doc);
    const std::string fill = " Music/Fill --select 1:1 --page 2";
    struct Case {
        const char* name;
        const char* set;
        const char* music;  // from "music 1 1" up to the systems
        const char* extras; // measure, repeat, expression, slur lines
        const char* count;
    } cases[] = {
        // Patterns 3,1 / 1,3 / 2,2 in eighths, all six orders of them, each labelled at its measure.
        {"SixPermutations", " --set 9=123 --set 10=6 --set 12=0",
         "music 1 1\n  C4:4. C4:8 C4:8 C4:4. |\n  C4:4 C4:4 C4:4. C4:8 |\n  C4:4 C4:4 C4:8 C4:4. |\n"
         "  C4:8 C4:4. C4:4. C4:8 |\n  C4:4 C4:4 C4:8 C4:4. |\n  C4:4 C4:4 C4:4. C4:8 |\n"
         "  C4:4 C4:4 C4:4. C4:8 |\n  C4:8 C4:4. C4:4 C4:4 |\n  C4:8 C4:4. C4:4. C4:8\n",
         // The labels' measures carry expressions.
         "measure 1-2 time 4/4 key C flags2 0x4000\nmeasure 3 time 4/4 key C\n"
         "measure 4-5 time 4/4 key C flags2 0x4000\nmeasure 6 time 4/4 key C\n"
         "measure 7-8 time 4/4 key C flags2 0x4000\nmeasure 9 time 4/4 key C\n"
         "expression 1 \"^font(Times)^size(12)[123]\"\nexpression 2 \"^font(Times)^size(12)[132]\"\n"
         "expression 3 \"^font(Times)^size(12)[213]\"\nexpression 4 \"^font(Times)^size(12)[231]\"\n"
         "expression 5 \"^font(Times)^size(12)[312]\"\nexpression 6 \"^font(Times)^size(12)[321]\"\n",
         "Number of permutations created: 6"},
        // One rotation: the variation between repeat signs, the tie leaving it written as slurs; the
        // note before it keeps no tie into its slurred first note.
        {"RotatedVariation", " --set 9=12 --set 13=1 --set 20=2,2",
         "music 1 1\n  C4:4. C4:8 C4:4 C4:4 |\n  C4:4,f2=0x20 C4:8 C4:4 C4:4 C4:8,f2=0x20\n",
         "measure 1 time 4/4 key C flags2 0x400C\nmeasure 2 time 4/4 key C flags 0x2000 flags2 0xC\n"
         "repeat 1 back 1\nrepeat 2 back 2\nexpression 1 \"^font(Times)^size(12)[12]\"\n"
         "slur 1 15 1/2/9 1/2/9 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 2 15 1/2/5 1/2/5 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n",
         "Number of permutations created: 1"},
        // A base unit of 768 in 4/4: notes split at the barlines in EDU, each measure full; no labels
        // without a font; the typed list of permutations.
        {"SplitInEdu", " --set 8=1 --set 11=12 --set 12=0 --set 18=768 --set 15=",
         "music 1 1\n  C4:e2304 C4:8. C4:8. C4~:16 |\n  ~C4:2\n", "measure 1-2 time 4/4 key C\n",
         "Number of permutations created: 1"},
        // A tie mark at the start and one after a rest: the note after each is tied to all the same.
        {"TiedAfterARest", " --set 8=1 --set 11=1 --set 12=0 --set 15= --set 19=t2,r1t1",
         "music 1 1\n  resaved ~C4:4 r:8 ~C4:8\n", "measure 1 time 4/4 key C\n",
         "Number of permutations created: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(doc) << original;
        EXPECT_EQ(Muvora("run " + doc.string() + fill + c.set + " --cancel-at 2").status, 1);
        EXPECT_TRUE(ReadFile(doc) == original) << "a cancelled run leaves the file untouched";
        const Outcome r = Muvora("run " + doc.string() + fill + c.set + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::string("undo edit: MV Fill\nalert style 48 #2: ") + c.count +
                             " -> ok (shown)\nhost rebar: slots 1-1 measures 1-1 arguments 32 1 1 1\n");
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
        EXPECT_EQ(Lines(out, {"measure ", "repeat ", "expression ", "slur "}), c.extras);
    }
    // The definitions page through the dialog.
    const Outcome r = Muvora("run " + doc.string() +
                             " Music/Fill --select 1:1 --dialog \"tab 'Definitions'; set 'Pattern 1:'='2,2'; "
                             "set 'Pattern 2:'='4'; set 'Pattern 3:'=''; press Go\" -o " +
                             out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Number of permutations created: 1"), std::string::npos) << r.err;
}

// A measure made at the document's end has none of the model's expressions: Fill and Rotate copy
// the measure specification without its has-expressions flag.
TEST_F(RhythmCommands, MeasuresMadeAtTheEndClaimNoExpressions) {
    struct Case {
        const char *name, *music, *args;
    } const cases[] = {
        {"Fill", " C4:4\n", " Music/Fill --page 2 --select 1:1 --set 9=1 --set 12=0 --set 19=9 --set 15="},
        {"Rotate", " C4:2 D4:2\n", " \"Modify/Shift...\" --page 6 --select 1:1 --set 23=2048 --set 26=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("newmeasure") + c.name,
             std::string("staff 1\nmeasure 1\nexpression 1 \"^font(Times)^size(12)dolce\"\nassign 1 1 1\n"
                         "music 1 1\n") +
                 c.music);
        ASSERT_EQ(Lines(doc, {"measure "}), "measure 1 time 4/4 key C flags2 0x4000\n");
        const Outcome r = Muvora("run " + doc.string() + c.args + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(out, {"measure ", "assign "}),
                  "measure 1 time 4/4 key C flags2 0x4000\nmeasure 2 time 4/4 key C\nassign 1 1 1\n");
    }
}

// Tie emulation at each "}" works on the variation as it ended: its last note (not one written
// later into the same measure) gets the slur pointing right, its own first note (not the first of
// the measure) the one pointing left, and the note after a tie that became a slur is not tied to.
// Every "}" writes its own repeat record, also two in one measure.
TEST_F(RhythmCommands, FillTurnsTheTieLeavingEachVariationIntoSlurs) {
    Make("filltieslurs", "staff 1\nmeasure 1-2\nmusic 1 1\n G4:4\n");
    struct Case {
        const char* name;
        const char* set;
        const char* music;   // from "music 1 1" up to the systems
        const char* extras;  // measure, repeat and slur lines
        const char* repeats; // the repeat records
    } cases[] = {
        // Events [123]{3,11,32,2}{t2,11,32,21t}{t1,11,32,22t}{,11,32,23} in eighths: the third
        // variation ends on the G4:4 in measure 5; the fourth's split note ends that measure.
        {"ThreeDigits", " --set 9=123 --set 10=1",
         "music 1 1\n  G4:4. G4:8 G4:8 G4:4. |\n  G4:4 G4:4 G4:4,f2=0x20 G4:8 G4:8 |\n"
         "  G4:4. G4:4 G4:4 G4:8,f2=0x20 |\n  G4:8,f2=0x20 G4:8 G4:8 G4:4. G4:4 |\n"
         "  G4:4 G4:4,f2=0x20 G4:8 G4:8 G4~:4 |\n  ~G4:8 G4:4 G4:4 G4:4.\n",
         "measure 1 time 4/4 key C flags2 0x8\nmeasure 2 time 4/4 key C flags 0x2000 flags2 0xC\n"
         "measure 3 time 4/4 key C flags 0x2000 flags2 0x4\n"
         "measure 4 time 4/4 key C flags 0x2000 flags2 0x8\n"
         "measure 5 time 4/4 key C flags 0x2000 flags2 0xC\nmeasure 6 time 4/4 key C flags2 0x4\n"
         "repeat 2 back 1\nrepeat 3 back 2\nrepeat 5 back 4\nrepeat 6 back 5\n"
         "slur 1 15 1/3/13 1/3/13 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 2 15 1/2/7 1/2/7 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n"
         "slur 3 15 1/5/20 1/5/20 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 4 15 1/4/14 1/4/14 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n",
         "O\\x02BR {cmper=2 inci=0} 24 bytes=000002000100000000000000000000000000000000000000\n"
         "O\\x02BR {cmper=3 inci=0} 24 bytes=000002000200000000000000000000000000000000000000\n"
         "O\\x02BR {cmper=5 inci=0} 24 bytes=000002000400000000000000000000000000000000000000\n"
         "O\\x02BR {cmper=6 inci=0} 24 bytes=000002000500000000000000000000000000000000000000\n"},
        // Events [1]{3,1}{t2,11t}{t1,12t}{,13}: two variations end in each measure, the second and
        // third tied onward, each with its pair of slurs.
        {"TwoEndsInAMeasure", " --set 9=1",
         "music 1 1\n  G4:4. G4:8 G4:4,f2=0x20 G4:8 G4:8,f2=0x20 |\n"
         "  G4:8,f2=0x20 G4:8 G4:4,f2=0x20 G4:8 G4:4.\n",
         "measure 1-2 time 4/4 key C flags 0x2000 flags2 0xC\nrepeat 1 back 1\nrepeat 2 back 2\n"
         "slur 1 15 1/1/5 1/1/5 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 2 15 1/1/3 1/1/3 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n"
         "slur 3 15 1/2/8 1/2/8 notes flags=0x20208201 start=0,-11,16643 end=60,-11,16643\n"
         "slur 4 15 1/2/6 1/2/6 notes flags=0x20208201 start=-40,-11,16643 end=0,-11,16643\n",
         "O\\x02BR {cmper=1 inci=0} 24 bytes=000002000100000000000000000000000000000000000000\n"
         "O\\x02BR {cmper=1 inci=1} 24 bytes=000002000100000000000000000000000000000000000000\n"
         "O\\x02BR {cmper=2 inci=0} 24 bytes=000002000200000000000000000000000000000000000000\n"
         "O\\x02BR {cmper=2 inci=1} 24 bytes=000002000200000000000000000000000000000000000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Muvora("run " + doc.string() + " tool:49 --page 2 --select 1:1" + c.set +
                                 " --set 15= --audit -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("store:"), std::string::npos) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n"), c.music);
        EXPECT_EQ(Lines(out, {"measure ", "repeat ", "slur "}), c.extras);
        EXPECT_EQ(Muvora("dump " + out.string() + " --tag O\\\\x02BR").out, c.repeats);
    }
}

TEST_F(RhythmCommands, FillRefusesABadModelPatternsAndOrders) {
    Make("fillrefuses", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 | C4:4 D4:4\n");
    const std::string original = ReadFile(doc);
    struct Case {
        const char* args;
        const char* err;
    } cases[] = {
        {" --select 1:2", "The first measure of the selected measure region must contain exactly one entry"},
        {" --select 1:1 --set 8=1 --set \"11=x,4;0\"", "The list holds no permutation of the patterns"},
        {" --select 1:1 --set 9=1 --set 19=abc", "The patterns hold no note values."},
        {" --select 1:1 --set 9=1234567891",
         "The initial order of patterns must name patterns 1 to 9 at most"},
        {" --select 1:1 --set 9=99", "No order of the patterns follows the initial order 99."},
    };
    for (const Case& c : cases) {
        const Outcome r = Muvora("run " + doc.string() + " Music/Fill --page 2" + c.args);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << c.args;
    }
}

} // namespace
