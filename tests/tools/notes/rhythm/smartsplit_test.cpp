// Smart Split Point on two small staves: which notes change staff and how the other staff makes
// room, read back as score text.
#include "smartsplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../kernel/driverfixture.h"
#include "ddef.h"
#include "noteservices.h"
#include "optionstring.h"

namespace {

constexpr const char* kStaves = "staff 1\nstaff 2 clef bass\nmeasure 1-2\n";

struct SmartSplitTest : DriverTest {
    bool Run(const std::string& music, const std::vector<std::pair<int, int>>& items, int slots = 2,
             int measures = 1) {
        Build(std::string(kStaves) + music);
        kernel.tool = 81;
        DataDefaults(Dialog[81], 81, 1, kernel.data);
        kernel.data[0].val = 55; // G3, as the kernel turns the pitch names into keys
        kernel.data[1].val = 69; // A4
        for (const auto& [item, value] : items)
            kernel.data[item - 1].val = value;
        Select(1, 1, slots, measures);
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        const bool ok = SmartSplitPoint(kernel);
        FX_EndMassEdit(kernel.massEdit, int16_t(ok ? 0 : 1), FX_VERSION);
        kernel.massEdit = nullptr;
        return ok;
    }
};

struct Case {
    const char* name;
    const char* music;
    std::vector<std::pair<int, int>> items;
    const char* upper; // Entries of both staves' layer 1 in measure 1 after the run
    const char* lower;
};

const Case kCases[] = {
    // A tenth is wider than the hand's octave: its bottom note (at most A4) goes down.
    {"WideChordLosesItsBottom", "music 1 1\n C4+E5:1\nmusic 2 1\n C3:1\n", {}, "E5:4096", "C3+C4:4096"},
    // Below G3 in the upper staff moves down even in a narrow chord.
    {"LowNoteMovesDown",
     "music 1 1\n F3:2 C5:2\nmusic 2 1\n C3:2 C3:2\n",
     {},
     "r:2048 C5:2048",
     "C3+F3:2048 C3:2048"},
    // Above A4 in the lower staff moves up.
    {"HighNoteMovesUp", "music 1 1\n C5:1\nmusic 2 1\n C3+B4:1\n", {}, "B4+C5:4096", "C3:4096"},
    // A longer held note in the other staff is split for the moved note (option 13) ...
    {"HeldNoteSplits",
     "music 1 1\n C4:4 F3:4 C4:2\nmusic 2 1\n C3:1\n",
     {{15, 0}, {4, 0}},
     "C4:1024 r:1024 C4:2048",
     "C3:1024 F3:1024 r:2048"},
    // ... or, without shortening, takes it in a second voice.
    {"HeldNoteOpensVoice2",
     "music 1 1\n C4:4 F3:4 C4:2\nmusic 2 1\n C3:1\n",
     {{13, 0}, {15, 0}, {4, 0}},
     "C4:1024 r:1024 C4:2048",
     "C3:4096 r:1024 F3:1024 r:2048"},
    // B3 leaps a ninth down from the C5 before it (at least the largest leap, an octave): it moves,
    // and the now resting upper staff does not pull it back.
    {"LeapMovesDown",
     "music 1 1\n C5:4 B3:4 C5:2\nmusic 2 1\n C3:4 C3:4 C3:2\n",
     {{15, 0}, {4, 0}},
     "C5:1024 r:1024 C5:2048",
     "C3:1024 C3+B3:1024 C3:2048"},
    // The same leap from a note at the measure's start is not looked at.
    {"NoLeapTestAtTheMeasureStart",
     "music 1 1\n B3:4 C5:4 C5:2\nmusic 2 1\n C3:4 C3:4 C3:2\n",
     {{15, 0}, {4, 0}},
     "B3:1024 C5:1024 C5:2048",
     "C3:1024 C3:1024 C3:2048"},
    // A chord of twelve notes takes no more.
    {"TwelveNotesAreFull",
     "music 1 1\n C4+E5:1\nmusic 2 1\n C2+D2+E2+F2+G2+A2+B2+C3+D3+E3+F3+G3:1\n",
     {},
     "C4+E5:4096",
     "C2+D2+E2+F2+G2+A2+B2+C3+D3+E3+F3+G3:4096"},
    // An empty staff first takes the other staff's rhythm as rests.
    {"EmptyStaffTakesTheRhythm",
     "music 1 1\n C4:4 F3:4 C4:2\n",
     {{15, 0}, {4, 0}},
     "C4:1024 r:1024 C4:2048",
     "r:1024 F3:1024 r:2048"},
    // The moved note would cross the held chord's top: refused, the held note is not split.
    {"NoCrossing",
     "music 1 1\n C4:4 F3:4 r:2\nmusic 2 1\n C5:2 C3+B4:2\n",
     {{15, 0}, {4, 0}},
     "C4:1024 F3:1024 B4:2048",
     "C5:2048 C3:2048"},
};

struct SmartSplitCases : SmartSplitTest, testing::WithParamInterface<Case> {};

TEST_P(SmartSplitCases, MovesNotesBetweenTheStaves) {
    const Case& c = GetParam();
    ASSERT_TRUE(Run(c.music, c.items));
    EXPECT_EQ(Entries(1, 1), c.upper);
    EXPECT_EQ(Entries(2, 1), c.lower);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmartSplitCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the tied C4 has left the tenth, its continuation in the measure follows by the tie rule; the
// one that starts the next measure stays.
TEST_F(SmartSplitTest, ATiedPairMovesTogetherInsideItsMeasure) {
    ASSERT_TRUE(Run("music 1 1\n C4~+E5:2 ~C4~:2 | ~C4:1\nmusic 2 1\n C3:2 C3:2 | C3:1\n", {}, 2, 2));
    EXPECT_EQ(Entries(1, 1), "E5:4096");
    EXPECT_EQ(Entries(2, 1), "C3+C4:2048 C3+C4:2048");
    EXPECT_EQ(Entries(1, 2), "C4:4096");
    EXPECT_EQ(Entries(2, 2), "C3:4096");
}

TEST_F(SmartSplitTest, ARefusedMoveLeavesBothStavesAsTheyWere) {
    // F3 is due to move down, but only into the held C5, which it would cross: the split made for it
    // is undone, and nothing else changes, so nothing is written.
    const char* music = "music 1 1\n C4:4 F3:4 r:2\nmusic 2 1\n C5:1\n";
    Build(std::string(kStaves) + music);
    const std::string before = Music();
    ASSERT_TRUE(Run(music, {{15, 0}, {4, 0}, {5, 0}}));
    EXPECT_EQ(Music(), before);
}

TEST_F(SmartSplitTest, TheWrongNumberOfStavesIsRefused) {
    for (int slots : {1, 3}) {
        Build("staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n C4+E5:1\n");
        const std::string before = Music();
        kernel.tool = 81;
        DataDefaults(Dialog[81], 81, 1, kernel.data);
        kernel.data[0].val = 55;
        kernel.data[1].val = 69;
        Select(1, 1, slots, 1);
        EXPECT_FALSE(SmartSplitPoint(kernel));
        EXPECT_EQ(Music(), before);
        ASSERT_FALSE(alerts.Transcript().empty());
        EXPECT_EQ(alerts.Transcript().back().text, "Please select measures from two staves");
    }
}

} // namespace
