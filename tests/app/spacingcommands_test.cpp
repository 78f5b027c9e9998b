// The beat-chart spacing commands end to end: each through muvora run on a small score, the charts
// before and after, the undo steps (the command's, then the refresh after a saved chart), the
// removed-handle message, and a cancel that leaves the document as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runfixture.h"

namespace {

// Measure 1: an automatic chart as the host's note spacing leaves it; measure 2: a manual chart
// spaced in proportion; measure 3: an automatic chart of one handle.
constexpr const char* kScore = "staff 1\n"
                               "measure 1-3 width 230 spacing 2\n"
                               "music 1 1\n"
                               "  C4:4 D4:4 E4:2 | C4:4 D4:4 E4:4 F4:4 | C4:1\n"
                               "chart 1 width 200 auto 210\n"
                               "  0@20/24 1024@90/96 2048@150/150\n"
                               "chart 2 width 180 auto 1\n"
                               "  0@20 1024@60/1 2048@100/1 3072@140/1\n"
                               "chart 3 width 100 auto 110\n"
                               "  0@20/24\n";

// Each test gets a fresh copy of kScore, so no test sees another's charts. Layout keeps the
// measure, chart and handle lines. A chart's handles share one line that starts with the handle at
// 0, so the last prefix picks up all of them and leaves the music out. Neighbouring measures with
// equal settings print as one range, which splits when one of them changes: "measure 1-3" becomes
// three lines once measure 2 alone is 222 wide.
struct SpacingCommands : CommandRun {
    void SetUp() override { Make("spacing", kScore); }
    std::string Layout(const std::filesystem::path& p) { return Lines(p, {"measure", "chart", "  0@"}); }
};

// Each row runs its command twice on the same untouched score, once to the end and once cancelled,
// so results never add up from row to row. In the row for 107, the first handle of chart 2 goes
// from 20 to 12. That shift of -8 carries through everything after it: the handles at 60, 100 and
// 140 land on 52, 92 and 132, the chart width drops from 180 to 172 and the measure width from 230
// to 222.
TEST_F(SpacingCommands, EachCommandChangesTheSelectedChartsAsOneStepAndACancelChangesNothing) {
    const std::string refresh = "undo edit: MV Refresh Beat Chart Display\n";
    struct Case {
        const char* command;
        const char* select;
        // Null means the same layout as the last row that gave one. The row for 206 is held to the
        // result of 106 this way, so a row put between them with its own layout would change what
        // 206 is compared with.
        const char* layout;     // after the run
        const char* transcript; // lines it holds
    } cases[] = {
        {"103 --set 1=20", "1:1",
         "measure 1-3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 216 auto 1\n  0@24 1024@76/1 2048@124/1\n"
         "chart 2 width 180 auto 1\n  0@20 1024@60/1 2048@100/1 3072@140/1\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Make/Remove space at end of measure (compress/expand)\n"},
        {"\"Spacing/Add/Remove space in measure...\" --set 1=10 --set 2=0", "1:1",
         "measure 1 time 4/4 key C spacing 2\nmeasure 2-3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 226 auto 1\n  0@34 1024@106/1 2048@166/1\n"
         "chart 2 width 180 auto 1\n  0@20 1024@60/1 2048@100/1 3072@140/1\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Add/Remove space in measure\n"},
        {"\"Expand Spacing\" --set 1=20", "1:1",
         "measure 1 time 4/4 key C width 250 spacing 2\nmeasure 2-3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 236 auto 1\n  0@24 1024@106/1 2048@176/1\n"
         "chart 2 width 180 auto 1\n  0@20 1024@60/1 2048@100/1 3072@140/1\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Expand Spacing\n"},
        {"\"Compress Spacing\" --set 1=20", "1:2",
         "measure 1 time 4/4 key C width 230 spacing 2\nmeasure 2 time 4/4 key C width 210 spacing 2\n"
         "measure 3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 200 auto 210\n  0@20/24 1024@90/96 2048@150/150\n"
         "chart 2 width 160 auto 1\n  0@20 1024@54/1 2048@87/1 3072@120/1\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Compress Spacing\n"},
        {"107 --set 1=12", "1:2",
         "measure 1 time 4/4 key C width 230 spacing 2\nmeasure 2 time 4/4 key C width 222 spacing 2\n"
         "measure 3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 200 auto 210\n  0@20/24 1024@90/96 2048@150/150\n"
         "chart 2 width 172 auto 1\n  0@12 1024@52/1 2048@92/1 3072@132/1\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Modify a measure's leading white-space\n"},
        {"102", "1:2",
         "measure 1-3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 200 auto 210\n  0@20/24 1024@90/96 2048@150/150\n"
         "chart 2 width 180 auto 1\n  0@20\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Remove extraneous beat chart elements\n"
         "#10: I removed 3 extraneous beat chart handles."},
        {"106", "1:1",
         "measure 1 time 4/4 key C width 242 spacing 2\nmeasure 2-3 time 4/4 key C width 230 spacing 2\n"
         "chart 1 width 228 auto 1\n  0@24 1024@96/1 2048@156/1\n"
         "chart 2 width 180 auto 1\n  0@20 1024@60/1 2048@100/1 3072@140/1\n"
         "chart 3 width 100 auto 110\n  0@20/24\n",
         "undo edit: MV Proportionality\n"},
        {"206", "1:1", nullptr, "undo edit: MV Proportionality\n"},
    };
    const std::string original = ReadFile(doc);
    std::string previous;
    for (const Case& c : cases) {
        // Clears the previous row's result, so a run that writes nothing cannot pass on an old
        // file. Removing a file that does not exist is no error here.
        std::filesystem::remove(out);
        Outcome r =
            Muvora("run " + doc.string() + " " + c.command + " --select " + c.select + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.command << "\n" << r.err;
        EXPECT_EQ(Layout(out), c.layout ? c.layout : previous) << c.command;
        // Each expected line is looked for on its own anywhere in the messages, so neither the
        // order of the undo steps nor extra output is checked.
        std::istringstream said(c.transcript);
        for (std::string line; std::getline(said, line);)
            EXPECT_NE(r.err.find(line), std::string::npos) << c.command << "\n" << r.err;
        EXPECT_NE(r.err.find(refresh), std::string::npos) << c.command << ": a saved chart is redisplayed\n"
                                                          << r.err;
        if (c.layout) previous = c.layout;

        // The cancelled run writes to a name of its own, because the file from the successful run
        // still exists and would hide whether this one saved anything.
        r = Muvora("run " + doc.string() + " " + c.command + " --select " + c.select + " --cancel-at 1 -o " +
                   out.string() + "-cancelled");
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_FALSE(std::filesystem::exists(out.string() + "-cancelled")) << c.command;
        EXPECT_EQ(r.err.find(refresh), std::string::npos) << c.command << ": nothing to redisplay\n" << r.err;
        // Covers both runs: with -o, the successful one must leave its input alone too.
        EXPECT_TRUE(ReadFile(doc) == original) << c.command;
    }
}

TEST_F(SpacingCommands, TheRefreshFreezesTheSelectedAutomaticChartsAndRestoresTheWidths) {
    // Measure 3's chart has one handle: compressing changes nothing there, but the refresh's +1 and
    // -1 run over the whole selection and leave it manual at its frozen spacing.
    Outcome r = Muvora("run " + doc.string() + " 103 --set 1=20 --select 1:1-3 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string layout = Layout(out);
    // One line for all three measures shows that each is back at 230 after the +1 and -1.
    EXPECT_NE(layout.find("measure 1-3 time 4/4 key C width 230 spacing 2\n"), std::string::npos) << layout;
    // The frozen values are the automatic ones from the score: handle 0@20/24 becomes 0@24, and
    // width 100 auto 110 becomes 110.
    EXPECT_NE(layout.find("chart 3 width 110 auto 1\n  0@24\n"), std::string::npos) << layout;
    // This chart was manual already, so it keeps its width of 180 and its first handle at 20. The
    // last handle moves from 140 to 112, which widens the space after it from 40 to 68. Chart 1 is
    // not checked here; the first row of the test above covers it for the same option.
    EXPECT_NE(layout.find("chart 2 width 180 auto 1\n  0@20 1024@48/1 2048@80/1 3072@112/1\n"),
              std::string::npos)
        << layout;
}

// Option 3 decides whether 0x2000 appears in the flags, while option 4 is on in both rows and
// gives 0x4000 in flags2.
TEST_F(SpacingCommands, ResetRepairsTheSelectedMeasuresFlagBits) {
    struct Case {
        const char* options;
        const char* measure1;
    } cases[] = {
        {"--set 3=1 --set 4=1", "measure 1 time 4/4 key C width 230 spacing 2 flags 0x2000 flags2 0x4000\n"},
        {"--set 3=0 --set 4=1", "measure 1 time 4/4 key C width 230 spacing 2 flags2 0x4000\n"},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " 158 " + c.options + " --select 1:1 -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
        // The whole output is compared, so a second undo step, such as the refresh that follows a
        // saved chart, would fail here.
        EXPECT_EQ(r.err, "undo edit: MV Reset\n") << c.options;
        // Only the start of the layout is compared, as long as the expected text. That text ends
        // in a newline, so measure 1 must stand on a line of its own with no further fields; the
        // other measures and the charts are not checked.
        EXPECT_EQ(Layout(out).substr(0, std::string(c.measure1).size()), c.measure1) << c.options << "\n"
                                                                                     << Layout(out);
        // Without -o a run saves into the document itself, so the comparison with the original
        // would show anything a cancelled reset had stored.
        r = Muvora("run " + doc.string() + " 158 " + c.options + " --select 1:1 --cancel-at 1");
        EXPECT_EQ(r.status, 1) << c.options;
        EXPECT_TRUE(ReadFile(doc) == original) << c.options;
    }
}

} // namespace
