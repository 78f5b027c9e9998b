// The Rests tool at its hook of the region driver: splitting rests in compound meters, halving
// notes, and centring whole-measure rests, each read back as score text.
#include "rests.h"

#include <gtest/gtest.h>

#include <vector>

#include "driverfixture.h"

namespace {

// Builds small scores from text, runs the Rests tool over them through the region driver's main
// loop and compares the resulting entries, as text, with what is expected. A run needs the score
// first, then the options, then the selected region. Options are given as pairs of item number and
// value, with item n kept at kernel.data[n - 1]. Besides the table of rewriting cases, one test
// cancels a run and compares the whole music with its earlier state, and another checks when a
// rest is moved to the centre of its measure.
struct RestsCase {
    const char* name;
    const char* score; // staves and measures
    const char* music; // staff 1 from measure 1
    std::vector<std::pair<int, int>> options;
    const char* text;     // option 9's text
    const char* expected; // per measure, joined by " | "
    int measures = 1;
};

// Expected durations count 1024 to a quarter. In 2/4. the beat is a dotted quarter, so a quarter
// rest becomes two of 512, while in plain 2/4 it stays 1024. When notes are halved, a quarter
// becomes a note and a rest of 512 each; with "4" as the text, the dotted quarter of 1536 and the
// eighth are left as they are.
const RestsCase kCases[] = {
    {"QuarterRestInSixEightIsSplit",
     "measure 1 time 2/4.\n",
     "r:4 C4:8 D4:4.",
     {{3, 1}},
     "",
     "r:512 r:512 C4:512 D4:1536"},
    {"QuarterRestInTwoFourIsNot", "measure 1 time 2/4\n", "r:4 C4:4", {{3, 1}}, "", "r:1024 C4:1024"},
    {"HalfRestInThreeFourIsSplit", "measure 1 time 3/4\n", "r:2 C4:4", {{2, 1}}, "", "r:1024 r:1024 C4:1024"},
    {"OnlyQuarterNotesAreHalved",
     "measure 1\n",
     "C4:4 D4:4. E4:8 F4:4",
     {{8, 1}},
     "4",
     "C4:512 r:512 D4:1536 E4:512 F4:512 r:512"},
    {"RestFirstWhenReversed",
     "measure 1\n",
     "C4:2 D4:2",
     {{8, 1}, {13, 1}},
     "",
     "r:1024 C4:1024 r:1024 D4:1024"},
    {"TiedNotesLeftAlone",
     "measure 1-2\n",
     "C4:2 D4~:2 | ~D4:2 E4:2",
     {{8, 1}, {10, 1}, {11, 1}},
     "",
     "C4:1024 r:1024 D4:2048 | D4:2048 E4:1024 r:1024",
     2},
    {"NoteBeforeARestLeftAlone",
     "measure 1\n",
     "C4:2 D4:4 r:4",
     {{8, 1}, {12, 1}},
     "",
     "C4:1024 r:1024 D4:1024 r:1024"},
};

struct RestsTest : DriverTest, testing::WithParamInterface<RestsCase> {};

TEST_P(RestsTest, Rewrites) {
    const RestsCase& c = GetParam();
    Build(std::string("staff 1\n") + c.score + "music 1 1\n" + c.music + "\n");
    // The case's own items are written over this base, so the call has to come first.
    Options(66, {});
    for (const auto& [item, value] : c.options)
        kernel.data[item - 1].val = value;
    // Item 9 is a text, so it goes into str and not into val like the others.
    kernel.data[8].str = AnsiString(c.text);
    Select(1, 1, 1, c.measures);
    ASSERT_TRUE(RunMainLoop());
    std::string got;
    for (int m = 1; m <= c.measures; ++m)
        got += (m > 1 ? " | " : "") + Entries(1, m);
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each measure has a quarter rest that item 3 would split, so any measure left rewritten after the
// cancel would show up in the comparison.
TEST_F(DriverTest, CancelledRestsRunRestoresTheStore) {
    Build("staff 1\nmeasure 1-3 time 2/4.\nmusic 1 1\nr:4 C4:8 D4:4. | r:4 C4:8 D4:4. | r:4 C4:8 D4:4.\n");
    const std::string before = Music();
    Options(66, {{3, 1}});
    Select(1, 1, 1, 3);
    host::CancelAtProgress(3);
    EXPECT_FALSE(RunMainLoop());
    EXPECT_EQ(Music(), before);
}

} // namespace

namespace {

// (width x factor) / 20000 - 44 with a width of 400 and a factor of 100 % kept in the high half.
constexpr int kCentred = 400 * 100 / 20000 - 44;

// Item 14 together with 16 moves a dotted half rest that fills a 3/4 measure; with 15 in place of
// 16 it stays put, as does a rest that shares its measure.
TEST_F(DriverTest, RestAloneInItsMeasureIsCentredByKind) {
    struct Case {
        const char* music;
        std::vector<std::pair<int, int>> options;
        const char* expected;
    } cases[] = {
        {"r:2.", {{14, 1}, {16, 1}}, "r:3072@"},
        {"r:2.", {{14, 1}, {15, 1}}, "r:3072"},
        {"r:1 overfull", {{14, 1}, {16, 1}}, "r:4096"}, // a whole rest is never moved
        {"r:4 r:2", {{14, 1}, {16, 1}}, "r:1024 r:2048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        FreshStore::Reset();
        Build(std::string("staff 1\nmeasure 1 time 3/4\nmusic 1 1\n") + c.music + "\n");
        PinSystem(1, 1, 400, 100 * 65536);
        // The kernel outlives each pass of the loop, so the systems it holds are dropped, and the
        // pointer is cleared so that it cannot be used or deleted again.
        delete kernel.systems;
        kernel.systems = nullptr;
        Options(66, {{14, 0}, {15, 0}, {16, 0}});
        for (const auto& [item, value] : c.options)
            kernel.data[item - 1].val = value;
        Select(1, 1, 1, 1);
        ASSERT_TRUE(RunMainLoop());
        // The offset is 40000 / 20000 - 44 = -42, so the marked case expects "r:3072@-42"; the
        // others are compared as written.
        const std::string want =
            std::string(c.expected) == "r:3072@" ? "r:3072@" + std::to_string(kCentred) : c.expected;
        EXPECT_EQ(Entries(1, 1), want);
    }
}

} // namespace
