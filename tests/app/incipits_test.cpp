// Incipits end to end: each selected system's page width made that of its measures through muvora
// run, the page limit of option 1, and runs that change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runfixture.h"

namespace {

// Pages 2448 wide with margins of 144: 2160 for the music. System 1 holds 720 EVPU of measures,
// system 2 3000.
constexpr const char* kScore =
    "staff 1\nmeasure 1-3\nmeasure 4-6 width 1000\nmusic 1 1\n"
    " C4:1 | C4:1 | C4:1 | C4:1 | C4:1 | C4:1\n"
    "system 1 measures 1-3 staves 1 locked\nsystem 2 measures 4-6 staves 1 locked\n";

struct Incipits : CommandRun {
    void SetUp() override {
        Make("incipits", kScore);
        setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("MUVORA_PREFS_DIR");
        CommandRun::TearDown();
    }
};

TEST_F(Incipits, SelectedSystemsTakeTheirMeasuresWidth) {
    const std::string unchanged1 = "system 1 measures 1-3 margins 0 0 staves 1 locked\n";
    const std::string unchanged2 = "system 2 measures 4-6 margins 0 0 staves 1 locked\n";
    struct Case {
        const char* args;
        std::string systems;
    } cases[] = {
        // A system's last measure alone selects it; its right margin takes up what the music leaves.
        {"--select 1:3", "system 1 measures 1-3 margins 0 -1440 staves 1 locked\n" + unchanged2},
        {"--select 1:1", "system 1 measures 1-3 margins 0 -1440 staves 1 locked\n" + unchanged2},
        // Neither its first nor its last measure: left alone.
        {"--select 1:2", unchanged1 + unchanged2},
        // Music wider than the page keeps the page width, or reaches past the margin without option 1.
        {"--select 1:4-6", unchanged1 + unchanged2},
        {"--select 1:4-6 --set 1=0", unchanged1 + "system 2 measures 4-6 margins 0 840 staves 1 locked\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() + " Incipits... " + c.args + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find("undo edit: MV Incipits"), std::string::npos);
        EXPECT_EQ(Lines(out, {"system"}), c.systems) << c.args;
        EXPECT_EQ(Lines(out, {"measure"}), Lines(doc, {"measure"}));
    }
    // A system already as wide as its measures: a second run changes nothing.
    Outcome r = Muvora("run " + doc.string() + " Incipits... --select 1:1-3");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string once = ReadFile(doc);
    r = Muvora("run " + doc.string() + " Incipits... --select 1:1-3");
    EXPECT_EQ(ReadFile(doc), once);
}

TEST_F(Incipits, ASystemScaledToZeroIsLeftAloneWithANotice) {
    Make("incipits-unscaled",
         "staff 1\nmeasure 1-2\nsystem 1 measures 1-2 words -96 -96 0 0 staves 1 locked\n");
    const std::string original = Lines(doc, {"system"});
    Outcome r = Muvora("run " + doc.string() + " Incipits... --select 1:1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("Systems or pages whose scaling is 0 were left as they were."),
              std::string::npos);
    EXPECT_EQ(Lines(out, {"system"}), original);
}

TEST_F(Incipits, ACancelledDialogChangesNothing) {
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " Incipits... --select 1:1-3 --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(doc), original);
}

} // namespace
