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
    std::string Music(const std::filesystem::path& p) {
        const std::string dump = Muvora("dump " + p.string() + " --score").out;
        const size_t at = dump.find("music 1 1\n");
        return at == std::string::npos ? "" : dump.substr(at, dump.find("system", at) - at);
    }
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
         "music 1 1\n  C4:4 r@C4{id=0,f=0x80000000}:4,f=0x1008000 =D4:8 E4:8 F4:4\n"},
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
