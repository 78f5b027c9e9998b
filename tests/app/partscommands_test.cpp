// The parts commands end to end: Add Cue Notes through its dialog on a small score, the cue layer
// before and after, its refusals, and a cancel that leaves the document as it was.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

constexpr const char* kScore = "staff 1 name \"Clarinet in Bb\" abbr \"Cl. Bb\"\nstaff 2 name \"Violin\"\n"
                               "measure 1-2\nmusic 1 1\n C4:4 D4:4 [3:2/8 E4:8 F4:8 G4:8] A4:4 | B4:1\n";
constexpr const char* kCues = "\"Parts/Add Cue Notes...\"";
constexpr const char* kToViolin = " --dialog \"rows 2; press Go\"";

struct CueNotes : CommandRun {
    void SetUp() override { Make("cuenotes", kScore); }
    std::string Cue(const std::filesystem::path& p) {
        const std::string dump = Muvora("dump " + p.string() + " --score").out;
        const size_t at = dump.find("music 2 1 layer 4\n");
        if (at == std::string::npos) return "";
        return dump.substr(at, dump.find("system", at) - at);
    }
};

TEST_F(CueNotes, CopiesTheStretchAsOneStepWithHiddenPlaceholdersBeforeIt) {
    struct Case {
        const char* select;
        const char* cue;
        const char* label; // its assignment, at the first entry copied inside the stretch
    } cases[] = {
        {"1:1-2", "music 2 1 layer 4\n  C4:4 D4:4 [3:2/8 E4:8 F4:8 G4:8] A4:4 |\n  B4:1\n",
         "assign 1 2 1 offset 40 flags 0x4"},
        // From the tuplet's second note: the notes before are placeholders, the tuplet's first stays
        // a visible rest since its tuplet reaches into the stretch.
        {"1:1@2389-2",
         "music 2 1 layer 4\n  r@C4:4,f=0x8000 r@D4:4,f=0x8000 [3:2/8 r@E4:8 F4:8 G4:8] A4:4 |\n  B4:1\n",
         "assign 1 2 1 at 2389 offset 40 flags 0x4"},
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

TEST_F(CueNotes, ASecondRunAndAWrongSelectionChangeNothingAndACancelKeepsTheDocument) {
    ASSERT_EQ(Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2" + kToViolin).status, 0);
    const std::string once = ReadFile(doc);
    Outcome again = Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2" + kToViolin);
    EXPECT_NE(again.err.find("Cue notes can only be entered in an empty layer."), std::string::npos)
        << again.err;
    EXPECT_EQ(ReadFile(doc), once);
    // The label's definition is found again by a run into another layer.
    Outcome layer3 = Muvora("run " + doc.string() + " " + kCues +
                            " --select 1:1-2 --dialog \"rows 2; set 'into:'=3; press Go\"");
    ASSERT_EQ(layer3.status, 0) << layer3.err;
    const std::string dump = Muvora("dump " + doc.string() + " --score").out;
    EXPECT_EQ(dump.find("expression 2 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("assign 1 2 1 offset 40 flags 0x3"), std::string::npos) << dump;

    Make("cuenotes2", kScore);
    const std::string original = ReadFile(doc);
    Outcome two = Muvora("run " + doc.string() + " " + kCues + " --select 1-2:1" + kToViolin);
    EXPECT_NE(two.err.find("Please select one staff as source for the the cue notes"), std::string::npos)
        << two.err;
    EXPECT_EQ(ReadFile(doc), original);
    Outcome cancel = Muvora("run " + doc.string() + " " + kCues + " --select 1:1-2 --cancel-at 1" +
                            kToViolin + " -o " + out.string());
    EXPECT_EQ(Muvora("dump " + out.string() + " --score").out,
              Muvora("dump " + doc.string() + " --score").out)
        << cancel.err;
}

} // namespace
