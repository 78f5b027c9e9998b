// Beam Breaker on small scores: beam starts and secondary-beam-break records as the host holds
// them after the run. The command's dialog cannot be skipped, so the runs go through the kernel.
#include "beambreaker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "../../../kernel/driverfixture.h"

namespace {

using Items = std::vector<std::pair<int, int>>;

struct BeamCase {
    const char* music; // measure 1 of a 4/4 staff
    Items options;
    const char* expected; // as Beams() writes it
};

struct BeamBreakerTest : DriverTest {
    TSBBKernel bb;
    // Each case on a fresh score and a fresh run, the preset options first.
    void Check(const std::vector<BeamCase>& cases, const Items& preset = {}) {
        for (const BeamCase& c : cases) {
            SCOPED_TRACE(c.music);
            host::frames::ForgetFrames();
            bb = TSBBKernel{};
            Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n ") + c.music + "\n");
            for (const Items* items : {&preset, &c.options})
                for (const auto& [item, value] : *items)
                    bb.options[item - 1] = value;
            Selection(1);
            ASSERT_TRUE(bb.Go());
            EXPECT_EQ(Beams(), c.expected);
        }
    }
    void Run(const std::string& score, const std::string& music,
             std::initializer_list<std::pair<int, int>> items, int measures = 1) {
        Build("staff 1\n" + score + "music 1 1\n " + music + "\n");
        for (const auto& [item, value] : items)
            bb.options[item - 1] = value;
        Selection(measures);
        ASSERT_TRUE(bb.Go());
    }
    // The host's selection, which the run takes again.
    void Selection(int measures) {
        Select(1, 1, 1, measures);
        Immediate_SelRegion = region;
        Immediate_DocRegion = region;
    }
    // Each entry of the measure: '|' before it when it starts a beam group, then its secondary
    // breaks as nine digits when it has a record.
    static std::string Beams(int measure = 1) {
        std::string out;
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), 0, 1, FX_VERSION);
        if (!f) return "none";
        for (int i = 0; i < f->count; ++i) {
            const EXENTRY e = f->entries[i];
            if (i) out += ' ';
            out += (e.flags & EF_BEAMSTART) ? '|' : '.';
            EDTSecBeamBreak rec;
            if (fx_loadsecbeambreak(int(e.entryNumber), rec)) {
                out += (e.flags & EF_SECBEAM) ? "s" : "?";
                for (uint8_t b : rec.breaks)
                    out += char('0' + b);
            }
        }
        FX_FreeTGF(f, FX_VERSION);
        return out;
    }
};

constexpr const char* k16ths = "C4:16 =D4:16 =E4:16 =F4:16 =G4:16 =A4:16 =B4:16 =C5:16 C4:2";
constexpr const char* k32nds = "C4:32 =D4:32 =E4:32 =F4:32 =G4:32 =A4:32 =B4:32 =C5:32 C4:4 C4:2";

TEST_F(BeamBreakerTest, SixteenthsBreakEverySecondaryBeamOnTheBeat) {
    Run("measure 1\n", k16ths, {{7, 1}});
    EXPECT_EQ(Beams(), "| . . . .s111111111 . . . |");
}

TEST_F(BeamBreakerTest, ThirtySecondsKeepTheSixteenthBeam) {
    Run("measure 1\n", k32nds, {{7, 1}});
    EXPECT_EQ(Beams(), "| . . . .s011111111 . . . | |");
}

TEST_F(BeamBreakerTest, ABreakWithBreaksInsideItsHalvesGoesOneLevelDeeper) {
    std::string run = "C4:32";
    for (int i = 1; i < 16; ++i)
        run += " =C4:32";
    Run("measure 1\n", run + " C4:2", {{7, 1}});
    EXPECT_EQ(Beams(), "| . . . .s011111111 . . . .s111111111 . . . .s011111111 . . . |");
}

TEST_F(BeamBreakerTest, AllSecondaryBeamsWhenAsked) {
    Run("measure 1\n", k32nds, {{7, 1}, {11, 1}});
    EXPECT_EQ(Beams(), "| . . . .s111111111 . . . | |");
}

TEST_F(BeamBreakerTest, FourValuesAreDividedWhenUnequalOrAsked) {
    const std::vector<BeamCase> cases = {
        {"C4:16 =D4:16 =E4:16 =F4:16 G4:4 G4:2", {{7, 1}}, "| . . . | |"},
        {"C4:16 =D4:16 =E4:16 =F4:16 G4:4 G4:2", {{7, 1}, {10, 1}}, "| . .s111111111 . | |"},
        {"C4:16. =D4:32 =E4:16 =F4:16 G4:4 G4:2", {{7, 1}}, "| . .s111111111 . | |"},
    };
    Check(cases);
}

TEST_F(BeamBreakerTest, ADottedQuarterGroupIsDividedInThree) {
    // Six thirty-seconds: no beat of the measure lies inside the group.
    Run("measure 1\n", "C4:32 =D4:32 =E4:32 =F4:32 =G4:32 =A4:32 C4:4. C4:4..", {{7, 1}});
    EXPECT_EQ(Beams(), "| . .s011111111 . .s011111111 . | |");
}

TEST_F(BeamBreakerTest, TupletsDivideByTheirOwnTable) {
    const std::vector<BeamCase> cases = {
        // Nine thirty-seconds in the time of eight: three sub-groups.
        {"[9:8/32 C4:32 =C4:32 =C4:32 =C4:32 =C4:32 =C4:32 =C4:32 =C4:32 =C4:32] C4:4 C4:2",
         {{7, 1}},
         "| . . .s011111111 . . .s011111111 . . | |"},
        // Twelve sixteenths in the time of eight give no division of their own: the meter's beat
        // parts them, then each half is halved again.
        {"[12:8/16 C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16 =C4:16] C4:2",
         {{7, 1}},
         "| . . .s111111111 . . .s111111111 . . .s111111111 . . |"},
    };
    Check(cases);
}

TEST_F(BeamBreakerTest, RemovesExistingBreaksFirst) {
    Run("measure 1\n", k16ths, {{7, 1}});
    bb.options[10] = 1; // all secondary beams: the records are written again
    bb.options[11] = 1;
    ASSERT_TRUE(bb.Go());
    EXPECT_EQ(Beams(), "| . . . .s111111111 . . . |");
}

TEST_F(BeamBreakerTest, PrimaryBeamsBreakOnBeats) {
    const char* eighths = "C4:8 =D4:8 =E4:8 =F4:8 =G4:8 =A4:8 =B4:8 =C5:8";
    const std::vector<BeamCase> cases = {
        // Only short values: eighths are not shorter than 512, nothing breaks.
        {eighths, {{1, 1}}, "| . . . . . . ."},
        // Any limit above the eighth: a break is pending from the first beat, every later beat starts anew.
        {eighths, {{1, 1}, {4, 1024}, {6, 0}}, "| . | . | . | ."},
        // Options 3 and 5 off: every beat of the measure.
        {eighths, {{1, 1}, {3, 0}, {5, 0}}, "| . | . | . | ."},
        // A short rest off the beat grid parts its beat from the one before and the next beat starts
        // anew; option 6 breaks every beat of the measure.
        {"C4:8 =D4:8 =E4:16 =r:16 =F4:8 =G4:8 =A4:8 =B4:8 =C5:8",
         {{1, 1}, {3, 0}, {5, 1}, {6, 0}},
         "| . | . . | . . ."},
        {"C4:8 =D4:8 =E4:16 =r:16 =F4:8 =G4:8 =A4:8 =B4:8 =C5:8",
         {{1, 1}, {3, 0}, {5, 1}, {6, 1}},
         "| . | . . | . | ."},
    };
    Check(cases, {{2, 1024}, {3, 1}, {4, 512}, {5, 1}, {6, 1}});
}

TEST_F(BeamBreakerTest, RestOptions) {
    const std::vector<BeamCase> cases = {
        // 13: every rest out of the beams, and the entry after it
        {"C4:8 =r:8 =D4:8 =E4:8 F4:2", {{13, 1}}, "| | | . |"},
        // 14 + 15 + 16: a note on the second eighth after a rest
        {"r:8 =C4:8 D4:2.", {{14, 1}, {15, 1}, {16, 1}}, "| | |"},
        // 16 needs 15
        {"r:8 =C4:8 D4:2.", {{14, 1}, {16, 1}}, "| . |"},
        // 14 + 17: the rests of the quarter out; with 18 also the entries on half a quarter
        {"C4:16 =r:16 =D4:8 E4:2.", {{14, 1}, {15, 1}, {17, 1}, {18, 0}}, "| | | |"},
        {"C4:8 =D4:16 =r:16 E4:2.", {{14, 1}, {15, 1}, {17, 1}, {18, 1}}, "| | | |"},
        // 14 + 15: a beamed rest with a beam start and no other rest behind it frees the next entry
        {"C4:4 r:16 =D4:16 =E4:8 F4:2", {{14, 1}, {15, 1}}, "| | | . |"},
        // 14 + 15: a short rest ending the quarter after equal notes starts its own group
        {"C4:16 =D4:16 =E4:16 =r:16 F4:2.", {{14, 1}, {15, 1}}, "| . . | |"},
    };
    Check(cases);
}

TEST_F(BeamBreakerTest, ARunAfterAFailedDivisionStillBreaks) {
    Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n ") + k16ths + "\n");
    Selection(1);
    const std::string before = Music();
    bb.options[6] = 1;
    // Every run fails inside a division eleven times over: the depth must not stay raised.
    for (int i = 0; i < 12; ++i) {
        bb.onDivide = [] { throw std::runtime_error("injected"); };
        EXPECT_THROW(bb.Go(), std::runtime_error);
        EXPECT_EQ(bb.Depth(), 0);
    }
    EXPECT_EQ(Music(), before) << "the failed runs were rolled back";
    bb.onDivide = nullptr;
    ASSERT_TRUE(bb.Go());
    EXPECT_EQ(Beams(), "| . . . .s111111111 . . . |");
}

TEST_F(BeamBreakerTest, CancelLeavesTheMusic) {
    Build(std::string("staff 1\nmeasure 1-3\nmusic 1 1\n ") + k16ths + " | " + k16ths + " | " + k16ths +
          "\n");
    const std::string before = Music();
    bb.options[6] = 1;
    Selection(3);
    host::CancelAtProgress(2);
    EXPECT_FALSE(bb.Go());
    EXPECT_EQ(Music(), before);
    EXPECT_EQ(Beams(1), "| . . . . . . . |");
}

TEST(DefaultDivTable, SubGroupsPerTuplet) {
    const int expected[33] = {0, 0, 2, 3, 4, 5, 0, 7, 2, 3, 2, 0, 0, 0, 2, 3, 4,
                              0, 6, 0, 4, 3, 2, 0, 6, 5, 2, 0, 4, 0, 3, 0, 8};
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(DefaultDivTable[i], expected[i]) << i;
}

} // namespace
