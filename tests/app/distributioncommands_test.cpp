// Smart Distribution and Smart Explosion end to end: a multi-part staff's players spread over
// staves through the host's copy and paste, within one run; the host commands each run logs; the
// refusals and a cancel that leave the document as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "runfixture.h"

namespace {

constexpr const char* kSpecs = "expression 1 \"1.\"\nexpression 2 \"2.\"\n";
// '1.' above and '2.' below the chords of the first staff; the second staff is empty.
const std::string kTwoParts = std::string("staff 1\nstaff 2\nmeasure 1-2\n") + kSpecs +
                              "assign 1 1 1 at 0 offset 40\nassign 1 1 2 at 0 offset 10\n"
                              "music 1 1\n E4+G4:2 F4+A4:2 | E4+C5:1\n";
constexpr const char* kCopyPaste = "TOSe TOMs TOSe copy MECl TOMs TOSe past";

struct Distribution : CommandRun {
    // The host commands the run logged, in order.
    static std::string Commands(const std::string& err) {
        std::istringstream lines(err);
        std::string got;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("host command: ", 0) == 0) got += (got.empty() ? "" : " ") + line.substr(14);
        return got;
    }
    std::string Music(const std::filesystem::path& p) { return Section(p, "music "); }
    // The undo edits the run committed, in order.
    static std::string Committed(const std::string& err) {
        std::istringstream lines(err);
        std::string got;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("undo edit: ", 0) == 0) got += line.substr(11) + "\n";
        return got;
    }
};

TEST_F(Distribution, PartsGoToTheirStavesWithinOneRun) {
    struct Case {
        const char* name;
        std::string score, command, select, script;
        std::string staves, music, commands;
    } const cases[] = {
        {"the second part is copied into the empty staff, the first staff keeps the first", kTwoParts, "127",
         "1-2:1-2", "", "staff 1 clef treble\nstaff 2 clef treble\n",
         "music 1 1\n  G4{id=2}:2,f2=0x4 A4{id=2}:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n"
         "music 2 1\n  E4:2,f2=0x4 F4:2,f2=0x4 |\n  E4:1,f2=0x4\n",
         kCopyPaste},
        {"with the originals kept both parts go to two new staves: one copy, two pastes", kTwoParts, "127",
         "1-2:1-2", "set 'Leave orig. staves alone?'=on; ",
         "staff 1 clef treble\nstaff 2 clef treble\nstaff 3 clef treble\nstaff 4 clef treble\n",
         "music 1 1\n  E4+G4:2 F4+A4:2 |\n  E4+C5:1\n"
         "music 3 1\n  G4{id=2}:2,id=7,f2=0x4 A4{id=2}:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n"
         "music 4 1\n  E4:2,id=4,f2=0x4 F4:2,id=5,f2=0x4 |\n  E4:1,id=6,f2=0x4\n",
         "TOSe TOMs TOSe copy MECl TOMs TOSe past MECl TOMs TOSe past"},
        {"the synonyms of the More sub-dialog name the parts: 'Y.' above is the second player",
         std::string("staff 1\nstaff 2\nmeasure 1-2\nexpression 1 \"Y.\"\nexpression 2 \"X.\"\n") +
             "assign 1 1 1 at 0 offset 40\nassign 1 1 2 at 0 offset 10\nmusic 1 1\n E4+G4:2 F4+A4:2 | "
             "E4+C5:1\n",
         "127", "1-2:1-2", "click 4; set 'Synonyms for 12(34)...'=XY; press OK; ",
         "staff 1 clef treble\nstaff 2 clef treble\n",
         "music 1 1\n  E4:2,f2=0x4 F4:2,f2=0x4 |\n  E4:1,f2=0x4\n"
         "music 2 1\n  G4{id=2}:2,f2=0x4 A4{id=2}:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n",
         kCopyPaste},
        {"both players in unison, then the first alone from the middle of the measure",
         "staff 1\nstaff 2\nmeasure 1-2\nexpression 1 \"a2\"\nexpression 2 \"1.\"\nassign 1 1 1 at 0\n"
         "assign 1 1 2 at 2048\nmusic 1 1\n E4+G4:2 G4:2 | C5+E5:1\n",
         "127", "1-2:1-2", "", "staff 1 clef treble\nstaff 2 clef treble\n",
         "music 1 1\n  G4{id=2}:2,f2=0x4 G4:2,f2=0x4 |\n  E5{id=2}:1,f2=0x4\n"
         "music 2 1\n  saved E4:2,f2=0x4 r:2,f2=0x4 |\n  C5:1,f2=0x4\n",
         kCopyPaste},
        {"a part on its own staff needs no host command",
         std::string("staff 1\nstaff 2\nmeasure 1\n") + kSpecs +
             "assign 1 1 1 at 0\nassign 1 2 2 at 0\nmusic 1 1\n E4:1\nmusic 2 1\n C4:1\n",
         "127", "1-2:1", "", "staff 1 clef treble\nstaff 2 clef treble\n",
         "music 1 1\n  E4:1,f2=0x4\nmusic 2 1\n  C4:1,f2=0x4\n", ""},
        {"two chosen staves, each exploded into a staff added below it",
         "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\nmusic 2 1\n C4+E4:1\n", "135", "1-2:1",
         "rows 1,2; ", "staff 1 clef treble\nstaff 3 clef treble\nstaff 2 clef treble\nstaff 4 clef treble\n",
         "music 1 1\n  G4{id=2}:1,f2=0x4\nmusic 3 1\n  E4:1,id=3,f2=0x4\nmusic 2 1\n  "
         "E4{id=2}:1,id=2,f2=0x4\n"
         "music 4 1\n  C4:1,f2=0x4\n",
         std::string(kCopyPaste) + " TOMs TOSe copy MECl TOMs TOSe past"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("distribution" + std::to_string(++run), c.score);
        const std::string original = ReadFile(doc);
        Outcome r = Muvora("run " + doc.string() + " " + c.command + " --select " + c.select +
                           " --dialog \"" + c.script + "press Go\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Commands(r.err), c.commands);
        EXPECT_EQ(Lines(out, {"staff "}), c.staves);
        EXPECT_EQ(Music(out), c.music);
        // The part specifications are gone, the document itself was not written.
        EXPECT_EQ(Lines(out, {"assign "}), "");
        EXPECT_EQ(ReadFile(doc), original);

        // Cancelled while the regions are worked out: nothing changes.
        std::filesystem::remove(out);
        r = Muvora("run " + doc.string() + " " + c.command + " --select " + c.select + " --dialog \"" +
                   c.script + "press Go\" --cancel-at 1 -o " + out.string());
        EXPECT_NE(r.status, 0);
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(Commands(r.err), "");
    }
}

// A grace note goes to the part its note goes to, once, in whichever layer or chord it stands; the
// other part's measure keeps its full length.
TEST_F(Distribution, AGraceNoteGoesWithItsNote) {
    // The lower voice, with its grace note, in layer 2 of measure 2.
    const std::string layer2 = "staff 1\nmeasure 1-2\nmusic 1 1\n C5:4 D5:4 E5:4 F5:4 | C5:4 D5:4 E5:4 F5:4\n"
                               "music 1 2 layer 2\n C4:4 B3:8,grace D4:4 E4:4 F4:4\n";
    const std::string upper = "  C5:4,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4 |\n"
                              "  C5:4,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4\n";
    const std::string lower = "  C4:4,f2=0x4 B3:8,grace,f2=0x4 D4:4,f2=0x4 E4:4,f2=0x4 F4:4,f2=0x4\n";
    struct Case {
        const char* name;
        std::string score, args, music;
    } const cases[] = {
        {"explosion, grace note in layer 2", layer2, "135 --select 1:1-2 --dialog \"press Go\"",
         "music 1 1\n" + upper +
             "music 2 1\n  C5:4,id=14,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4 |\n"
             "  C4:4,id=22,f2=0x4 B3:8,grace,f2=0x4 D4:4,f2=0x4 E4:4,f2=0x4 F4:4,f2=0x4\n"},
        {"explosion, grace note in layer 1",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | C4:4 B3:8,grace D4:4 E4:4 F4:4\n"
         "music 1 1 layer 2\n C5:4 D5:4 E5:4 F5:4 | C5:4 D5:4 E5:4 F5:4\n",
         "135 --select 1:1-2 --dialog \"press Go\"",
         "music 1 1\n  C4:4,f2=0x4 D4:4,f2=0x4 E4:4,f2=0x4 F4:4,f2=0x4 |\n" + lower +
             "music 2 1\n  C5:4,id=22,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4 |\n"
             "  C5:4,id=31,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4\n"},
        // A grace chord as wide as its chord gives each part the note in its place.
        {"explosion, grace chord",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4+C5:4 D4+D5:4 E4+E5:4 F4+F5:4 | C4+C5:4 B3+B4:8,grace "
         "D4+D5:4 E4+E5:4 F4+F5:4\n",
         "135 --select 1:1-2 --dialog \"press Go\"",
         "music 1 1\n  C5{id=2}:4,f2=0x4 D5{id=2}:4,f2=0x4 E5{id=2}:4,f2=0x4 F5{id=2}:4,f2=0x4 |\n"
         "  C5{id=2}:4,f2=0x4 B4{id=2}:8,grace,f2=0x4 D5{id=2}:4,f2=0x4 E5{id=2}:4,f2=0x4 F5{id=2}:4,f2=0x4\n"
         "music 2 1\n  C4:4,f2=0x4 D4:4,f2=0x4 E4:4,f2=0x4 F4:4,f2=0x4 |\n" +
             lower},
        // Measure 1 holds three lines (a chord over layer 2's rest), so the staff has three parts: where
        // it has two lines the middle part doubles the lower one, and the grace note goes with its note
        // to both.
        {"three parts, the lower line doubled",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C5:4 D5+F5:4 E5:4 F5:4 | C5:4 D5:4 E5:4 F5:4\n"
         "music 1 1 layer 2\n r:1 | C4:4 B3:8,grace D4:4 E4:4 F4:4\n",
         "135 --select 1:1-2 --dialog \"press Go\" --answer yes",
         "music 1 1\n  C5:4,f2=0x4 F5{id=2}:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4 |\n" +
             upper.substr(upper.find('\n') + 1) +
             "music 2 1\n  C5:4,id=29,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4 |\n"
             "  C4:4,id=38,f2=0x4 B3:8,grace,f2=0x4 D4:4,f2=0x4 E4:4,f2=0x4 F4:4,f2=0x4\n"
             "music 3 2\n  C4:4,id=24,f2=0x4 B3:8,grace,id=25,f2=0x4 D4:4,id=26,f2=0x4 E4:4,id=27,f2=0x4 "
             "F4:4,id=28,f2=0x4\n"},
        {"the upper line extracted", layer2, "126 --select all", "music 1 1\n" + upper},
        {"the lower line extracted", layer2, "126 --select all --set 1=1 --set 2=1",
         "music 1 1\n  C5:4,f2=0x4 D5:4,f2=0x4 E5:4,f2=0x4 F5:4,f2=0x4 |\n"
         "  C4:4,id=9,f2=0x4 B3:8,grace,f2=0x4 D4:4,f2=0x4 E4:4,f2=0x4 F4:4,f2=0x4\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("distributiongrace" + std::to_string(++run), c.score);
        const Outcome r = Muvora("run " + doc.string() + " " + c.args + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Music(out), c.music);
    }
}

// A staff the explosion adds below the exploded one takes that place in every system's list too:
// after the staff it follows there, the staves under it moved down, also in a system that shows
// only some of the staves.
TEST_F(Distribution, TheNewStaffTakesItsPlaceInTheSystems) {
    Make("explodesystems",
         "staff 1 name \"Flutes\"\nstaff 2 name \"Oboe\"\nstaff 4 name \"Horn\"\nmeasure 1-2\n"
         "music 1 1\n C5+E5:1 | D5+F5:1\n"
         "system 1 measures 1-1 margins 0 0 staves 1 2 4@-600 locked\n"
         "system 2 measures 2-2 margins 0 0 staves 1 4@-300 locked\n");
    const Outcome r =
        Muvora("run " + doc.string() + " 135 --select 1:1-2 --dialog \"press Go\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"staff ", "system "}),
              "staff 1 name \"Flutes\" clef treble\nstaff 3 name \"Flutes\" clef treble\n"
              "staff 2 name \"Oboe\" clef treble\nstaff 4 name \"Horn\" clef treble\n"
              "system 1 measures 1-1 margins 0 0 staves 1 3 2 4@-888 locked\n"
              "system 2 measures 2-2 margins 0 0 staves 1 3@-294 4@-588 locked\n");
}

// The name of a one-staff group is a part specification of its staff in the first measure of each
// staff system, placed among the expressions by the name's vertical position (the full name's in
// measure 1, the abbreviated name's elsewhere); other groups' names are not.
// When the job is done its dialog lists the staves it added, in the score's order.
TEST_F(Distribution, TheDialogListsTheNewStavesWhenTheJobEnds) {
    Make("listrefresh", "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\nmusic 2 1\n C4+E4:1\n");
    Outcome r = Muvora("run " + doc.string() +
                       " 135 --select 1-2:1 --dialog \"rows 1,2; press Go; show; close\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t at = r.out.find("  174 list ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, r.out.find("  200 ", at) - at),
              "  174 list 4 row(s)\n      [ ] 1 \"[Staff 1]\"\n      [ ] 2 \"[Staff 3]\"\n"
              "      [ ] 3 \"[Staff 2]\"\n      [ ] 4 \"[Staff 4]\"\n");
}

TEST_F(Distribution, AOneStaffGroupsNameSpecifiesTheParts) {
    const std::string upperFirst = "music 1 1\n  G4{id=2}:2,f2=0x4 A4{id=2}:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n"
                                   "music 2 1\n  E4:2,f2=0x4 F4:2,f2=0x4 |\n  E4:1,f2=0x4\n";
    const std::string lowerFirst =
        "music 1 1\n  E4:2,f2=0x4 F4:2,f2=0x4 |\n  E4:1,f2=0x4\n"
        "music 2 1\n  G4{id=2}:2,f2=0x4 A4{id=2}:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n";
    struct Case {
        const char* name;
        std::string lines, music;
    } const cases[] = {
        {"'2.1.' names the upper notes the second part", "group 1 staves 1 name \"2.1.\"\n", lowerFirst},
        {"the abbreviated name when there is no full name", "group 1 staves 1 abbr \"2.1.\"\n", lowerFirst},
        {"a group of two staves is no part specification", "group 1 staves 1-2 name \"2.1.\"\n", upperFirst},
        {"the name above the expression '1.' is the upper part",
         std::string(kSpecs) + "assign 1 1 1 at 0 offset 10\ngroup 1 staves 1 name \"2.\" namey 100\n",
         lowerFirst},
        {"the name below it the lower part",
         std::string(kSpecs) + "assign 1 1 1 at 0 offset 40\ngroup 1 staves 1 name \"2.\"\n", upperFirst},
        {"in a later system the abbreviated name's position counts",
         std::string(kSpecs) + "assign 1 1 1 at 0 offset 40\nassign 2 1 1 at 0 offset 10\ngroup 1 staves 1 "
                               "name \"2.\" abbry 100\n"
                               "system 1 measures 1-1 locked\nsystem 2 measures 2-2 locked\n",
         "music 1 1\n  G4{id=2}:2,f2=0x4 A4{id=2}:2,f2=0x4 |\n  E4:1,f2=0x4\n"
         "music 2 1\n  E4:2,f2=0x4 F4:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("distribution-group" + std::to_string(++run),
             "staff 1\nstaff 2\nmeasure 1-2\n" + c.lines + "music 1 1\n E4+G4:2 F4+A4:2 | E4+C5:1\n");
        const std::string original = ReadFile(doc);
        const Outcome r =
            Muvora("run " + doc.string() + " 127 --select 1-2:1-2 --dialog \"press Go\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Music(out), c.music);
        // The group stays as it was, with its name; the expressions that specified parts are gone.
        EXPECT_EQ(Lines(out, {"group ", "staff "}), Lines(doc, {"group ", "staff "}));
        EXPECT_EQ(Lines(out, {"assign "}), "");
        EXPECT_EQ(ReadFile(doc), original);
    }
}

// A cancel before the job's first copy fails the run and nothing is written: it rolls back the run's
// undo edit, the staves it added with it.
TEST_F(Distribution, ACancelBeforeTheFirstCopyFailsTheRun) {
    const std::string explode = "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\nmusic 2 1\n C4+E4:1\n";
    struct Case {
        const char* name;
        std::string score, command, select, script;
        int cancelAt;
    } const cases[] = {
        {"while the part specifications are deleted", kTwoParts, "127", "1-2:1-2", "", 3},
        {"after the staves for the kept originals were added", kTwoParts, "127", "1-2:1-2",
         "set 'Leave orig. staves alone?'=on; ", 1},
        {"after a staff was added below the exploded one", explode, "135", "1-2:1", "rows 1,2; ", 2},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("distribution-cancel" + std::to_string(++run), c.score);
        const std::string original = ReadFile(doc);
        const Outcome r =
            Muvora("run " + doc.string() + " " + c.command + " --select " + c.select + " --dialog \"" +
                   c.script + "press Go\" --cancel-at " + std::to_string(c.cancelAt) + " -o " + out.string());
        EXPECT_NE(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("was cancelled at progress call " + std::to_string(c.cancelAt)),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(ReadFile(doc), original);
        EXPECT_EQ(Committed(r.err), "");
    }
}

// A cancel in a part's reduction gives back that staff as pasted, and one in the final alignment
// stops it; the job goes on and completes.
TEST_F(Distribution, ACancelInAReductionOrTheFinalAlignmentStopsOnlyThatLoop) {
    const char* reduced1 = "music 1 1\n  G4{id=2}:2,f2=0x4 A4{id=2}:2,f2=0x4 |\n  C5{id=2}:1,f2=0x4\n";
    const char* reduced2 = "music 2 1\n  E4:2,f2=0x4 F4:2,f2=0x4 |\n  E4:1,f2=0x4\n";
    const char* both1 = "music 1 1\n  E4+G4:2 F4+A4:2 |\n  E4+C5:1\n";
    const char* both2 = "music 2 1\n  E4+G4:2 F4+A4:2 |\n  E4+C5:1\n";
    const struct {
        const char* name;
        int cancelAt;
        std::string music;
    } cases[] = {
        {"while the pasted staff is reduced", 5, std::string(reduced1) + both2},
        {"while the first staff is reduced, a step later", 7, std::string(both1) + reduced2},
        {"while the dynamics are aligned at the end", 9, std::string(reduced1) + reduced2},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make("distribution-stop" + std::to_string(++run), kTwoParts);
        const Outcome r =
            Muvora("run " + doc.string() + " 127 --select 1-2:1-2 --dialog \"press Go\" --cancel-at " +
                   std::to_string(c.cancelAt) + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Music(out), c.music);
    }
}

TEST_F(Distribution, BadRequestsChangeNothing) {
    Make("distribution-refusals", kTwoParts);
    const std::string original = ReadFile(doc);
    struct Case {
        std::string args;
        int status;
        const char* message;
    } const cases[] = {
        {"127 --select 1-2:1-2 --set 13=20", 2, "13=20"},
        {"135 --select 1-2:1-2 --set 7=0", 2, "7=0"},
        {"127 --select 1-2:1-2 --dialog \"set 'Ignore layers (i.e. for cue notes):'=x; press Go\"", 1,
         "\"x\" names no layers to ignore"},
        // Synonyms must be letters, each naming one part.
        {"127 --select 1-2:1-2 --dialog \"click 4; set 'Synonyms for 12(34)...'=S1; press OK; press Go\"", 1,
         "\"S1\" are no synonyms"},
        {"127 --select 1-2:1-2 --dialog \"click 4; set 'Synonyms for 12(34)...'=SsA; press OK; press Go\"", 1,
         "\"SsA\" are no synonyms"},
        // Exploding the first staff alone needs a new staff, which a part view cannot add.
        {"135 --part 1 --select 1:1-2 --dialog \"press Go\"", 1, "Cannot add staves when editing a part"},
    };
    for (const Case& c : cases) {
        // The dialogs keep what a refused run set; each case starts from the defaults.
        std::filesystem::remove_all(dir / "prefs");
        const Outcome r = Muvora("run " + doc.string() + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(ReadFile(doc), original) << c.args;
    }
    std::filesystem::remove_all(dir / "prefs");
    // Refusals found while the regions are worked out: the message, and the run fails.
    std::string crowded = "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n";
    for (int i = 0; i < 200; i++)
        crowded += " C4:e16";
    struct Refusal {
        const char* name;
        std::string score, message;
    } const refusals[] = {
        {"the specifications on the lower staff of a group: upward explosion",
         std::string("staff 1\nstaff 2\nmeasure 1\n") + kSpecs +
             "assign 1 2 1 at 0 offset 40\nassign 1 2 2 at 0 offset 10\nmusic 2 1\n E4+G4:1\n",
         "Exploding parts in upward direction (before document measure #1) is not supported."},
        {"a measure of more positions than a note table holds", crowded,
         "Error processing measure 1. Please distribute manually."},
    };
    int run = 0;
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.name);
        Make("distribution-refused" + std::to_string(++run), c.score);
        const std::string before = ReadFile(doc);
        const Outcome r = Muvora("run " + doc.string() + " 127 --select 1-2:1 --dialog \"press Go\"");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("did not run"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(doc), before);
    }
}

} // namespace
