// Special Measure Regions end to end: the measure-number region cut into one region per section
// through muvora run, the barlines it adds, the refusal without a region and a cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runfixture.h"

namespace {

// A double barline after measure 3, a backward repeat after measure 6; one region numbers all.
constexpr const char* kScore = "staff 1\nmeasure 1-12\nmeasure 3 flags2 0x20\nregion 0 1 end 13\nrepeat 6\n";

struct MeasureRegions : CommandRun {
    void SetUp() override {
        Make("measureregions", kScore);
        setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("MUVORA_PREFS_DIR");
        CommandRun::TearDown();
    }
};

TEST_F(MeasureRegions, EachSectionGetsARegionNumberingItsFirstMeasure) {
    constexpr const char* cut = " flags 0x80 words 1 0\n";
    struct Case {
        const char* args;
        std::string regions, measures;
    } cases[] = {
        // Cuts after the double barline, the repeat and the selection; the rest of the region follows.
        {"--select 1:2-8",
         std::string("region 0 1 end 2") + cut + "region 1 4 end 5 counter 2" + cut +
             "region 2 7 end 8 counter 3" + cut + "region 3 9 end 13 counter 4" + cut,
         "measure 1-2 time 4/4 key C\nmeasure 3 time 4/4 key C flags2 0x20\nmeasure 4-12 time 4/4 key C\n"},
        // Only after the selection: one cut.
        {"--select 1:4-5 --set 1=0 --set 2=0",
         std::string("region 0 1 end 2") + cut + "region 1 6 end 13 counter 2" + cut,
         "measure 1-2 time 4/4 key C\nmeasure 3 time 4/4 key C flags2 0x20\nmeasure 4-12 time 4/4 key C\n"},
        // Every fourth measure of a section ends it with a double barline; the cut at the region's
        // last measure starts no region after it.
        {"--select 1:1-12 --set 1=0 --set 2=0 --set 4=4 --set 5=1",
         std::string("region 0 1 end 2") + cut + "region 1 5 end 6 counter 2" + cut +
             "region 2 9 end 10 counter 3" + cut,
         "measure 1-2 time 4/4 key C\nmeasure 3-4 time 4/4 key C flags2 0x20\nmeasure 5-7 time 4/4 key "
         "C\nmeasure 8 time 4/4 key C flags2 0x20\nmeasure 9-11 time 4/4 key "
         "C\nmeasure 12 time 4/4 key C flags2 0x20\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() + " \"Special Measure Regions...\" " + c.args + " -o " +
                           out.string());
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find("undo edit: MV Special Measure Regions"), std::string::npos);
        EXPECT_EQ(Lines(out, {"region"}), c.regions) << c.args;
        EXPECT_EQ(Lines(out, {"measure"}), c.measures) << c.args;
        EXPECT_EQ(Lines(out, {"repeat"}), "repeat 6\n");
    }
}

TEST_F(MeasureRegions, WithoutARegionOrWhenCancelledNothingChanges) {
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() +
                       " \"Special Measure Regions...\" --select 1:1-2 --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(doc), original);

    Make("measureregions-none", "staff 1\nmeasure 1-4\n");
    const std::string plain = ReadFile(doc);
    r = Muvora("run " + doc.string() + " \"Special Measure Regions...\" --select 1:1-2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.out + r.err).find("No measure region found that could be used as a model"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(doc), plain);
}

} // namespace
