// The parts commands end to end: Add Cue Notes through its dialog on a small score, the cue layer
// before and after, its refusals, and a cancel that leaves the document as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tools/parts/smfbytes.h"
#include "runfixture.h"

namespace {

constexpr const char* kScore = "staff 1 name \"Clarinet in Bb\" abbr \"Cl. Bb\"\nstaff 2 name \"Violin\"\n"
                               "measure 1-2\nmusic 1 1\n C4:4 D4:4 [3:2/8 E4:8 F4:8 G4:8] A4:4 | B4:1\n";
constexpr const char* kCues = "\"Parts/Add Cue Notes...\"";
constexpr const char* kToViolin = " --dialog \"rows 2; press Go\"";

struct CueNotes : CommandRun {
    void SetUp() override { Make("cuenotes", kScore); }
    std::string Cue(const std::filesystem::path& p) { return Section(p, "music 2 1 layer 4\n"); }
};

TEST_F(CueNotes, CopiesTheStretchAsOneStepWithHiddenPlaceholdersBeforeIt) {
    struct Case {
        const char* select;
        const char* cue;
        const char* label; // its assignment, at the first entry copied inside the stretch
    } cases[] = {
        {"1:1-2", "music 2 1 layer 4\n  C4:4 D4:4 [3:2/8 E4:8 F4:8 G4:8] A4:4 |\n  B4:1\n",
         "assign 1 list=2 1 shift -15 offset 40 flags 0x4"},
        // From the tuplet's second note: the notes before are placeholders, the tuplet's first stays
        // a visible rest since its tuplet reaches into the stretch.
        {"1:1@2389-2",
         "music 2 1 layer 4\n  r@C4:4,f=0x8000 r@D4:4,f=0x8000 [3:2/8 r@E4:8 F4:8 G4:8] A4:4 |\n  B4:1\n",
         "assign 1 list=2 1 at 2389 shift -15 offset 40 flags 0x4"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() + " " + kCues + " --select " + c.select + kToViolin +
                           " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Cue(out), c.cue) << c.select;
        EXPECT_NE(r.err.find("undo edit: MV Add Cue Notes"), std::string::npos) << r.err;
        // The label names the source by its abbreviated name without the key.
        const std::string dump = Muvora("dump " + out.string() + " --score").out;
        EXPECT_NE(dump.find("Cl. \" word2 30\n" + std::string(c.label) + "\n"), std::string::npos) << dump;
        // The layer 1 rests keep the destination measures from being empty.
        EXPECT_NE(dump.find("music 2 1\n"), std::string::npos) << dump;
    }
}

// The hidden placeholders before the stretch keep their source entries' lyrics, as the visible copies do.
TEST_F(CueNotes, PlaceholdersBeforeTheStretchKeepTheirLyrics) {
    Make("cuelyrics",
         "staff 1 name \"Flute\"\nstaff 2 name \"Violin\"\nmeasure 1\n"
         "lyrics verse 1 \"la di da so\"\nmusic 1 1\n C4:4,ly=v1 D4:4,ly=v1 E4:4,ly=v1 F4:4,ly=v1\n");
    const Outcome r = Muvora("run " + doc.string() + " " + kCues + " --select 1:1@2048-1" + kToViolin +
                             " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Cue(out), "music 2 1 layer 4\n  r@C4:4,ly=v1.1,f=0x8000 r@D4:4,ly=v1.2,f=0x8000 E4:4,ly=v1.3 "
                        "F4:4,ly=v1.4\n");
}

// A shape with an end on a source entry outside the selection stays with the source: its copy
// would end on a hidden rest. A shape with both ends inside is copied onto the copies.
TEST_F(CueNotes, ShapesWithAnEndOutsideTheSelectionAreNotCopied) {
    Make("cueshapes", "staff 1 name \"Flute\"\nstaff 2 name \"Violin\"\nmeasure 1-2\nmusic 1 1\n"
                      " C5:4,id=1,f2=0x20 [3:2/8 D5:8,id=2 E5:8,id=3 F5:8,id=4] G5:4,id=5,f2=0x20"
                      " A5:4,id=6,f2=0x20 | B5:1,id=7,f2=0x20\n"
                      "shape 1 25 1/1/5 1/2/7 notes\nshape 2 25 1/1/1 1/1/5 notes\n"
                      "shape 3 25 1/1/5 1/1/6 notes\n");
    const std::string source = Lines(doc, {"shape "});
    const Outcome r = Muvora("run " + doc.string() + " " + kCues + " --select \"1:1@1365-2@0\"" + kToViolin +
                             " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"shape "}), source + "shape 4 25 2/1/14 2/1/15 notes\n");
}

// A copy that receives a shape carries the smart-shape mark of its second flag word, as its source
// does: a cue taken from the cue finds the shape on it and copies it along; copies without a shape
// stay unmarked.
TEST_F(CueNotes, CopiesThatReceiveAShapeCarryItsMark) {
    std::filesystem::remove_all(dir);
    Make("cuemarks", "staff 1 name \"Flute\"\nstaff 2 name \"Violin\"\nstaff 3 name \"Viola\"\nmeasure 1\n"
                     "music 1 1\n C5:4,id=1 D5:4,id=2 E5:4 F5:4\nmusic 2 1\n r:1\nmusic 3 1\n r:1\n");
    // Create Slurs: one slur over each pair of the Flute's notes.
    Outcome r = Muvora("run " + doc.string() + " 146 --select 1:1");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Muvora("run " + doc.string() + " " + kCues + " --select 1:1" + kToViolin);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(doc, {"  C5"}), "  C5:4,f2=0x20 D5:4,f2=0x20 E5:4,f2=0x20 F5:4,f2=0x20\n"
                                    "  C5:4,id=7,f2=0x20 D5:4,f2=0x20 E5:4,f2=0x20 F5:4,f2=0x20\n");
    r = Muvora("run " + doc.string() + " " + kCues +
               " --select 2:1 --dialog \"rows 3; set 'From layer:'=4; press Go\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Section(out, "music 3 1 layer 4\n"),
              "music 3 1 layer 4\n  C5:4,f2=0x20 D5:4,f2=0x20 E5:4,f2=0x20 F5:4,f2=0x20\n");
    EXPECT_NE(Lines(out, {"slur "}).find("\nslur 5 15 3/1/11 3/1/12 notes "), std::string::npos)
        << Lines(out, {"slur "});
    EXPECT_NE(Lines(out, {"slur "}).find("\nslur 6 15 3/1/13 3/1/14 notes "), std::string::npos)
        << Lines(out, {"slur "});

    // A shape reaches only the copies it joins: the others stay unmarked.
    std::filesystem::remove_all(dir);
    Make("cuemark",
         "staff 1 name \"Flute\"\nstaff 2 name \"Violin\"\nmeasure 1\n"
         "music 1 1\n C5:4,id=1,f2=0x20 D5:4 E5:4 F5:4,id=4,f2=0x20\nshape 1 25 1/1/1 1/1/4 notes\n");
    r = Muvora("run " + doc.string() + " " + kCues + " --select 1:1" + kToViolin);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Cue(doc), "music 2 1 layer 4\n  C5:4,f2=0x20 D5:4 E5:4 F5:4,f2=0x20\n");
}

// With "Remove instrument key" on, the staff's own names lose their key; a typed cue name is the label
// as typed.
TEST_F(CueNotes, OnlyTheStaffsNameLosesItsInstrumentKey) {
    const struct {
        const char* set;
        const char* label;
    } cases[] = {
        {"set 'Cue name:'='Oboe in A'; ", "Oboe in A"},
        {"set 'Use abbrev. staff names'=off; ", "Clarinet"},
        {"set 'Use abbrev. staff names'=off; set 'Remove instrument key:'=off; ", "Clarinet in Bb"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(out);
        const Outcome r = Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2 --dialog \"rows 2; " +
                                 c.set + "press Go\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.set << "\n" << r.err;
        EXPECT_EQ(Lines(out, {"expression"}),
                  "expression 1 \"^font(Times,1)^size(16)^nfx(64)" + std::string(c.label) + "\" word2 30\n")
            << c.set;
    }
}

TEST_F(CueNotes, ASecondRunAndAWrongSelectionChangeNothingAndACancelKeepsTheDocument) {
    ASSERT_EQ(Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2" + kToViolin).status, 0);
    const std::string once = ReadFile(doc);
    Outcome again = Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2" + kToViolin);
    EXPECT_NE(again.err.find("Cue notes can only be entered in an empty layer."), std::string::npos)
        << again.err;
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_NE(again.err.find("did not run; the document is unchanged"), std::string::npos) << again.err;
    EXPECT_EQ(ReadFile(doc), once);
    // The label's definition is found again by a run into another layer.
    Outcome layer3 = Muvora("run " + doc.string() + " " + kCues +
                            " --select 1:1-2 --dialog \"rows 2; set 'into:'=3; press Go\"");
    ASSERT_EQ(layer3.status, 0) << layer3.err;
    const std::string dump = Muvora("dump " + doc.string() + " --score").out;
    EXPECT_EQ(dump.find("expression 2 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("assign 1 list=2 1 shift -15 offset 40 flags 0x3"), std::string::npos) << dump;

    Make("cuenotes2", kScore);
    const std::string original = ReadFile(doc);
    Outcome two = Muvora("run " + doc.string() + " " + kCues + " --select 1-2:1" + kToViolin);
    EXPECT_NE(two.err.find("Please select one staff as source for the the cue notes"), std::string::npos)
        << two.err;
    EXPECT_EQ(two.status, 1) << two.err;
    EXPECT_EQ(ReadFile(doc), original);
    Outcome cancel = Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2 --cancel-at 1" +
                            kToViolin + " -o " + out.string());
    EXPECT_EQ(Muvora("dump " + out.string() + " --score").out,
              Muvora("dump " + doc.string() + " --score").out)
        << cancel.err;
}

} // namespace

namespace {

// A cue list of every kind of line: the header, a measure line with tempo, SMPTE and elapsed times,
// a meter of 7 eighths, hits in measures 1 (not imported), 2 and 9 (beyond the end).
constexpr const char* kCueList = "Cue: 1m1,Project: Film,2026-12-19\r\n"
                                 "-,1,-,4|4,,96.50,01:00:00:00,0012.345,,5-FLTR\r\n\r\n"
                                 "-,2,-,7|8,,,,,,STR\r\n"
                                 "HIT,2,1,00:00:05:00,,Door,Slam\r\n"
                                 "HIT,1,1,00:00:01:00,,Early,x\r\n"
                                 "HIT,9,1,00:00:09:00,,Late,x\r\n";

struct CueListImport : CommandRun {
    void SetUp() override { Make("cueimport", "staff 1\nstaff 2\nmeasure 1-4\n"); }
    Outcome Import(const std::string& list, const std::string& more = "") {
        return Muvora("run " + doc.string() + " \"Miscellaneous/Import...\" --select 2:1 --set 1=" + list +
                      more + " -o " + out.string());
    }
};

TEST_F(CueListImport, WritesTheListsTextsMetersAndStreamersIntoTheLastStaffAsOneStep) {
    std::ofstream(dir / "cue.txt", std::ios::binary) << kCueList;
    Outcome r = Import((dir / "cue.txt").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("undo edit: MV Import"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nread " + (dir / "cue.txt").string() + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 lines or hits of the cue list lie outside the document"), std::string::npos)
        << r.err;
    EXPECT_EQ(
        Lines(out, {"measure", "expression", "assign"}),
        "measure 1 time 4/4 key C flags 0x2000 flags2 0x4000\n"
        "measure 2 time 7/8 key C flags 0x2000 flags2 0x4000\n"
        "measure 3-4 time 4/4 key C\n"
        "expression 1 \"^font(Courier)^size(12)^nfx(1)File: Film 1m1  \" flags 0x800 enclosure "
        "0000000004000200a0000110\n"
        "expression 2 \"^font(Courier)^size(12)^nfx(1)Date: 2026-12-19\" flags 0x800 enclosure "
        "0000000004000200a0000110\n"
        "expression 3 \"^font(Courier)^size(12)^nfx(1)MM 96\" flags 0x1001 word2 96 word3 1024\n"
        "expression 4 \"^font(Courier)^size(12)^nfx(1)Start: 01:00:00:00\" flags 0x800 enclosure "
        "0000000004000200a0000110\n"
        "expression 5 \"^font(Courier)^size(14)^nfx(1)12\"\n"
        "expression 6 \"^font(Courier)^size(12) 00:05:00 MM 96\" flags 0x800 enclosure "
        "0e00000000000200a0000110\n"
        "expression 7 \"^font(Courier)^size(12) Slam/STR      \" flags 0x800 enclosure "
        "0e00000000000200a0000110\n"
        "expression 8 \"^font(Courier)^size(16) Door \" flags 0x800 enclosure 00000000f2ff0200a0000110\n"
        "assign 1 list=2 1 offset 122\nassign 1 list=2 2 offset 66\nassign 1 list=2 3 offset 169\nassign 1 "
        "list=2 4 offset "
        "10\n"
        "assign 1 list=2 5 offset -120\nassign 2 list=2 6 offset 160\nassign 2 list=2 7 offset 104\nassign 2 "
        "list=2 8 offset "
        "27\n");
    // Two streamer lines on staff 2 from measure 1 at 3072 into the hit at measure 2's start, in the
    // two line styles.
    const std::string shapes = Muvora("dump " + out.string() + " --tag O\\\\x08Sx").out;
    for (const char* key : {"{cmper=1 inci=0} 92 bytes=", "{cmper=2 inci=0} 92 bytes="}) {
        const size_t at = shapes.find(key);
        ASSERT_NE(at, std::string::npos) << shapes;
        const std::string bytes = shapes.substr(at + std::strlen(key), 184);
        EXPECT_EQ(bytes.substr(0, 28), "1d000186000002000100000c0000") << bytes; // type 29, start
        EXPECT_EQ(bytes.substr(72, 16), "0200020000000000") << bytes;            // end: staff 2, measure 2, 0
    }
}

// A list saved as UTF-8, with its byte-order mark or without, is written in the document's texts:
// "Café" is one letter longer than "Film", not two, in the padded header. A line outside the
// document sets the streamer note the next hit shows as any line does; one of measure 0 clears it.
TEST_F(CueListImport, AUtf8ListIsWrittenAsTheDocumentsTexts) {
    const struct {
        const char* mark;
        const char* lines;
        std::string code, second; // the hit's time code and second text, with the streamer note
    } cases[] = {
        {"\xEF\xBB\xBF", "-,2,-,-,,,,,,STR\r\n-,0,-,-,,,,,,\r\n", "00:05:00", "Second  "},
        {"", "-,2,-,-,,,,,,STR\r\n-,0,-,-,,,,,,\r\n", "00:05:00", "Second  "},
        {"", "-,2,-,-,,,,,,W1\r\n-,99,-,-,,,,,,W9\r\n", "00:05:00 ", "Second/W9"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "cue.txt", std::ios::binary)
            << c.mark << "Cue: Caf\xC3\xA9,Project: Film,2026-12-19\r\n"
            << c.lines << "HIT,3,1,00:00:05:00,,Door,Second,,,\r\n";
        std::filesystem::remove(out);
        Outcome r = Import((dir / "cue.txt").string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(
            Lines(out, {"expression"}),
            std::string("expression 1 \"^font(Courier)^size(12)^nfx(1)File: Film Caf\xC3\xA9 \" flags 0x800 "
                        "enclosure 0000000004000200a0000110\n"
                        "expression 2 \"^font(Courier)^size(12)^nfx(1)Date: 2026-12-19\" flags 0x800 "
                        "enclosure 0000000004000200a0000110\n") +
                "expression 3 \"^font(Courier)^size(12) " + c.code +
                "\" flags 0x800 enclosure 0e00000000000200a0000110\n"
                "expression 4 \"^font(Courier)^size(12) " +
                c.second +
                "\" flags 0x800 enclosure 0e00000000000200a0000110\n"
                "expression 5 \"^font(Courier)^size(16) Door \" flags 0x800 enclosure "
                "00000000f2ff0200a0000110\n")
            << c.mark << c.lines;
    }
}

// A text the catalogue already holds is placed with the first definition of it, a text placed
// before with the one made for it; boxed texts get definitions of their own every time.
TEST_F(CueListImport, EachTextTakesTheFirstDefinitionOfItAndBoxedOnesTheirOwn) {
    Make("cueimport",
         "staff 1\nstaff 2\nmeasure 1-4\n"
         "expression 1 \"^font(Courier)^size(14)^nfx(1)0012.34\"\n"
         "expression 2 \"^font(Courier)^size(14)^nfx(1)0012.34\"\n"
         "expression 3 \"^font(Courier)^size(12)^nfx(1)MM 100\" flags 0x1001 word2 100 word3 1024\n");
    std::ofstream(dir / "cue.txt", std::ios::binary) << "Cue: 1m1,Project: Film,2026-12-19\r\n"
                                                        "-,1,-,4|4,,96,01:00:00:00,0012.345,,5-FLTR\r\n"
                                                        "-,2,-,-,,100,01:00:02:00,0013.500,,STR\r\n"
                                                        "HIT,2,1,00:00:05:00,,Door,Slam\r\n"
                                                        "-,3,-,-,,96,01:00:04:00,0012.345,,STR\r\n"
                                                        "HIT,3,3,00:00:07:00,,Door,Slam\r\n"
                                                        "-,4,-,-,,100,01:00:06:00,0013.500,,5-FLTR\r\n"
                                                        "HIT,4,2,00:00:09:00,,Door,Slam\r\n";
    Outcome r = Import((dir / "cue.txt").string(), " --set 2=0");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string listed = Lines(out, {"expression"});
    for (const char* made :
         {"expression 6 \"^font(Courier)^size(12)^nfx(1)MM 96\" flags 0x1001 word2 96 word3 1024\n",
          "expression 9 \"^font(Courier)^size(14)^nfx(1)0013.50\"\n",
          "expression 10 \"^font(Courier)^size(12)^nfx(1)STR\"\n",
          "expression 13 \"^font(Courier)^size(16) Door \" flags 0x800",
          "expression 17 \"^font(Courier)^size(16) Door \" flags 0x800",
          "expression 21 \"^font(Courier)^size(16) Door \" flags 0x800"})
        EXPECT_NE(listed.find(made), std::string::npos) << made << "\n" << listed;
    EXPECT_EQ(listed.find("expression 22 "), std::string::npos) << listed;
    EXPECT_EQ(Lines(out, {"assign"}),
              "assign 1 list=2 4 offset 122\nassign 1 list=2 5 offset 66\nassign 1 list=2 6 offset 169\n"
              "assign 1 list=2 7 offset -176\nassign 1 list=2 1 offset -120\n"
              "assign 2 list=2 3 offset 169\nassign 2 list=2 8 offset -176\nassign 2 list=2 9 offset -120\n"
              "assign 2 list=2 10 offset 248\nassign 2 list=2 11 offset 160\nassign 2 list=2 12 offset 104\n"
              "assign 2 list=2 13 offset 27\n"
              "assign 3 list=2 6 offset 169\nassign 3 list=2 14 offset -176\nassign 3 list=2 1 offset -120\n"
              "assign 3 list=2 10 offset 248\nassign 3 list=2 15 at 2048 offset 160\n"
              "assign 3 list=2 16 at 2048 offset 104\nassign 3 list=2 17 at 2048 offset 27\n"
              "assign 4 list=2 3 offset 169\nassign 4 list=2 18 offset -176\nassign 4 list=2 9 offset -120\n"
              "assign 4 list=2 19 at 1024 offset 160\nassign 4 list=2 20 at 1024 offset 104\n"
              "assign 4 list=2 21 at 1024 offset 27\n");
}

// A letter the 8-bit texts lack fails the run, naming its line, where it would be placed; in a
// field the run does not import it does no harm.
TEST_F(CueListImport, ALetterThe8BitTextsLackIsRefusedOnlyInATextToPlace) {
    const std::string original = ReadFile(doc);
    const struct {
        std::string list, more;
        int line; // 0: imported
        const char* character;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "Cue: Caf\xC3\xA9,Project: Film,2026-12-19\r\n\r\n"
         "HIT,3,1,00:00:05:00,,\xC5\x81\xC3\xB3"
         "d\xC5\xBA,Second\r\n",
         "", 3, "U+0141"},
        {"Cue: A,Project: B,2026\n-,2,-,-,,,,,\xE4\xB8\xAD\n", "", 0, ""},
        {"Cue: A,Project: B,2026\n-,2,-,-,,,,,\xE4\xB8\xAD\n", " --set 7=30", 2, "U+4E2D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list + c.more);
        std::ofstream(dir / "cue.txt", std::ios::binary) << c.list;
        std::filesystem::remove(out);
        Outcome r = Import((dir / "cue.txt").string(), c.more);
        if (c.line == 0) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(Lines(out, {"expression"}).find("Date: 2026"), std::string::npos);
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Line " + std::to_string(c.line) + " of the cue list holds the character " +
                             c.character +
                             ", which the document's 8-bit texts cannot hold. Nothing was imported."),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("did not run; the document is unchanged"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(ReadFile(doc) == original);
    }
}

// Any denominator gives its beat, 4|3 one of 1365 EDU; only one of 0, or a meter the record cannot
// hold, is malformed.
TEST_F(CueListImport, TheNoticeCountsMalformedMetersAndCutNames) {
    std::ofstream(dir / "cue.txt", std::ios::binary)
        << "Cue: 1m1,Project: Film,2026-12-19\n-,2,-,0|4\n-,2,-,4|0\n-,3,-,4|6000\n-,3,-,40000|4\n-,4,-,4|3\n"
        << "HIT,2,1,00:00:05:00,," << std::string(300, 'D') << ",Slam\n";
    Outcome r = Import((dir / "cue.txt").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("4 time signatures of the cue list are malformed (such as 4|0, 0|4 or 40000|4) and "
                         "were not imported. 1 texts of the cue list were longer than 200 bytes and were "
                         "cut to 200."),
              std::string::npos)
        << r.err;
    // No malformed meter was written; 4|3, the hit and its streamer were.
    EXPECT_EQ(Lines(out, {"measure"}),
              "measure 1-2 time 4/4 key C flags 0x2000 flags2 0x4000\n"
              "measure 3 time 4/4 key C\nmeasure 4 time 4/e1365 key C flags2 0x4000\n");
}

// A meter line's meter is carried on to the next meter line, but only over the measures the input
// covers and inside the selection: the document's own meters after that stay. The same holds for
// the meters the Midi page imports from a file.
TEST_F(CueListImport, AMeterIsCarriedOnlyOverWhatTheInputCovers) {
    std::filesystem::remove_all(dir);
    Make("cuemeters", "staff 1\nmeasure 1-4\nmeasure 5-6 time 3/4\n");
    std::ofstream(dir / "list.txt", std::ios::binary)
        << "Cue: 1m1,Project: Film,2026-12-19\n-,1,-,4|4\n-,2,-,-\n";
    const struct {
        const char* select;
        const char* measures;
    } cues[] = {
        {"all", "measure 1-2 time 4/4 key C flags2 0x4000\nmeasure 3-4 time 4/4 key C\n"
                "measure 5-6 time 3/4 key C\n"},
        {"1:1-1", "measure 1 time 4/4 key C flags2 0x4000\nmeasure 2-4 time 4/4 key C\n"
                  "measure 5-6 time 3/4 key C\n"},
    };
    for (const auto& c : cues) {
        std::filesystem::remove(out);
        const Outcome r = Muvora("run " + doc.string() + " 159 --page 1 --select " + c.select +
                                 " --set 1=" + (dir / "list.txt").string() + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(out, {"measure"}), c.measures) << c.select;
    }
    std::ofstream(dir / "list.txt", std::ios::binary)
        << "Cue: 1m1,Project: Film,2026-12-19\n-,3,-,2|4\n-,5,-,-\n";
    Outcome r =
        Muvora("run " + doc.string() + " 159 --page 1 --select 1:1-4 --set 1=" + (dir / "list.txt").string() +
               " -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"measure"}),
              "measure 1 time 4/4 key C flags2 0x4000\nmeasure 2 time 4/4 key C\n"
              "measure 3-4 time 2/4 key C flags2 0x4000\nmeasure 5-6 time 3/4 key C\n")
        << "carried to the selection's end, not into measure 5";

    // A file in 3/4 that ends in measure 2 or at its bar line, imported onto four measures of 4/4.
    std::filesystem::remove_all(dir);
    Make("midimeters", "staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | D4:1 | E4:1 | F4:1\n");
    for (const uint32_t end : {2400u, 2880u}) {
        std::ofstream(dir / "m.mid", std::ios::binary)
            << smf::Header(0, 1, 480) +
                   smf::Track(smf::TimeSig(0, 3, 2) + smf::Marker(480, "Hit") + smf::EndOfTrack(end - 480),
                              false);
        std::filesystem::remove(out);
        r = Muvora("run " + doc.string() + " \"Miscellaneous/Import...\" --select all --page 2 --set 12=" +
                   (dir / "m.mid").string() + " --set 15=1 -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(
            Lines(out, {"measure"}),
            "measure 1 time 3/4 key C flags2 0x4000\nmeasure 2 time 3/4 key C\nmeasure 3-4 time 4/4 key C\n")
            << "file ending at tick " << end;
    }
}

// A text an import, a copy or a fill places is placed however many the same the measure already
// holds: a second import of a cue list places its tempo, SMPTE and elapsed times again as it does its
// boxed texts and visuals, a second MIDI import its markers, a cue every expression of its source, a
// fill every label of its list. Pitch names and pedal marks, which a second run on the same notes
// would draw over themselves, are written once.
struct Placements : CommandRun {};

TEST_F(Placements, EveryTextIsPlacedAgainWhereTheMeasureHoldsTheSame) {
    const std::string midi =
        smf::Header(0, 1, 480) +
        smf::Track(smf::TimeSig(0, 4, 2) + smf::Marker(240, "Hit") + smf::Marker(2160, "Two"));
    struct Case {
        const char* name;
        std::string score, file, bytes;
        std::vector<std::string> runs; // each on the document the one before wrote
        const char* assigns;           // the assignments after the last run
    } const cases[] = {
        {"cue list",
         "staff 1\nstaff 2\nmeasure 1-4\n",
         "tw.txt",
         "Cue: 1m1,Project: Film,2026-12-19\r\n-,1,-,4|4,,96.50,01:00:00:00,0012.345,Open,5-FLTR\r\n"
         "-,2,-,7|8,,100,01:00:02:00,0014.000,,STR\r\nHIT,2,1,00:00:05:00,,Door,Slam\r\n",
         {"159 --page 1 --select all --set 1=tw.txt", "159 --page 1 --select all --set 1=tw.txt --set 7=30"},
         // The boxed texts under new definitions, the others (3, 5, 6, 7) under the same.
         "assign 1 list=2 1 offset 122\nassign 1 list=2 2 offset 66\nassign 1 list=2 3 offset 169\n"
         "assign 1 list=2 4 offset 10\nassign 1 list=2 5 offset -120\nassign 1 list=2 11 offset 122\n"
         "assign 1 list=2 12 offset 66\nassign 1 list=2 3 offset 169\nassign 1 list=2 13 offset 10\n"
         "assign 1 list=2 5 offset -120\nassign 1 list=2 14 offset 30\nassign 2 list=2 6 offset -176\n"
         "assign 2 list=2 7 offset -120\nassign 2 list=2 8 offset 160\nassign 2 list=2 9 offset 104\n"
         "assign 2 list=2 10 offset 27\nassign 2 list=2 6 offset -176\nassign 2 list=2 7 offset -120\n"
         "assign 2 list=2 15 offset 160\nassign 2 list=2 16 offset 104\nassign 2 list=2 17 offset 27\n"},
        {"MIDI markers",
         "staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | D4:1 | E4:1 | F4:1\n",
         "m.mid",
         midi,
         {"159 --page 2 --select all --set 12=m.mid --set 13=0 --set 14=0",
          "159 --page 2 --select all --set 12=m.mid --set 13=0 --set 14=0"},
         "assign 1 list=1 1 at 512 offset 40\nassign 1 list=1 1 at 512 offset 40\n"
         "assign 2 list=1 2 at 1024 offset 40\nassign 2 list=1 2 at 1024 offset 40\n"},
        {"cue of a doubled expression",
         "staff 1 name \"Flute\"\nstaff 2 name \"Violin\"\nmeasure 1\n"
         "expression 1 \"^font(Times)^size(12)dolce\"\nassign 1 1 1\nassign 1 1 1\nmusic 1 1\n C5:1\n",
         "",
         "",
         {std::string(kCues) + " --select 1:1" + kToViolin},
         "assign 1 1 1\nassign 1 1 1\nassign 1 list=2 2 shift -15 offset 40 flags 0x4\n"
         "assign 1 2 1 flags 0x4\nassign 1 2 1 flags 0x4\n"},
        {"fill naming a permutation twice",
         "staff 1\nmeasure 1\nmusic 1 1\n C4:4\n",
         "",
         "",
         {"Music/Fill --select 1:1 --page 2 --set 8=1 --set 11=1,1 --set 12=0 --set 19=4"},
         "assign 1 list=1 1 offset 100\nassign 1 list=1 1 offset 100\n"},
        // Written once by a second run.
        {"pitch names",
         "staff 1\nmeasure 1\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n",
         "",
         "",
         {"187 --select all", "187 --select all"},
         "assign 1 list=1 1 shift -2 offset -200\nassign 1 list=1 2 at 1024 shift -2 offset -200\n"
         "assign 1 list=1 3 at 2048 shift -2 offset -200\nassign 1 list=1 4 at 3072 shift -2 offset -200\n"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!dir.empty()) std::filesystem::remove_all(dir);
        Make("placements" + std::to_string(++serial), c.score);
        if (!c.file.empty()) std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
        for (std::string run : c.runs) {
            if (const size_t at = c.file.empty() ? std::string::npos : run.find("=" + c.file);
                at != std::string::npos)
                run.replace(at + 1, c.file.size(), (dir / c.file).string());
            const Outcome r = Muvora("run " + doc.string() + " " + run);
            ASSERT_EQ(r.status, 0) << run << "\n" << r.err;
        }
        EXPECT_EQ(Lines(doc, {"assign "}), c.assigns);
    }
}

TEST_F(CueListImport, BadListsAndACancelChangeNothing) {
    const std::filesystem::path empty = dir / "empty.txt", huge = dir / "huge.txt";
    std::ofstream(empty).flush();
    std::ofstream(huge).flush();
    std::filesystem::resize_file(huge, 17 * 1024 * 1024);
    struct Case {
        std::string list, message;
    } const cases[] = {
        {"\"\"", "No file specified."},
        {(dir / "missing.txt").string(), "Error opening this file"},
        {empty.string(), "Error opening this file"},
        {huge.string(), "Error opening this file"},
        {dir.string(), "Error opening this file"},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Import(c.list);
        EXPECT_EQ(r.status, 1) << c.list;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.list << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.list;
    }
    EXPECT_NE(
        Import((dir / "missing.txt").string()).err.find("could not read " + (dir / "missing.txt").string()),
        std::string::npos);
    // Files that are no cue list are refused, naming the file and why; the document is saved as it was.
    std::string binary = "-,2,-,7|8";
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 131) & 0xFF);
    const std::string smf("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
    const struct {
        const char* file;
        std::string bytes, why;
    } files[] = {
        {"binary.txt", binary, "It holds NUL bytes: it is no text file."},
        {"song.mid", smf, "It holds NUL bytes: it is no text file."},
        {"lineends.txt", "\r\n\r\n\n\n", "It holds no cue line at all."},
        {"utf8.txt", "\xEF\xBB\xBF-,2,-,7|8,,\xC3(\n", "It holds bytes that are no text in its encoding."},
    };
    for (const auto& f : files) {
        const std::filesystem::path list = dir / f.file;
        std::ofstream(list, std::ios::binary) << f.bytes;
        Outcome r = Muvora("run " + doc.string() +
                           " \"Miscellaneous/Import...\" --select 2:1 --set 1=" + list.string());
        EXPECT_EQ(r.status, 1) << f.file << "\n" << r.err;
        EXPECT_NE(r.err.find("\"" + list.string() + "\" is no cue list. " + f.why), std::string::npos)
            << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << f.file;
    }
    std::filesystem::remove(out);
    Outcome cancelled = Muvora("run " + doc.string() +
                               " \"Miscellaneous/Import...\" --dialog \"press Cancel\" -o " + out.string());
    EXPECT_FALSE(std::filesystem::exists(out)) << cancelled.err;
    EXPECT_EQ(ReadFile(doc), original);
}

} // namespace

namespace {

// A tie over the barline, a triplet, a rest, a tie chain open at the end, a voice-2 pair and a
// grace note; a staff name that needs quoting.
constexpr const char* kExportScore = "staff 1 name \"Flute, \\\"solo\\\"\"\nstaff 2\nmeasure 1-2\n"
                                     "music 1 1\n C4:4 [3:2/8 E4:8 F4:8 G4:8] C5~:2 | ~C5:4 r:4 D4~:2\n"
                                     "music 2 1\n G4:4 (E4:8 F4:8) A4:4 B4:2 | D5:8,grace r:1\n";

// The rows of a delimited table as a spreadsheet reads it: a quoted cell may hold the separator,
// doubled quotes and line breaks; every line ends a row.
std::vector<std::vector<std::string>> ReadTable(const std::string& text, char separator) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = rows.back().back();
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            cell += c;
        } else if (c == separator) {
            rows.back().emplace_back();
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else {
            cell += c;
        }
    }
    if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
    return rows;
}

struct SpreadsheetExport : CommandRun {
    void SetUp() override { Make("export", kExportScore); }
    std::filesystem::path file() const { return dir / "out.csv"; }
    Outcome Export(const std::string& more) {
        return Muvora("run " + doc.string() + " \"Miscellaneous/Export to spreadsheet...\" --select all" +
                      more);
    }
    // The cells of the row whose third cell is `kind`, after the leading three, of staff `slot`.
    std::vector<std::string> Cells(int slot, const std::string& kind) {
        const std::vector<std::vector<std::string>> rows = ReadTable(ReadFile(file()), ',');
        int staff = 0;
        for (const std::vector<std::string>& row : rows) {
            if (row.size() > 2 && row[2] == "measure") ++staff;
            if (staff == slot && row.size() > 3 && row[2] == kind) {
                std::vector<std::string> cells(row.begin() + 3, row.end());
                if (!cells.empty() && cells.back().empty()) cells.pop_back(); // each cell ends in a separator
                return cells;
            }
        }
        return {};
    }
};

TEST_F(SpreadsheetExport, WritesFiveLinesAStaffThatASpreadsheetReadsBack) {
    const std::string original = ReadFile(doc);
    Outcome r = Export(" --set 1=" + file().string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(doc), original);
    EXPECT_EQ(ReadFile(file()), "Staff no. [ID],Staff Name,Data Type,Data\n\n"
                                " 1. [1],\"Flute, \"\"solo\"\"\",measure,1,,,,,2,,\n"
                                ",,position,0.000,1024.000,1365.330,1706.660,2048.000,1024.000,2048.000,\n"
                                ",,pitch,C4,E4,F4,G4,C5,rest,D4,\n"
                                ",,MIDI pitch,60,64,65,67,72,rest,62,\n"
                                ",,duration,1024.000,341.330,341.330,341.330,3072.000,1024.000,2048.000,\n\n"
                                " 2. [2],[Staff 2],measure,1,,,,,2,,\n"
                                ",,position,0.000,0.000,512.000,1024.000,2048.000,0.000,0.000,\n"
                                ",,pitch,G4,E4,F4,A4,B4,D5,rest,\n"
                                ",,MIDI pitch,67,64,65,69,71,74,rest,\n"
                                ",,duration,1024.000,512.000,512.000,1024.000,2048.000,0.000,4096.000,\n\n");
    const std::vector<std::vector<std::string>> rows = ReadTable(ReadFile(file()), ',');
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[2], (std::vector<std::string>{" 1. [1]", "Flute, \"solo\"", "measure", "1", "", "", "", "",
                                                 "2", "", ""}));
}

// A tie chain is one cell, counted from the measure where it starts, among the cells of the measure
// where it ends: its measure cell is empty and that measure's number goes to its next cell.
TEST_F(SpreadsheetExport, ANoteTiedOverTheBarlineLeavesItsMeasureCellEmpty) {
    struct Case {
        const char* score;
        std::vector<std::string> measure, position, duration;
    } const cases[] = {
        {"staff 1 name \"Flute\"\nmeasure 1-2\nmusic 1 1\n C5:2 C6~:2 | ~C6:4 D6:4 E6:2\n",
         {"1", "", "2", ""},
         {"0.000", "2048.000", "1024.000", "2048.000"},
         {"2048.000", "3072.000", "1024.000", "2048.000"}},
        // Tied through three measures: the one cell has no number of its own.
        {"staff 1\nmeasure 1-3\nmusic 1 1\n C4~:1 | ~C4~:1 | ~C4:1\n", {""}, {"0.000"}, {"12288.000"}},
        // A rest after a tie that finds no note ends the chain: the chain's cell and then the rest's.
        {"staff 1\nmeasure 1\nmusic 1 1\n C4~:4 r:4 D4:2\n",
         {"", "1", ""},
         {"0.000", "1024.000", "2048.000"},
         {"1024.000", "1024.000", "2048.000"}},
        // A tie inside one measure stays that measure's, and the number still goes to the cell
        // after it.
        {"staff 1\nmeasure 1-2\nmusic 1 1\n C4~:4 ~C4:4 D4:2 | E4:1\n",
         {"", "1", "2"},
         {"0.000", "2048.000", "0.000"},
         {"2048.000", "2048.000", "4096.000"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        std::filesystem::remove_all(dir);
        Make("export-tie" + std::to_string(++run), c.score);
        ASSERT_EQ(Export(" --set 1=" + file().string()).status, 0);
        EXPECT_EQ(Cells(1, "measure"), c.measure) << ReadFile(file());
        EXPECT_EQ(Cells(1, "position"), c.position);
        EXPECT_EQ(Cells(1, "duration"), c.duration);
    }
    EXPECT_EQ(Cells(1, "pitch"), (std::vector<std::string>{"C4", "D4", "E4"}));
}

// The transcript names the file written; its default name, export.txt, is taken from the current
// folder, which stands for the host's main folder.
TEST_F(SpreadsheetExport, TheTranscriptNamesTheFileWrittenInTheCurrentFolder) {
    const std::string err = (dir / "err.txt").string();
    const int raw = std::system(
        ("cd " + dir.string() + " && MUVORA_PREFS_DIR=" + (dir / "prefs").string() + " " + MUVORA_BIN +
         " run doc.json \"Miscellaneous/Export to spreadsheet...\" --select all 2>" + err)
            .c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(err);
    const std::filesystem::path written = std::filesystem::canonical(dir) / "export.txt";
    EXPECT_EQ(ReadFile(written).rfind("Staff no. [ID],Staff Name,Data Type,Data\n", 0), 0u);
    EXPECT_NE(ReadFile(err).find("\nwrote " + written.string() + "\n"), std::string::npos) << ReadFile(err);
    Outcome r = Export(" --set 1=" + file().string());
    EXPECT_NE(r.err.find("\nwrote " + file().string() + "\n"), std::string::npos) << r.err;
}

TEST_F(SpreadsheetExport, DecimalsSeparatorsAndTheTupletCheck) {
    struct Case {
        std::string options, triplet;
    } const cases[] = {
        {" --set 2=0", ",341.000,"},
        {" --set 2=3", ",341.333,"},
        {" --set '3=;' --set 4=,", ";341,330;"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Export(" --set 1=" + file().string() + c.options).status, 0) << c.options;
        EXPECT_NE(ReadFile(file()).find(c.triplet), std::string::npos) << c.options << "\n"
                                                                       << ReadFile(file());
    }
    // Entries whose played durations do not match what their tuplets give: one message, then the
    // host's durations.
    Make("export2", "staff 1\nmeasure 1\nmusic 1 1\n C4:4,play=1000 D4:4,play=1000 E4:2\n");
    Outcome r = Export(" --set 1=" + file().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string message = "Error processing tuplets. Output will be rounded to integer values.";
    ASSERT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(message, r.err.find(message) + 1), std::string::npos) << r.err;
    EXPECT_NE(ReadFile(file()).find(",,duration,1000.000,1000.000,2048.000,"), std::string::npos);
}

// A cancel stops the export at the staff it strikes; the file keeps the staves before it, and the
// run says what the file holds.
TEST_F(SpreadsheetExport, ACancelKeepsTheStavesWrittenAndSaysSo) {
    const struct {
        int at;
        const char* holds;
        size_t staves;
    } cases[] = {
        {1,
         "(step 1 of 2, staff 1); the command stopped there and kept what it had done: the file holds only "
         "its header, written before the first of the 2 staves selected\n",
         0},
        {2,
         "(step 2 of 2, staff 2); the command stopped there and kept what it had done: the file holds the "
         "first 1 of the 2 staves selected\n",
         1},
    };
    for (const auto& c : cases) {
        Outcome r = Export(" --set 1=" + file().string() + " --cancel-at " + std::to_string(c.at));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("\nwrote " + file().string() + "\nprogress: cancelled at progress call " +
                             std::to_string(c.at) + " " + c.holds),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("went on with the rest"), std::string::npos) << r.err;
        const std::string text = ReadFile(file());
        size_t staves = 0;
        for (size_t at = text.find(",measure,"); at != std::string::npos; at = text.find(",measure,", at + 1))
            ++staves;
        EXPECT_EQ(staves, c.staves) << text;
    }
    // One measure of two staves: the export's progress counts staves, past the one measure announced.
    Outcome one =
        Muvora("run " + doc.string() + " \"Miscellaneous/Export to spreadsheet...\" --select 1-2:1 --set 1=" +
               file().string() + " --cancel-at 2");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.err.find("cancelled at progress call 2 (step 2, staff 2); "), std::string::npos) << one.err;
}

TEST_F(SpreadsheetExport, AnUnwritablePathIsReportedAndNothingIsReplaced) {
    std::filesystem::create_directories(dir / "folder");
    for (const std::string& path :
         {(dir / "no" / "such" / "out.csv").string(), (dir / "folder").string(), std::string("/dev/null")}) {
        Outcome r = Export(" --set 1=" + path);
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_NE(r.err.find("Could not write to file."), std::string::npos) << path << "\n" << r.err;
        EXPECT_NE(r.err.find("\ncould not write " + path + "\n"), std::string::npos) << path << "\n" << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    // A cancel at the staves' progress writes only the header.
    std::ofstream(file()) << "old";
    Outcome r = Muvora("run " + doc.string() +
                       " \"Miscellaneous/Export to spreadsheet...\" --dialog \"press Cancel\"");
    EXPECT_EQ(ReadFile(file()), "old") << r.err;
}

} // namespace

namespace {

struct CombineRhythms : CommandRun {
    Outcome Combine(const std::string& select, const std::string& script) {
        return Muvora("run " + doc.string() + " \"Music/Combine Rhythms and Pitches...\" --select " + select +
                      " --dialog \"" + script + "press Go\" -o " + out.string());
    }
    std::string Music2(const std::filesystem::path& p) { return Section(p, "music 2 1\n"); }
};

TEST_F(CombineRhythms, PutsThePitchesOntoTheRhythmAsOneStep) {
    struct Case {
        const char* name;
        std::string score, select, script, rhythm;
    } const cases[] = {
        {"a tied rhythm note keeps its pitches; a rhythm rest takes none; pitch rests are skipped",
         "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C4:4 r:4 D4+F4:4 E4:4 | G4:2 A4:2\n"
         "music 2 1\n B3:8 B3:8 B3~:4 ~B3:4 r:4 | B3:4 B3:4 B3:4 B3:4\n",
         "1-2:1-2", "",
         "music 2 1\n  saved C4:8,f2=0x4 D4+F4:8,f2=0x4 E4~:4,f2=0x4 ~E4:4,f2=0x4 r:4 "
         "|\n  G4:4,f2=0x4 A4:4,f2=0x4 B3:4 B3:4\n"},
        {"eight pitches added above six keep twelve",
         "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n C5+D5+E5+F5+G5+A5+B5+C6:1\nmusic 2 1\n "
         "C3+D3+E3+F3+G3+A3:1\n",
         "1-2:1", "set 'Replace existing pitches in rhythm staff'=off; ",
         "music 2 1\n  C3+D3+E3+F3+G3+A3+C5+D5+E5+F5+G5+A5:1,f2=0x4\n"},
        {"by measure: leftover pitches stay behind, leftover rhythm stays as it was",
         "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:2 | F4:1\nmusic 2 1\n B3:2 B3:2 | B3:4 "
         "B3:4 B3:2\n",
         "1-2:1-2", "set 'Process each measure separately'=on; ",
         "music 2 1\n  C4:2,f2=0x4 D4:2,f2=0x4 |\n  F4:4,f2=0x4 B3:4 B3:2\n"},
        // Pitches running out at the document's end keep what was done.
        {"the whole document of four staves combines its top two",
         "staff 1\nstaff 2\nstaff 3\nstaff 4\nmeasure 1-2\nmusic 1 1\n C4:1 | D4:1\n"
         "music 2 1\n B3:4 B3:4 B3:4 B3:4 | B3:2 B3:2\n",
         "all", "", "music 2 1\n  C4:4,f2=0x4 D4:4,f2=0x4 B3:4 B3:4 |\n  B3:2 B3:2\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        Make("combine" + std::to_string(++run), c.score);
        const std::string original = ReadFile(doc);
        Outcome r = Combine(c.select, c.script);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Combine Rhythms and Pitches"), std::string::npos) << r.err;
        EXPECT_EQ(Music2(out), c.rhythm) << c.name;
        EXPECT_EQ(ReadFile(doc), original);
        // A cancel in its dialog changes nothing.
        std::filesystem::remove(out);
        Muvora("run " + doc.string() + " \"Music/Combine Rhythms and Pitches...\" --select " + c.select +
               " --dialog \"press Cancel\" -o " + out.string());
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}

TEST_F(CombineRhythms, AskesForTwoStavesWhenItIsGivenOneOrThree) {
    Make("combine3", "staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n C4:1\nmusic 2 1\n B3:1\n");
    const std::string original = ReadFile(doc);
    for (const char* script : {"", "rows 1; ", "rows 1,2,3; "}) {
        Outcome r = Combine("all", script);
        EXPECT_EQ(r.status, 1) << script;
        EXPECT_NE(r.err.find("Please select 0 or 2 staves"), std::string::npos) << script << "\n" << r.err;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

} // namespace
