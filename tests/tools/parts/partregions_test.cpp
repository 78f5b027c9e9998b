// The distribution's regions on small scores: which staff and voice line each target staff takes,
// where regions end, staves added with and without a question, and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../kernel/driverfixture.h"
#include "ddef.h"
#include "detectscoreorpart.h"
#include "doc/document.h"
#include "optionstring.h"
#include "partdistribution.h"
#include "store/store.h"
#include "ttextexpressions.h"

namespace {

struct DistributionRegions : DriverTest {
    std::unique_ptr<TPartDistribution> job;

    void TearDown() override {
        job.reset();
        DriverTest::TearDown();
    }
    // A job of the tool over slots 1..slots and measures 1..measures with the items set.
    void Job(int tool, int slots, int measures, std::initializer_list<std::pair<int, int>> items = {}) {
        kernel.tool = tool;
        LoadOptions(Dialog[tool], tool, 1, kernel.data, nullptr, nullptr, nullptr);
        LoadOptions(Dialog[28], 28, 1, kernel.subData[0], nullptr, nullptr, nullptr);
        for (const auto& [item, value] : items)
            kernel.data[item - 1].val = value;
        TE.Load();
        Select(1, 1, slots, measures);
        job = std::make_unique<TPartDistribution>(&kernel);
        EREGION g = region;
        job->InitGroup(&g);
        job->initialStaffCount = job->staffCount;
    }
    // Each region as "first@start-last@end" and its parts as source staff.row.
    std::string Describe() const {
        std::string s;
        for (const TRegionInfo& r : job->regions) {
            s += std::to_string(r.firstMeasure) + "@" + std::to_string(r.startPosition) + "-" +
                 std::to_string(r.lastMeasure) + "@" +
                 (r.endPosition == 0x7FFFFFFF ? std::string("end") : std::to_string(r.endPosition)) + ":";
            for (int p = 0; p <= r.lastPart; p++)
                s += " " + std::to_string(r.sourceStaff[p]) + "." + std::to_string(r.sourceRow[p]) +
                     (r.inUnison[p] ? "u" : "");
            s += "\n";
        }
        return s;
    }
    int Staves() const { return TInstruments(short(0)).Size(); }
};

constexpr const char* kOneTwo = "expression 1 \"1.\"\nexpression 2 \"2.\"\n";

TEST_F(DistributionRegions, PartsFromSpecificationsAndVoiceLines) {
    struct Case {
        const char* name;
        std::string score;
        int slots;
        std::string regions;
    } const cases[] = {
        {"'1.' above and '2.' below the chords of the first staff, the second staff empty",
         std::string("staff 1\nstaff 2\nmeasure 1-2\n") + kOneTwo +
             "assign 1 1 1 at 0 offset 40\nassign 1 1 2 at 0 offset 10\nmusic 1 1\n E4+G4:2 F4+A4:2 | "
             "E4+C5:1\n",
         2, "1@0-2@end: 1.0 1.1\n"},
        {"no specification: the voice lines go to the staves in order",
         "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\n", 2, "1@0-1@end: 1.0 1.1\n"},
        // A lone number is its part's single line: in unison with itself.
        {"a part on its own staff stays there",
         std::string("staff 1\nstaff 2\nmeasure 1\n") + kOneTwo +
             "assign 1 1 1 at 0\nassign 1 2 2 at 0\nmusic 1 1\n E4:1\nmusic 2 1\n C4:1\n",
         2, "1@0-1@end: 1.0u 2.0u\n"},
        {"'a2' over a two-note step puts both lines in unison",
         "staff 1\nstaff 2\nmeasure 1\nexpression 1 \"a2\"\nassign 1 1 1 at 0\nmusic 1 1\n E4+G4:1\n", 2,
         "1@0-1@end: 1.0u 1.1u\n"},
        {"a later '1.' over a single note conflicts with the unison and ends the region there",
         "staff 1\nstaff 2\nmeasure 1\nexpression 1 \"a2\"\nexpression 2 \"1.\"\nassign 1 1 1 at 0\n"
         "assign 1 1 2 at 2048\nmusic 1 1\n E4+G4:2 G4:2\n",
         2, "1@0-1@2048: 1.0u 1.1u\n1@2048-1@end: 1.0u\n"},
        {"a region that runs on from inside a measure starts there",
         "staff 1\nstaff 2\nmeasure 1-2\nexpression 1 \"a2\"\nexpression 2 \"1.\"\nassign 1 1 1 at 0\n"
         "assign 1 1 2 at 2048\nmusic 1 1\n E4+G4:2 G4:2 | C5+E5:1\n",
         2, "1@0-1@2048: 1.0u 1.1u\n1@2048-2@end: 1.0u 1.1\n"},
        {"parts 3 and 4 only land on the first two staves",
         "staff 1\nstaff 2\nmeasure 1\nexpression 1 \"3.\"\nexpression 2 \"4.\"\nassign 1 1 1 at 0 offset "
         "40\n"
         "assign 1 1 2 at 0 offset 10\nmusic 1 1\n E4+G4:1\n",
         2, "1@0-1@end: 1.0 1.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore::Reset();
        Build(c.score);
        Job(35, c.slots, 1 + int(c.score.find("measure 1-2") != std::string::npos),
            {{11, 1}, {12, 0}, {8, 0}, {9, 0}});
        ASSERT_TRUE(job->CalcRegions());
        EXPECT_EQ(Describe(), c.regions);
        EXPECT_FALSE(job->error);
        EXPECT_EQ(job->keptStaffCount, 0);
    }
}

// The specifications are read as the expression walker reads a measure's assignments: a measure
// without the has-expressions flag holds none, so 'a2' there is not read.
TEST_F(DistributionRegions, AMeasureWithoutTheExpressionsFlagHasNoSpecifications) {
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged);
        FreshStore::Reset();
        Build("staff 1\nstaff 2\nmeasure 1\nexpression 1 \"a2\"\nassign 1 1 1 at 0\nmusic 1 1\n E4+G4:1\n");
        EDTMeasureSpec2014 spec;
        ASSERT_TRUE(fx_loadmeasurespec(1, spec));
        if (!flagged) spec.flags2 = uint16_t(spec.flags2 & ~MS2_HAS_EXPRESSIONS);
        ASSERT_TRUE(fx_savemeasurespec(1, spec));
        Job(35, 2, 1, {{11, 1}, {12, 0}, {8, 0}, {9, 0}});
        ASSERT_TRUE(job->CalcRegions());
        EXPECT_EQ(Describe(), flagged ? "1@0-1@end: 1.0u 1.1u\n" : "1@0-1@end: 1.0 1.1\n");
    }
}

// The group's end inside its last measure holds also when the empty measure before it is passed
// over on the way there.
TEST_F(DistributionRegions, TheEndPositionHoldsAfterAnEmptyMeasure) {
    Build("staff 1\nstaff 2\nmeasure 1-3\nmusic 1 1\n E4+G4:1 | | E4+G4:2 F4+A4:2\n");
    Job(35, 2, 3, {{11, 1}, {12, 0}, {8, 0}, {9, 0}});
    EREGION g = region;
    g.end.eduPosition = 2048;
    job->InitGroup(&g);
    ASSERT_TRUE(job->CalcRegions());
    EXPECT_EQ(Describe(), "1@0-3@2048: 1.0 1.1\n");
}

// Option 12 keeps the group's staves and adds as many below them without asking; a second part
// found later adds one more, again without a question while option 11 allows it.
TEST_F(DistributionRegions, KeepingTheOriginalsAddsStavesBelowThemSilently) {
    Build(std::string("staff 1\nmeasure 1\n") + kOneTwo +
          "assign 1 1 1 at 0 offset 40\nassign 1 1 2 at 0 offset 10\nmusic 1 1\n E4+G4:1\n");
    Job(35, 1, 1, {{11, 1}, {12, 1}});
    ASSERT_TRUE(job->CalcRegions());
    EXPECT_EQ(Staves(), 3);
    EXPECT_EQ(job->keptStaffCount, 1);
    EXPECT_EQ(job->staffCount, 3);
    EXPECT_EQ(Describe(), "1@0-1@end: 1.0 1.1\n");
    EXPECT_TRUE(alerts.Transcript().empty());
    // The specifications were deleted (options 8 and 9).
    EDTScoreExpression2009 rec;
    EXPECT_FALSE(fx_loadscoreexpression2009(1, 0, rec));
}

TEST_F(DistributionRegions, MoreStavesWithAndWithoutAQuestion) {
    const std::string score = "staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n E4+G4+C5:1\n";
    // Option 11 on and no more than option 13 parts a staff: staves are added without a word.
    Build(score);
    Job(35, 1, 1, {{11, 1}, {13, 3}});
    ASSERT_TRUE(job->CalcRegions());
    EXPECT_EQ(Staves(), 5);
    EXPECT_EQ(Describe(), "1@0-1@end: 1.0 1.1 1.2\n");
    EXPECT_TRUE(alerts.Transcript().empty());

    // Option 11 off: the staves that follow are taken first, nothing is asked or added.
    FreshStore::Reset();
    Build(score);
    Job(35, 1, 1, {{11, 0}, {13, 3}});
    ASSERT_TRUE(job->CalcRegions());
    EXPECT_EQ(Staves(), 3);
    EXPECT_EQ(job->staffCount, 3);
    EXPECT_TRUE(alerts.Transcript().empty());

    // Too few following staves: the question; No ends the job with nothing added.
    FreshStore::Reset();
    Build("staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4+C5:1\n");
    alerts.Text("Add more stave(s)?", host::alerts::No);
    Job(35, 1, 1, {{11, 0}, {13, 3}});
    EXPECT_FALSE(job->CalcRegions());
    EXPECT_TRUE(job->error);
    EXPECT_EQ(Staves(), 2);
    ASSERT_EQ(alerts.Transcript().size(), 2u);
    EXPECT_EQ(alerts.Transcript()[0].text,
              "Physical document measure #1 appears to contain 3 parts instead of 2. Add more stave(s)?");
    EXPECT_EQ(alerts.Transcript()[1].text.rfind("Canceled", 0), 0u) << alerts.Transcript()[1].text;

    // Yes adds the one missing staff.
    FreshStore::Reset();
    Build("staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4+C5:1\n");
    host::alerts::Reset();
    alerts.Text("Add more stave(s)?", host::alerts::Yes);
    Job(35, 1, 1, {{11, 0}, {13, 3}});
    EXPECT_TRUE(job->CalcRegions());
    EXPECT_EQ(Staves(), 3);

    // In a part's view no staff can be added.
    FreshStore::Reset();
    Build("staff 1\nmeasure 1\nmusic 1 1\n E4+G4:1\n");
    Job(35, 1, 1, {{11, 1}});
    inscore = false;
    EXPECT_FALSE(job->CalcRegions());
    inscore = true;
    ASSERT_FALSE(alerts.Transcript().empty());
    EXPECT_EQ(alerts.Transcript().back().text, "Cannot add staves when editing a part");
    EXPECT_EQ(Staves(), 1);
}

// Past 40 staves nothing is added and the job ends, instead of asking again for ever.
TEST_F(DistributionRegions, FortyStavesAtMost) {
    std::string score;
    for (int s = 1; s <= 21; s++)
        score += "staff " + std::to_string(s) + "\n";
    score += "measure 1\nmusic 1 1\n E4:1\n";
    Build(score);
    Job(27, 21, 1, {{11, 1}, {12, 1}});
    EXPECT_FALSE(job->CalcRegions());
    EXPECT_EQ(Staves(), 21);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].text,
              "Instrumental group found with more than the maximum supported number of staves (40).");
}

TEST_F(DistributionRegions, RefusalsEndTheComputation) {
    struct Case {
        const char* name;
        std::string score;
        std::string message;
    } const cases[] = {
        {"parts of the lower staff would go up",
         std::string("staff 1\nstaff 2\nmeasure 1\n") + kOneTwo +
             "assign 1 2 1 at 0 offset 40\nassign 1 2 2 at 0 offset 10\nmusic 2 1\n E4+G4:1\n",
         "Exploding parts in upward direction (before document measure #1) is not supported. Please select "
         "the option 'leave original staves untouched'"},
        {"part 40 and a line without a number leave no part index for the line",
         "staff 1\nstaff 2\nmeasure 1\nexpression 1 \"N.\"\nassign 1 1 1 at 0\nmusic 1 1\n E4:2 E4+G4:2\n",
         "An error occurred while preparing the distribution. You may have to put more precise part "
         "specifications such as 1., 2. into the score."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore::Reset();
        host::alerts::Reset();
        Build(c.score);
        Job(27, 2, 1, {{11, 1}, {12, 0}});
        job->more[11].str = "ABCDEFGHIJKLMOPQRSTUVWXYZ0123456789!#$%N"; // N is part 40
        job->specs = TPartSpecs(job->options, job->more);
        const std::string before = host::DocumentText(host::TheStore());
        EXPECT_FALSE(job->CalcRegions());
        EXPECT_TRUE(job->error);
        ASSERT_FALSE(alerts.Transcript().empty());
        EXPECT_EQ(alerts.Transcript().back().text, c.message);
        EXPECT_TRUE(host::DocumentText(host::TheStore()) == before);
    }
}

// A part taken over mid-measure from a staff that had music before: warned about once a measure.
TEST_F(DistributionRegions, MidMeasureWarningOncePerMeasure) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4:1\n");
    Job(35, 1, 1);
    job->MidMeasureWarning(3);
    job->MidMeasureWarning(3);
    job->MidMeasureWarning(4);
    ASSERT_EQ(alerts.Transcript().size(), 2u);
    EXPECT_EQ(
        alerts.Transcript()[0].text,
        "Warning: cannot handle a special case of a mid-measure part change in measure 3. Please correct "
        "that measure after completion of this process!");
    EXPECT_NE(alerts.Transcript()[1].text.find("measure 4."), std::string::npos);
}

TEST_F(DistributionRegions, HasEntriesLooksAtTheInitialStaves) {
    Build("staff 1\nstaff 2\nstaff 3\nmeasure 1-3\nmusic 2 1\n C4:1 | | \nmusic 3 3\n C4:1\n");
    Job(35, 2, 3);
    EXPECT_TRUE(job->HasEntries(1));
    EXPECT_FALSE(job->HasEntries(2));
    EXPECT_FALSE(job->HasEntries(3)); // staff 3 is not in the group
}

} // namespace
