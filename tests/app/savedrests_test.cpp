// Rests after a tool saved their measures: `dump --score` writes them as rests at their default
// place, and `new --from` of the dump gives the saved document back byte for byte.
#include <string>

#include "childrun.h"

namespace {

struct SavedRests : ChildRun {};

TEST_F(SavedRests, DumpAsRestsAndReadBackToTheSavedRecords) {
    Start("savedrests", "staff 1 clef treble\nstaff 2 clef bass\nmeasure 1-2 key G\n"
                        "music 1 1\n  G4:4 r:4 A4:4 (r:8 B4:8) r:4 | r:2 D5:2\n"
                        "music 1 1 layer 2\n  r:2 E4:2 | r:1\n"
                        "music 2 1\n  r:1 | G2:2 r:2\n");
    const std::string transpose = " \"Modify/Transpose...\" --select all --set 'Plus Octaves=1'";
    // A measure the command changed was saved; one of rests only it left as it was.
    const struct {
        int runs;
        const char* music;
    } cases[] = {
        {1,
         "music 1 1\n  saved G5:4,f2=0x4 r:4 A5:4,f2=0x4 (r:8 B5:8,f2=0x4) r:4 |\n  saved r:2 D6:2,f2=0x4\n"
         "music 1 1 layer 2\n  saved r:2 E5:2,f2=0x4 |\n  r:1\n"
         "music 2 1\n  r:1 |\n  saved G3:2,f2=0x4 r:2\n"},
        {2, "music 1 1\n  resaved G6:4,f2=0x4 r:4 A6:4,f2=0x4 (r:8 B6:8,f2=0x4) r:4 |\n  resaved r:2 "
            "D7:2,f2=0x4\n"
            "music 1 1 layer 2\n  resaved r:2 E6:2,f2=0x4 |\n  r:1\n"
            "music 2 1\n  r:1 |\n  resaved G4:2,f2=0x4 r:2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs);
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()), 0);
        for (int i = 0; i < c.runs; ++i)
            ASSERT_EQ(Muvora("run " + doc.string() + transpose), 0);
        std::string score;
        ASSERT_EQ(Muvora("dump " + doc.string() + " --score", &score), 0);
        EXPECT_NE(score.find(c.music), std::string::npos) << score;
        EXPECT_EQ(score.find("f=0x80000000"), std::string::npos) << score;
        std::ofstream(dir / "dump.txt") << score;
        ASSERT_EQ(Muvora("new " + out.string() + " --force --from " + (dir / "dump.txt").string()), 0);
        EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(doc));
    }
}

} // namespace
