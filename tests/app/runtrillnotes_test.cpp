// muvora run: Parenthesized Trill Notes and Fix Trill Notes on a small document, checked by its
// dump before and after, and a cancelled run that leaves the file as it was.
#include <string>

#include "childrun.h"

namespace {

struct RunTrillNotes : ChildRun {
    void SetUp() override {
        Start("trill", "staff 1\nmeasure 1-2\nmusic 1 1\n D5:4,grace C5:4 r:4 r:2 | G4:8,grace F4:2 r:2\n");
    }
    std::string Score(const std::filesystem::path& p) { return Output("dump " + p.string() + " --score"); }
};

TEST_F(RunTrillNotes, GraceNotesBecomeTrillNotesAfterTheirMainNotes) {
    const std::string before = Score(doc);
    ASSERT_EQ(Muvora("run " + doc.string() + " 100 --select all -o " + out.string()), 0);
    const std::string after = Score(out);
    ASSERT_NE(after, before);
    // the quarter grace note: a hidden sixteenth rest and an eighth trill note in voice 2
    EXPECT_NE(after.find("resaved C5:4,id=2 (=r:16,id=8,f=0x80008000 D5:8,"), std::string::npos) << after;
    // an eighth grace note is not of the chosen value
    EXPECT_NE(after.find("G4:8,grace"), std::string::npos) << after;

    // Fix Trill Notes finds its pattern and changes nothing without a new accidental.
    const std::filesystem::path fixed = dir / "fixed.json";
    ASSERT_EQ(Muvora("run " + out.string() + " 200 --select all -o " + fixed.string()), 0);
    EXPECT_EQ(Score(fixed), after);
}

TEST_F(RunTrillNotes, ACancelledRunLeavesTheDocumentUnchanged) {
    const std::string original = ReadWholeFile(doc);
    EXPECT_NE(Muvora("run " + doc.string() + " 100 --select all --cancel-at 1"), 0);
    EXPECT_EQ(ReadWholeFile(doc), original);
}

} // namespace
