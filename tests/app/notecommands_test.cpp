// The note commands of the Modify menu end to end: Remove's three pages through its dialog on small
// scores, the music before and after, and a cancel that leaves the document as it was.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

struct RemoveCommand : CommandRun {
    Outcome Remove(const std::string& script) {
        return Muvora("run " + doc.string() + " \"Modify/Remove...\" --select all --dialog \"" + script +
                      "press Go\" -o " + out.string());
    }
    std::string Music(const std::filesystem::path& p) { return Section(p, "music 1 1\n"); }
};

TEST_F(RemoveCommand, TurnsNotesIntoRestsAtARateThatRunsAcrossTheRegion) {
    std::string music = "staff 1\nmeasure 1-5\nmusic 1 1\n";
    for (int m = 1; m <= 5; ++m)
        music += std::string(m > 1 ? " |" : "") + " C4:8 C4:8 C4:8 C4:8 C4:8 C4:8 C4:8 C4:8";
    Make("remove", music + "\n");
    const std::string script =
        "tab 'Notes'; set 'Convert notes to rests'=on; set 'Right percentage (100=all)'=0; ";
    Outcome r = Remove(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("undo edit: MV Remove"), std::string::npos) << r.err;
    const std::string after = Music(out);
    // Notes left per measure: none at 100 %, all at 0 %, in between some.
    std::vector<int> notes(1, 0);
    for (size_t i = after.find('\n') + 1; i < after.size(); ++i) {
        if (after[i] == '|') notes.push_back(0);
        if (after.compare(i, 5, " C4:8") == 0) ++notes.back();
    }
    ASSERT_EQ(notes.size(), 5u) << after;
    EXPECT_EQ(notes[0], 0) << after;
    EXPECT_EQ(notes[4], 8) << after;
    EXPECT_LT(notes[1], 8) << after;
    EXPECT_GT(notes[3], 0) << after;
    // Each load of the suite draws the same sequence, so a run repeats.
    const std::string first = ReadFile(out);
    ASSERT_EQ(Remove(script).status, 0);
    EXPECT_EQ(ReadFile(out), first);
}

TEST_F(RemoveCommand, ResetsOffsetsHidesStemsAndDeletesHiddenRests) {
    Make("remove2", "staff 1\nmeasure 1\nmusic 1 1\n C4:4,x=20 r:4,f=0x8000 =D4:8 E4:8 F4:4\n");
    const std::string original = ReadFile(doc);
    struct Case {
        const char *script, *music;
    } const cases[] = {
        {"tab 'Stems or Rests'; set 'Remove stems'=on; set 'Remove hidden rests'=on; ",
         "music 1 1\n  C4:4,x=20,f=0x80 D4:8,id=3,f=0x80 E4:8,f=0x80 F4:4,f=0x80\n"},
        {"tab 'Adjustments'; set 'Horizontal displacements from entries'=on; ",
         "music 1 1\n  saved C4:4 r:4,f=0x8000 =D4:8 E4:8 F4:4\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Remove(c.script);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Music(out), c.music) << c.script;
        EXPECT_EQ(ReadFile(doc), original);
    }
    // The hidden stems are custom stems of value 0 on both sides.
    ASSERT_EQ(Remove(cases[0].script).status, 0);
    const std::string stems = Muvora("dump " + out.string() + " --tag edSU").out;
    EXPECT_NE(stems.find("edSU {entry=1 inci=0} 10 bytes=00000000000000000000"), std::string::npos) << stems;
    std::filesystem::remove(out);
    Muvora("run " + doc.string() + " \"Modify/Remove...\" --select all --dialog \"press Cancel\" -o " +
           out.string());
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace

namespace {

struct SpecialModifications : CommandRun {
    void SetUp() override {
        Make("special", "staff 1\nmeasure 1\nmusic 1 1\n C4+E4+G4:4 C#4:8 =Dbb4:8 F4:4 r:4\n");
    }
    Outcome Modify(const std::string& script) {
        return Muvora("run " + doc.string() +
                      " \"Modify/Special Modifications...\" --select all --dialog \"" + script +
                      "press Go\" -o " + out.string());
    }
    std::string Music(const std::filesystem::path& p) { return Section(p, "music 1 1\n"); }
};

TEST_F(SpecialModifications, SearchesAndModifiesAndForgesDurationsAsOneStep) {
    struct Case {
        const char *script, *music;
    } const cases[] = {
        // The top note of every chord and single note, the chords kept to it.
        {"set 11=1; set 45=on; ",
         "music 1 1\n  saved G4{id=3}:4,f=0x400000,f2=0x4 C#4:8,f=0x400000,f2=0x4 =Dbb4:8,f=0x400000,f2=0x4 "
         "F4:4,f=0x400000,f2=0x4 r:4,f2=0x4\n"},
        // Single and double alterations erased.
        {"set 23=1,2; set 42=on; ",
         "music 1 1\n  saved C4+E4+G4:4 r:8,f2=0x4 =r:8,f2=0x4 F4:4,f2=0x4 r:4,f2=0x4\n"},
        // An eighth beamed on looks like a sixteenth under (1 x 256) : (1 x 512).
        {"tab 'Durations'; set 62=256; ",
         "music 1 1\n  saved C4+E4+G4:4 [1/16:1/8 C#4:16] =Dbb4:8 F4:4 r:4\n"},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        std::filesystem::remove_all(dir / "prefs"); // each case from the default options
        Outcome r = Modify(c.script);
        ASSERT_EQ(r.status, 0) << c.script << "\n" << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Special Modifications"), std::string::npos) << r.err;
        EXPECT_EQ(Music(out), c.music) << c.script;
        EXPECT_EQ(ReadFile(doc), original);
    }
    std::filesystem::remove(out);
    Muvora("run " + doc.string() +
           " \"Modify/Special Modifications...\" --select all --dialog \"press Cancel\" -o " + out.string());
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SpecialModifications, APositionFactorNotAbove0ChangesNothing) {
    const std::string original = ReadFile(doc);
    for (const char* factor : {"-2", "0"}) {
        Outcome r = Modify(std::string("tab 'Alter Smart Shapes'; set 59=") + factor + "; ");
        EXPECT_EQ(r.status, 1) << factor;
        EXPECT_NE(r.err.find("The factor for the EDU positions must be a number above 0."), std::string::npos)
            << factor << "\n"
            << r.err;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

// The factor scales the EDU positions of measure-attached shapes; a note-attached slur's ends are
// entry numbers and stay.
TEST_F(SpecialModifications, APositionFactorScalesMeasureAttachedShapesOnly) {
    Make("special", "staff 1\nmeasure 1\nmusic 1 1\n C4:4,id=1 D4:4,id=2 E4:4 F4:4\n"
                    "slur 1 1 1/1/1 1/1/2 notes\nslur 2 1 1/1/256 1/1/768\n");
    Outcome r = Muvora("run " + doc.string() + " 165 --select all --page 2 --set 18=2 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Special Modifications\n");
    EXPECT_EQ(Lines(out, {"slur "}), "slur 1 1 1/1/1 1/1/2 notes\nslur 2 1 1/1/512 1/1/1536\n");
}

// A factor whose product leaves the 32-bit range a shape's end holds is refused before anything is
// saved, naming the factor, even when an earlier shape would have fitted; the largest that fits is kept.
TEST_F(SpecialModifications, APositionFactorPastTheRangeOfAPositionIsRefused) {
    std::filesystem::remove_all(dir); // the fixture's own document is not used
    Make("farshapes", "staff 1\nmeasure 1-2 flags 0x2000\nmusic 1 1\n C4:1 | D4:1\n"
                      "shape 1 2 1/1/256 1/1/512\nslur 2 1 1/1/256 1/2/768\n");
    const std::string original = ReadFile(doc);
    struct Case {
        const char *factor, *alert;
    } const cases[] = {
        {"100000000",
         "The factor 100000000 for the EDU positions would move a smart shape in measure 1 to EDU "
         "25600000000, past the largest position 2147483647. Nothing was changed."},
        // The first shape fits; the slur's end in measure 2 does not.
        {"3000000", "The factor 3000000 for the EDU positions would move a smart shape in measure 2 to EDU "
                    "2304000000, past the largest position 2147483647."},
    };
    for (const Case& c : cases) {
        const Outcome r =
            Muvora("run " + doc.string() + " 165 --select all --page 2 --set 18=" + c.factor + " --audit");
        EXPECT_EQ(r.status, 1) << c.factor << "\n" << r.err;
        EXPECT_NE(r.err.find(c.alert), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("kit calls: "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("store:"), std::string::npos) << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << c.factor;
    }
    // 768 x 2796202 = 2147483136: the largest end still fits.
    const Outcome r =
        Muvora("run " + doc.string() + " 165 --select all --page 2 --set 18=2796202 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"slur ", "shape "}),
              "shape 1 2 1/1/715827712 1/1/1431655424\nslur 2 1 1/1/715827712 1/2/2147483136\n");
}

// A factor that is no number is refused with the alert that names the option, the document as it
// was; a number with blanks around it scales the positions.
TEST_F(SpecialModifications, APositionFactorThatIsNoNumberIsRefused) {
    Make("shapes", "staff 1\nmeasure 1-2 flags 0x2000\nshape 1 2 1/1/256 1/2/768\nmusic 1 1\n C4:1 | D4:1\n");
    const std::string original = ReadFile(doc);
    for (const char* factor : {"x", "2x", "0x10", " 2 "}) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() +
                           " \"Modify/Special Modifications...\" --select all --page 2 --set 14=2 --set 15=3 "
                           "--set \"18=" +
                           factor + "\" -o " + out.string());
        if (std::string(factor) == " 2 ") {
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(Lines(out, {"shape"}), "shape 1 3 1/1/512 1/2/1536\n");
            continue;
        }
        EXPECT_EQ(r.status, 1) << factor;
        EXPECT_NE(r.err.find("The factor for the EDU positions must be a number above 0."), std::string::npos)
            << factor << "\n"
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << factor;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

// A pitch criterion that is no pitch name is refused before anything changes, as Replace Pitches
// refuses its names; a pitch name hides its notes.
TEST_F(SpecialModifications, APitchCriterionThatIsNoPitchNameIsRefused) {
    const std::string original = ReadFile(doc);
    for (const char* pitch : {"zz9", "99999", "C99"}) {
        std::filesystem::remove(out);
        Outcome r =
            Muvora("run " + doc.string() +
                   " \"Modify/Special Modifications...\" --select all --set 1=" + pitch + " --set 7=1");
        EXPECT_EQ(r.status, 1) << pitch << "\n" << r.err;
        EXPECT_NE(r.err.find("\"" + std::string(pitch) + "\" is not a pitch name."), std::string::npos)
            << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << pitch;
    }
    Outcome r = Muvora("run " + doc.string() +
                       " \"Modify/Special Modifications...\" --select all --set 1=F4 "
                       "--set 7=1 -o " +
                       out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Music(out).find("F4:4,f=0x8000"), std::string::npos) << Music(out);
}

TEST_F(SpecialModifications, ABeamGroupLongerThanATupletCanHoldGetsNoBracket) {
    // Two groups in a measure of 40 quarters: 8 eighths (4096 EDU) and 72 eighths (36864 EDU).
    std::string music = "staff 1\nmeasure 1 time 40/4\nmusic 1 1\n";
    for (int group : {8, 72})
        for (int i = 0; i < group; ++i)
            music += i == 0 ? " C4:8" : " =C4:8";
    Make("brackets", music + "\n");
    Outcome r = Modify("tab 'Durations'; set 62=512; set 75=on; ");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string tuplets = Muvora("dump " + out.string() + " --tag E\\\\x03TP").out;
    EXPECT_NE(tuplets.find("{entry=1 inci=0} 30 bytes=010000100100001000000c006400"), std::string::npos)
        << tuplets;
    EXPECT_EQ(tuplets.find("{entry=9 "), std::string::npos) << tuplets;
}

} // namespace

namespace {

struct HarpPedaling : CommandRun {
    Outcome Pedal(const std::string& script) {
        std::filesystem::remove(out);
        std::filesystem::remove_all(dir / "prefs"); // each run from the default options
        return Muvora("run " + doc.string() + " \"Parts/Harp Pedaling...\" --select all --dialog \"" +
                      script + "press Go\" -o " + out.string());
    }
};

TEST_F(HarpPedaling, MarksPedalChangesRespellsAndDrawsTheDiagramAsOneStep) {
    struct Case {
        const char *name, *score, *script, *result;
    } const cases[] = {
        {"an F sharp after an F natural",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | G4:4 A4:4 B4:4 F#4:4\n", "",
         "music 1 1\n  C4:4 D4:4 E4:4 F4:4 |\n  G4:4,f2=0x4 A4:4,f2=0x4 B4:4,f2=0x4 F#4:4,f2=0x5\n"
         "expression 1 \"^font(EngraverTextT)^size(12)OOOPOOOO\"\nexpression 2 "
         "\"^font(EngraverTextT)^size(14)Fs\"\n"
         "assign 1 list=1 1 offset -170\nassign 2 list=1 2 at 3072 shift -14 offset -200\n"},
        {"in the pedal font",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | G4:4 A4:4 B4:4 F#4:4\n",
         "set 15=on; set 21=on; ",
         "music 1 1\n  C4:4 D4:4 E4:4 F4:4 |\n  G4:4,f2=0x4 A4:4,f2=0x4 B4:4,f2=0x4 F#4:4,f2=0x5\n"
         "expression 1 \"^font(Harp Pedals 1.1)^size(12)444|4444\"\nexpression 2 \"^font(Harp Pedals "
         "1.1)^size(14)V\"\n"
         "assign 1 list=1 1 offset -170\nassign 2 list=1 2 at 3072 shift -14 offset -200\n"},
        {"respelt as G flat while G is still open",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | A4:4 B4:4 F#4:2\n", "set 9=on; ",
         "music 1 1\n  C4:4 D4:4 E4:4 F4:4 |\n  A4:4,f2=0x4 B4:4,f2=0x4 Gb4:2,f2=0x4\n"
         "expression 1 \"^font(EngraverTextT)^size(12)OOOPOOoO\"\nassign 1 list=1 1 offset -170\n"},
        {"two changes on one chord, 50 apart",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4+F4:4 D4:4 E4:4 G4:4 | A4:4 B4:4 C#4+F#4:2\n", "",
         "music 1 1\n  C4+F4:4 D4:4 E4:4 G4:4 |\n  A4:4,f2=0x4 B4:4,f2=0x4 C#4+F#4:2,f2=0x5\n"
         "expression 1 \"^font(EngraverTextT)^size(12)OOOPOOOO\"\nexpression 2 "
         "\"^font(EngraverTextT)^size(14)Cs\"\n"
         "expression 3 \"^font(EngraverTextT)^size(14)Fs\"\n"
         "assign 1 list=1 1 offset -170\nassign 2 list=1 2 at 2048 shift -14 offset -200\nassign 2 list=1 3 "
         "at 2048 shift -14 offset -250\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        Make("harp" + std::to_string(++run), c.score);
        const std::string original = ReadFile(doc);
        Outcome r = Pedal(c.script);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Harp Pedaling"), std::string::npos) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n") + Lines(out, {"expression", "assign"}), c.result) << c.name;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

TEST_F(HarpPedaling, DoubleAlterationsAndABadFromMeasureChangeNothing) {
    struct Case {
        const char *score, *script, *message;
    } const cases[] = {
        {"staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 Fx4:4 Dx4:4 F4:4 | G4:4\n", "",
         "No double sharps or flats please!"},
        {"staff 1\nmeasure 1\nmusic 1 1\n C4:1\n", "set 23=x; ", "\"from measure\" must be a measure number"},
        {"staff 1\nmeasure 1\nmusic 1 1\n C4:1\n", "set 23=9; ", "\"from measure\" must be a measure number"},
    };
    int run = 0;
    for (const Case& c : cases) {
        Make("harpbad" + std::to_string(++run), c.score);
        const std::string original = ReadFile(doc);
        Outcome r = Pedal(c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        const size_t at = r.err.find(c.message);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.message, at + 1), std::string::npos) << "one message a run\n" << r.err;
        EXPECT_EQ(ReadFile(doc), original);
    }
    Make("harpcancel", "staff 1\nmeasure 1\nmusic 1 1\n C4:1\n");
    std::filesystem::remove(out);
    Muvora("run " + doc.string() + " \"Parts/Harp Pedaling...\" --select all --dialog \"press Cancel\" -o " +
           out.string());
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The diagram's text font is not among the document's fonts: the run enters it in the font table
// (an 'otFN' record), the saved document keeps it for the next run, and a run that fails after
// entering it leaves no font behind.
TEST_F(HarpPedaling, EntersTheDiagramsFontInTheDocument) {
    Make("harpfont", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | G4:4 A4:4 B4:4 F#4:4\n");
    const std::string run = "run " + doc.string() + " \"Parts/Harp Pedaling...\" --select all --set 2=0 ";
    Outcome r = Muvora(run + "-o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"expression"}), "expression 1 \"^font(EngraverTextT)^size(12)OOOPOOOO\"\n");
    const std::string name =
        "otFN {cmper=7 inci=0} 26 bytes=45006e0067007200610076006500720054006500780074005400";
    EXPECT_EQ(Muvora("dump " + out.string() + " --tag otFN").out, name + "\n");
    // Run again on the saved document, from measure 2: the font it reads back is the one it finds.
    const std::filesystem::path again = dir / "again.json";
    r = Muvora("run " + out.string() + " \"Parts/Harp Pedaling...\" --select all --set 2=0 --set 6=2 -o " +
               again.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Muvora("dump " + again.string() + " --tag otFN").out, name + "\n");
    EXPECT_NE(Lines(again, {"expression 2"}).find("^font(EngraverTextT)"), std::string::npos)
        << Lines(again, {"expression"});
    // The definition's store is refused after the font went in: the run is rolled back whole.
    r = Muvora(run + "--refuse write:3 --audit -o " + out.string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kit call refused: FX_CreateEData"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("store: "), std::string::npos) << r.err;
}

// A harp has no pedal for a double sharp: with respelling on, a B natural in C sharp major (whose
// respelling would be A double sharp) keeps its spelling and the B pedal changes.
TEST_F(HarpPedaling, NoteIsNotRespelledOntoADoubleSharp) {
    Make("harp", "staff 1\nmeasure 1 key C#\nmusic 1 1\n B#4:4 B4:4 C#4:4 D#4:4\n");
    std::filesystem::remove_all(dir / "prefs");
    Outcome r = Muvora("run " + doc.string() +
                       " \"Parts/Harp Pedaling...\" --select all --set 1=1 --set 4=0 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(out, "music 1 1\n"),
              "music 1 1\n  B#4:4,f2=0x4 B4:4,f2=0x5 C#4:4,f2=0x4 D#4:4,f2=0x4\n");
    EXPECT_EQ(Lines(out, {"expression"}), "expression 1 \"^font(EngraverTextT)^size(14)Bn\"\n");
}

} // namespace

namespace {

struct LaisserVibrer : CommandRun {};

TEST_F(LaisserVibrer, GivesEveryUntiedNoteItsTieCharacterAsOneStep) {
    Make("lv", "staff 1\nmeasure 1-3\nmusic 1 1\n G4:4 A4:4 C5~:2 | ~C5:2 C4+E4:2 | F4:1\n");
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " \"Music/Laisser Vibrer\" --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("undo edit: MV Laisser Vibrer"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(doc), original);
    // The tied-on C5 keeps its tie; the others take base + tie side + 2 x space, by duration.
    EXPECT_EQ(Section(out, "music 1 1\n"), "music 1 1\n  G4:4,f=0x400000 A4:4,f=0x400000 C5~:2 |\n"
                                           "  ~C5:2,f=0x400000 C4+E4:2,f=0x400000 |\n  F4:1,f=0x400000\n");
    const std::string heads = Muvora("dump " + out.string() + " --tag E\\\\x02cn").out;
    struct Case {
        const char *key, *character;
    } const cases[] = {
        {"{entry=1 inci=0}", "84ff"},                               // 65411 + stem up (line, quarter)
        {"{entry=2 inci=0}", "86ff"},                               // + space
        {"{entry=4 inci=0}", "90ff"},                               // 65422 + space, stem down
        {"{entry=5 inci=0}", "8fff"},                               // chord's lower half above
        {"{entry=5 inci=1}", "8eff"}, {"{entry=6 inci=0}", "9aff"}, // 65431 + space + side
    };
    for (const Case& c : cases) {
        const size_t at = heads.find(c.key);
        ASSERT_NE(at, std::string::npos) << c.key << "\n" << heads;
        EXPECT_EQ(heads.substr(heads.find("bytes=", at) + 6 + 12, 4), c.character) << c.key;
    }
    EXPECT_EQ(heads.find("{entry=3 "), std::string::npos) << heads;
    // A cancel at its first measure leaves the document as it was.
    std::filesystem::remove(out);
    Outcome cancelled = Muvora("run " + doc.string() +
                               " \"Music/Laisser Vibrer\" --select all --cancel-at 1 -o " + out.string());
    EXPECT_FALSE(std::filesystem::exists(out)) << cancelled.err;
    EXPECT_EQ(ReadFile(doc), original);
}

// Each note of a chord takes the form of its own line or space, as the same note alone does: in
// C4+D4+E4 the D4 in its space, the lines' C4 and E4 on them.
TEST_F(LaisserVibrer, EachNoteOfAChordTakesItsOwnLineOrSpace) {
    Make("lvchord", "staff 1\nmeasure 1\nmusic 1 1\n C4+D4+E4:4 D4:4 D4+F4+A4:4 E4:4\n");
    const Outcome r =
        Muvora("run " + doc.string() + " \"Music/Laisser Vibrer\" --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"notehead"}),
              "notehead 1 1 char=0xFF84 size=100\nnotehead 1 2 char=0xFF85 size=100\n"
              "notehead 1 3 char=0xFF83 size=100\nnotehead 2 1 char=0xFF86 size=100\n"
              "notehead 3 1 char=0xFF86 size=100\nnotehead 3 2 char=0xFF85 size=100\n"
              "notehead 3 3 char=0xFF85 size=100\nnotehead 4 1 char=0xFF84 size=100\n");
}

} // namespace

namespace {

// The ties are drawn for the Engraver font: any other font 0 gets message 19 once, and the run goes
// on all the same.
TEST_F(LaisserVibrer, WarnsOnceWhenFontZeroIsNotEngraver) {
    Make("lvfont", "staff 1\nmeasure 1-2\nmusic 1 1\n G4:4 A4:4 B4:2 | F4:1\n");
    const std::string command =
        "run " + doc.string() + " \"Music/Laisser Vibrer\" --select all -o " + out.string();
    const std::string warning = "#19: This plug-in may not work with fonts other than Engraver.";
    Outcome r = Muvora(command);
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t at = r.err.find(warning);
    EXPECT_NE(at, std::string::npos) << "Maestro is font 0\n" << r.err;
    EXPECT_EQ(r.err.find(warning, at + 1), std::string::npos) << r.err;
    const std::string music = Section(out, "music 1 1\n");
    EXPECT_NE(music.find("G4:4,f=0x400000"), std::string::npos) << music;

    const std::string engraver = WithFontZero(ReadFile(doc), "Engraver Font Set");
    std::ofstream(doc) << engraver;
    std::filesystem::remove(out);
    r = Muvora(command);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("#19"), std::string::npos) << r.err;
    EXPECT_EQ(Section(out, "music 1 1\n"), music);
}

// The chart of the pitches used: C4, E4 and C5 in plain heads and an x-head D4 (character 207) in
// measure 1, charted from measure 2 on, one measure for each notehead.
struct PitchesUsedChart : CommandRun {
    Outcome Chart(int measures, const std::string& settings) {
        Make("bellschart", "staff 1\nmeasure 1-" + std::to_string(measures) +
                               "\nmusic 1 1\n C4:4 D4:4 E4:4 C5:4 | G4:1\nnotehead 2 1 char=207\n");
        return Muvora("run " + doc.string() +
                      " \"Parts/Pitches Used, Handbells, Harmonica...\" --select 1:1" + " --set 5=2" +
                      settings + " --answer yes -o " + out.string());
    }
};

// The x-head's group needs measure 3: a chart without it would pass for the whole chart.
TEST_F(PitchesUsedChart, AGroupPastTheDocumentsEndFailsTheRun) {
    const Outcome r = Chart(2, "");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The chart needs measure 3 for its next notehead, but the document ends before it."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("did not run; the document is unchanged"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// From C4 on octaves share an entry: C4 and C5 are one chord, and E4 after it keeps the plain head
// of its measure's group, while measure 3's D4 gets the x-head.
TEST_F(PitchesUsedChart, EachMeasureTakesItsGroupsHeadAfterAnOctaveDoubledEntry) {
    const Outcome r = Chart(3, " --set 7=C4");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string music = Section(out, "music 1 1\n");
    EXPECT_EQ(music.substr(0, music.find("chart ")),
              "music 1 1\n  C4:4 D4:4 E4:4 C5:4 |\n"
              "  =C4{f=0x80000000}+C5{f=0x80000002}:4,id=6,f=0x80000080 =E4{f=0x80000000}:4,f=0x80000080 |\n"
              "  =D4{f=0x80000000}:4,f=0x80400080\n");
    EXPECT_EQ(Lines(out, {"notehead"}), "notehead 2 1 char=0x00CF\nnotehead 8 1 char=0x00CF\n");
}

// The chart written over a measure's music takes the ties into and out of that music off the notes
// around it: the E4 before no longer ties into a chart note, the G4 after is struck again.
TEST_F(PitchesUsedChart, AChartOverMusicLeavesNoTieIntoIt) {
    Make("bellschartties", "staff 1\nmeasure 1-3\nmusic 1 1\n C4:2 E4~:2 | ~E4:2 G4~:2 | ~G4:1\n");
    const Outcome r =
        Muvora("run " + doc.string() +
               " \"Parts/Pitches Used, Handbells, Harmonica...\" --select 1:1 --set 5=2 --answer yes "
               "-o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string music = Section(out, "music 1 1\n");
    EXPECT_EQ(music.substr(0, music.find("chart ")),
              "music 1 1\n  C4:2 E4:2 |\n  =C4{f=0x80000000}:4,id=6,f=0x80000080 "
              "=E4{f=0x80000000}:4,f=0x80000080 |\n"
              "  G4:1,id=5\n");
}

struct HarmonicaCommand : CommandRun {};

TEST_F(HarmonicaCommand, RewritesTheMusicForTheAccordionAsOneStep) {
    Make("harmonica", "staff 1\nmeasure 1-2\nmusic 1 1\n C4+E4+G4:2 D4:2 | C#4:2 Bb4:4 C#4:4\n");
    const std::string original = ReadFile(doc);
    const std::string command =
        "run " + doc.string() + " \"Parts/Pitches Used, Handbells, Harmonica...\" --select all";
    Outcome r = Muvora(command + " --dialog \"tab 'Harmonica'; set 30=on; press Go\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("undo edit: MV Pitches Used, Handbells, Harmonica"), std::string::npos) << r.err;
    EXPECT_EQ(Section(out, "music 1 1\n"),
              "music 1 1\n  A3{f=0x2}+C4{f=0x2}+E4{f=0x2}:2 D4{f=0x2}:2 |\n  C#4:2 G4{f=0x2}:4 C#4:4\n");
    // The untranslatable C sharps are reported once, with the first one's measure.
    const std::string message = "Could not translate a note in measure 2.";
    const size_t at = r.err.find(message);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(message, at + 1), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(doc), original);
    std::filesystem::remove(out);
    Muvora(command + " --dialog \"tab 'Harmonica'; set 30=on; press Cancel\" -o " + out.string());
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Chord names in the verse become bass button names, pushed in measure 1, pulled in measure 2 (under
// the shape of type 11): a syllable's caret commands stay, one inside it (a flat) goes with it, and a
// name the row lacks (Bb pushed) stays.
TEST_F(HarmonicaCommand, RenamesTheBassSyllablesOfTheVerse) {
    Make("harmonica", "staff 1\nmeasure 1-2\nshape 1 11 1/2/0 1/2/4096\nmusic 1 1\n"
                      " C4+E4+G4:4,ly=v1 G4:4,ly=v1 F4:4,ly=v1 Bb4:4,ly=v1 |"
                      " C4:4,ly=v1 Bb4:4,ly=v1 F4:4,ly=v1 D4:4,ly=v1\n"
                      "lyrics verse 1 \"G C-^size(9)F Bb C B^flat() F c\"\n");
    Outcome r =
        Muvora("run " + doc.string() +
               " \"Parts/Pitches Used, Handbells, Harmonica...\" --select all --dialog \"tab 'Harmonica'; "
               "set 30=on; press Go\" -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"lyrics"}), "lyrics verse 1 \"A B-^size(9)C Bb A C B a\"\n");
}

// The Griffschrift is written in C: the measures of the selection lose their key signature, and the
// written positions are the same as in a document in C.
TEST_F(HarmonicaCommand, TheConvertedMeasuresAreWrittenWithoutAKey) {
    Make("harmonicakey",
         "staff 1\nmeasure 1-2 key G\nmeasure 3\nmusic 1 1\n C4+E4+G4:2 D4:2 | G4:1 | G4:1\n");
    Outcome r =
        Muvora("run " + doc.string() + " \"Parts/Pitches Used, Handbells, Harmonica...\" --select 1:1-2" +
               " --dialog \"tab 'Harmonica'; set 30=on; press Go\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"measure "}), "measure 1-2 time 4/4 key C\nmeasure 3 time 4/4 key G\n");
    EXPECT_EQ(Section(out, "music 1 1\n").substr(0, 58),
              "music 1 1\n  A3{f=0x2}+C4{f=0x2}+E4{f=0x2}:2 D4{f=0x2}:2 |\n");
}

} // namespace
