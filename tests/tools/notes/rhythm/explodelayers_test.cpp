// Explode to Layers on small scores: the chords of layer 1 dealt out to the layers of the source
// staff and of the staves below, read back as score text.
#include "explodelayers.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../kernel/driverfixture.h"
#include "noteservices.h"

namespace {

struct ExplodeTest : DriverTest {
    // The options' defaults, pitch names as the MIDI keys the kernel makes of them.
    void SetUp() override {
        DriverTest::SetUp();
        kernel.tool = 84;
        const int defaults[15] = {2, 2, 1, 0, 1, 1, 2, 60, 84, 53, 79, 48, 69, 36, 62};
        for (int k = 0; k < 15; ++k)
            kernel.data[k].val = defaults[k];
        kernel.data[3].str = AnsiString("SATB");
    }
    bool Run(const std::string& text, std::initializer_list<std::pair<int, int>> items, int slots = 1,
             int measures = 1) {
        Build(text);
        for (const auto& [item, value] : items)
            kernel.data[item - 1].val = value;
        Select(1, 1, slots, measures);
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        const bool ok = ExplodeToLayers(kernel);
        FX_EndMassEdit(kernel.massEdit, int16_t(ok ? 0 : 1), FX_VERSION);
        kernel.massEdit = nullptr;
        return ok;
    }
};

TEST_F(ExplodeTest, TwoVoicesOnTheSourceStaff) {
    ASSERT_TRUE(Run("staff 1\nmeasure 1\nmusic 1 1\n C4+E4:2 D4+G4:2\n", {}));
    EXPECT_EQ(Entries(1, 1, 0), "E4:2048 G4:2048");
    EXPECT_EQ(Entries(1, 1, 1), "C4:2048 D4:2048");
}

TEST_F(ExplodeTest, TheChosenVoiceTakesTheExtraNotes) {
    ASSERT_TRUE(Run("staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n C4+E4+G4+C5:1\n",
                    {{1, 1}, {2, 3}, {5, 1}, {6, 0}}));
    EXPECT_EQ(Entries(1, 1), "G4+C5:4096");
    EXPECT_EQ(Entries(2, 1), "E4:4096");
    EXPECT_EQ(Entries(3, 1), "C4:4096");
}

TEST_F(ExplodeTest, SingleNotesSoundInSeveralVoicesAtMostTwelveTimes) {
    ASSERT_TRUE(Run("staff 1\nmeasure 1\nmusic 1 1\n C4:1\n", {}));
    EXPECT_EQ(Entries(1, 1, 0), "C4:4096");
    EXPECT_EQ(Entries(1, 1, 1), "C4:4096");
    // Forty copies asked: twelve made; voice 1 takes the extra ones.
    ASSERT_TRUE(Run("staff 1\nmeasure 1\nmusic 1 1\n D4:1\n", {{7, 40}}));
    std::string eleven = "D4";
    for (int i = 1; i < 11; ++i)
        eleven += "+D4";
    EXPECT_EQ(Entries(1, 1, 0), eleven + ":4096");
    EXPECT_EQ(Entries(1, 1, 1), "D4:4096");
}

TEST_F(ExplodeTest, ALayerGettingOnlyRestsIsLeftAsItWas) {
    ASSERT_TRUE(Run("staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C4+E4:1 | r:1\nmusic 2 1\n F4:1 | G4:1\n",
                    {{3, 0}, {6, 0}}, 1, 2));
    EXPECT_EQ(Entries(2, 1, 0), "E4:4096");
    EXPECT_EQ(Entries(2, 1, 1), "C4:4096");
    EXPECT_EQ(Entries(2, 2, 0), "G4:4096") << "the rests of measure 2 were not written over it";
    EXPECT_EQ(Entries(1, 1, 0), "C4+E4:4096") << "the source is kept";
}

TEST_F(ExplodeTest, AnOverwrittenSourceLosesItsChordsEvenWhenItGetsOnlyRests) {
    // One voice per staff, C4 alone: nearer the alto's centre than the soprano's, so it leaves
    // the source staff's layer with a rest.
    ASSERT_TRUE(Run("staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n C4:1\n", {{1, 1}, {7, 1}, {6, 0}}));
    EXPECT_EQ(Entries(1, 1, 0), "r:4096");
    EXPECT_EQ(Entries(2, 1, 0), "C4:4096");
}

TEST_F(ExplodeTest, RangesPlaceAChordWithFewerNotesThanVoices) {
    // Four voices on four staves: a high and a low note go to soprano and bass.
    ASSERT_TRUE(Run("staff 1\nstaff 2\nstaff 3\nstaff 4\nmeasure 1\nmusic 1 1\n C2+A5:1\n",
                    {{1, 1}, {2, 4}, {6, 0}, {7, 1}}));
    EXPECT_EQ(Entries(1, 1), "A5:4096");
    EXPECT_EQ(Entries(2, 1), "") << "voices with rests only are not written";
    EXPECT_EQ(Entries(3, 1), "");
    EXPECT_EQ(Entries(4, 1), "C2:4096");
}

// The configuration names each voice's range by its letter; a letter other than S, A, T, B is
// read as alto, and a configuration shorter than the voices deals the notes from the top.
TEST_F(ExplodeTest, TheConfigurationChoosesEachVoicesRange) {
    struct Case {
        const char* configuration;
        const char* staves[4];
    } const cases[] = {
        {"BxQS", {"C2:4096", "", "", "A5:4096"}},
        {"SxQB", {"A5:4096", "", "", "C2:4096"}},
        {"", {"A5:4096", "C2:4096", "", ""}},
        {"SAT", {"A5:4096", "C2:4096", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        Reset();
        kernel.data[3].str = AnsiString(c.configuration);
        ASSERT_TRUE(Run("staff 1\nstaff 2\nstaff 3\nstaff 4\nmeasure 1\nmusic 1 1\n C2+A5:1\n",
                        {{1, 1}, {2, 4}, {6, 0}, {7, 1}}));
        for (int staff = 1; staff <= 4; ++staff)
            EXPECT_EQ(Entries(staff, 1), c.staves[staff - 1]) << staff;
    }
}

TEST_F(ExplodeTest, JoinsTheRestsOfTheDestinationLayers) {
    ASSERT_TRUE(Run("staff 1\nmeasure 1\nmusic 1 1\n C4+E4:2 r:2\n", {}));
    const std::string music = Music();
    EXPECT_NE(music.find("E4{id=2}:2 r:2,f=0x1000000"), std::string::npos) << music;
}

struct BadCase {
    const char* name;
    std::vector<std::pair<int, int>> items;
    int slots;
    const char* message;
};

const BadCase kBadCases[] = {
    {"ElevenStaves", {{1, 1}, {2, 11}}, 1, "Can explode to a maximum of 10 staves"},
    {"TwoStavesSelected", {}, 2, "Please select a region from exactly one staff"},
    {"UnknownPitchName", {{10, 0}}, 1, "\"H9\" is no pitch name."},
    {"NoLayers", {{1, 0}}, 1, "The layers per staff must be 1 to 4"},
    {"MissingStaff", {{2, 8}}, 1, "Cannot find destination staff"},
};

struct ExplodeRefuses : ExplodeTest, testing::WithParamInterface<BadCase> {};

TEST_P(ExplodeRefuses, BadSettingsBeforeAnythingChanges) {
    const BadCase& c = GetParam();
    Build("staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n C4+E4:1\n");
    const std::string before = Music();
    kernel.data[9].str = AnsiString("H9");
    for (const auto& [item, value] : c.items)
        kernel.data[item - 1].val = value;
    Select(1, 1, c.slots, 1);
    kernel.massEdit = FX_StartMassEdit(&region, 1, FX_VERSION);
    EXPECT_FALSE(ExplodeToLayers(kernel));
    FX_EndMassEdit(kernel.massEdit, 1, FX_VERSION);
    kernel.massEdit = nullptr;
    EXPECT_EQ(Music(), before);
    ASSERT_FALSE(alerts.Transcript().empty());
    EXPECT_NE(alerts.Transcript().back().text.find(c.message), std::string::npos)
        << alerts.Transcript().back().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplodeRefuses, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SATBOfs, LettersOfTheConfiguration) {
    const AnsiString satb("SATB"), odd("SxB");
    EXPECT_EQ(SATBOfs(0, satb), 0);
    EXPECT_EQ(SATBOfs(1, satb), 1);
    EXPECT_EQ(SATBOfs(2, satb), 2);
    EXPECT_EQ(SATBOfs(3, satb), 3);
    EXPECT_EQ(SATBOfs(4, satb), 1) << "past the end";
    EXPECT_EQ(SATBOfs(1, odd), 1) << "none of S, A, T, B";
    EXPECT_EQ(SATBOfs(2, odd), 3);
}

} // namespace
