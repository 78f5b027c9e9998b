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

// Only a slur the run would write byte for byte is there already: a run with another contour and
// placement over the same notes adds its own slurs, and running that again adds nothing more.
TEST_F(RerunCommands, CreateSlursSkipsOnlyTheSlurItWouldWriteAgain) {
    Make("rerunslurs", "staff 1\nmeasure 1\nmusic 1 1\n C5:4 D5:4 E5:4 F5:4\n");
    const std::string slurs = " \"Music/Create Slurs...\" --select all";
    const std::string shaped = slurs + " --set 2=0 --set 3=0 --set 5=100 --set 6=0 --set 7=30 --set 8=30";
    ASSERT_EQ(Muvora("run " + doc.string() + slurs + " -o " + out.string()).status, 0);
    const std::string once = Lines(out, {"slur "});
    ASSERT_EQ(Count(out, "O\\\\x08Sx"), 2) << once;
    const std::filesystem::path again = dir / "again.json", third = dir / "third.json";
    Outcome r = Muvora("run " + out.string() + shaped + " -o " + again.string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string both = Lines(again, {"slur "});
    EXPECT_EQ(Count(again, "O\\\\x08Sx"), 4) << both;
    EXPECT_EQ(both.substr(0, once.size()), once) << "the first run's slurs stay as they are";
    EXPECT_NE(both.find("slur 3 15 1/1/1 1/1/2 notes"), std::string::npos) << both;
    r = Muvora("run " + again.string() + shaped + " -o " + third.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(third) == ReadFile(again)) << Lines(third, {"slur "});
}

} // namespace
