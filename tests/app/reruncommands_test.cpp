// A command run a second time on the same selection, end to end through muvora run: what the first
// run wrote is there already, so the second adds no copy of it and leaves the document as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runfixture.h"

namespace {

struct RerunCommands : CommandRun {
    long Count(const std::filesystem::path& p, const std::string& tag) {
        const std::string d = Muvora("dump " + p.string() + " --tag " + tag).out;
        return long(std::count(d.begin(), d.end(), '\n'));
    }
};

TEST_F(RerunCommands, ASecondRunOnTheSameNotesAddsNothing) {
    struct Case {
        const char *name, *score, *args, *tag;
        long records;
    } const cases[] = {
        {"slurs over two runs of notes",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4:8 D4:8 E4:8 F4:8 r:4 G4:8 A4:8 | C4:1\n",
         "\"Music/Create Slurs...\" --select 1:1 --set 1=0", "O\\\\x08Sx", 2},
        // Three names of one definition at one position, kept apart by their heights: the chord's
        // two Cs and the C of layer 2.
        {"pitch names of a chord and a second layer",
         "staff 1\nmeasure 1\nmusic 1 1\n C4+C5:2 E4:2\nmusic 1 1 layer 2\n C4:2 r:2\n",
         "\"Music/Add Pitch Names...\" --select all", "SODY", 4},
        // The diagram and two pedal changes on one chord, 50 apart.
        {"a harp diagram and its pedal changes",
         "staff 1\nmeasure 1-2\nmusic 1 1\n C4+F4:4 D4:4 E4:4 G4:4 | A4:4 B4:4 C#4+F#4:2\n",
         "\"Parts/Harp Pedaling...\" --select all --dialog \"press Go\"", "SODY", 3},
    };
    int run = 0;
    for (const Case& c : cases) {
        Make("rerun" + std::to_string(++run), c.score);
        const std::filesystem::path twice = dir / "twice.json";
        Outcome r = Muvora("run " + doc.string() + " " + c.args + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        ASSERT_EQ(Count(out, c.tag), c.records) << c.name;
        r = Muvora("run " + out.string() + " " + c.args + " -o " + twice.string());
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(Count(twice, c.tag), c.records) << c.name;
        EXPECT_TRUE(ReadFile(twice) == ReadFile(out))
            << c.name << ": the first run's records stay as they are";
    }
}

// A slur is the same slur whatever its contour and placement: a run with other options over the same
// notes keeps the first run's.
TEST_F(RerunCommands, CreateSlursKeepsTheSlurOfTheSameNotesWhateverItsShape) {
    Make("rerunslurs", "staff 1\nmeasure 1\nmusic 1 1\n C4:8 D4:8 E4:8 F4:8 G4:2\n");
    const std::string slurs = " \"Music/Create Slurs...\" --select all --set 1=0";
    ASSERT_EQ(Muvora("run " + doc.string() + slurs + " -o " + out.string()).status, 0);
    const std::string once = Lines(out, {"slur "});
    ASSERT_EQ(once, "slur 1 15 1/1/1 1/1/5 notes flags=0x20208201 c1=0,0,0,0,16896 c2=0,0,0,0,16896 "
                    "c=0,0,0,0,16896\n");
    const std::filesystem::path again = dir / "again.json";
    Outcome r = Muvora("run " + out.string() + slurs + " --set 2=0 --set 3=0 --set 6=0 -o " + again.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(again, {"slur "}), once);
    // Slurs of two notes each over the same run are other slurs.
    r = Muvora("run " + out.string() + " \"Music/Create Slurs...\" --select all --set 1=2 -o " +
               again.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(again, "O\\\\x08Sx"), 3) << Lines(again, {"slur "});
}

} // namespace
