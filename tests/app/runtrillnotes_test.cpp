// muvora run: Parenthesized Trill Notes and Fix Trill Notes on a small document, checked by its
// dump before and after, and a cancelled run that leaves the file as it was.
#include <fstream>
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

// The trill note goes only to a note that can take it, in the time the note sounds; a grace note
// before anything else stays as it is and is counted in the run's message.
TEST_F(RunTrillNotes, OnlyANoteThatCanTakeTheTrillNoteGetsIt) {
    struct Case {
        const char* music;
        const char* after;  // the measure afterwards, as the dump writes it
        const char* passed; // the count the message gives; null: no message
    } const cases[] = {
        {"D5:4,grace r:4 r:2 r:4", "D5:4,grace r:4 r:2 r:4", "1"},
        // The first grace note is left; the second goes after the half note.
        {"E5:4,grace F5:4,grace C5:2 r:2",
         "resaved E5:4,grace C5:2,id=3 (=r:8,id=5,f=0x80008000 F5:4,id=2,f=0x620080,f2=0x400) r:2,id=4", "1"},
        // The triplet quarter sounds 682 EDU: the rest (a quarter of it) and the eighth end with it.
        {"D5:4,grace [3:2/4 C5:4 D5:4 E5:4] r:2",
         "resaved [3:2/4 C5:4,id=2 (=r:e170,id=6,f=0x80008000 D5:8,id=1,f=0x620080,f2=0x400) D5:4,id=3 "
         "E5:4,id=4] r:2,id=5",
         nullptr},
        // The note's own voice 2 stays where it is.
        {"D5:4,grace C5:2 (E4:4 F4:4) G5:2", "D5:4,grace C5:2 (E4:4 F4:4) G5:2", "1"},
        {"r:2 r:4 D5:4,grace", "r:2 r:4 D5:4,grace", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        std::ofstream(dir / "case.txt") << "staff 1\nmeasure 1\nmusic 1 1\n " << c.music << "\n";
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "case.txt").string()), 0);
        std::filesystem::remove(out);
        std::string err;
        ASSERT_EQ(Muvora("run " + doc.string() + " 100 --select all -o " + out.string(), nullptr, &err), 0)
            << err;
        const std::string after = Score(out);
        EXPECT_NE(after.find("music 1 1\n  " + std::string(c.after) + "\n"), std::string::npos) << after;
        const size_t message = err.find("Grace notes left as they are: ");
        if (c.passed) {
            EXPECT_NE(err.find("Grace notes left as they are: " + std::string(c.passed) + ". "),
                      std::string::npos)
                << err;
        } else {
            EXPECT_EQ(message, std::string::npos) << err;
        }
    }
}

TEST_F(RunTrillNotes, ACancelledRunLeavesTheDocumentUnchanged) {
    const std::string original = ReadWholeFile(doc);
    EXPECT_NE(Muvora("run " + doc.string() + " 100 --select all --cancel-at 1"), 0);
    EXPECT_EQ(ReadWholeFile(doc), original);
}

} // namespace
