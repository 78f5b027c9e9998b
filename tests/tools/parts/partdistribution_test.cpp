// The distribution job in the process: its host commands by host year, the phrases the dynamics
// are aligned in, the expressions a paste brings along, and a job that ends with its kernel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../kernel/driverfixture.h"
#include "commandqueue.h"
#include "commands/hostcommands.h"
#include "commandglobals.h"
#include "ddef.h"
#include "doc/document.h"
#include "edits/edits.h"
#include "instruments.h"
#include "hostyear.h"
#include "optionstring.h"
#include "partdistribution.h"
#include "ttextexpressions.h"

extern int HostEditDepth;

namespace {

TEST(PhraseEnd, MeasureCodesCutThePhrases) {
    TPartMeasInfo info;
    info.firstMeasure = 1;
    for (int m = 1; m <= 5; m++)
        info.SetCode(m, std::vector<int>{0, 0, 4, 7, 0}[size_t(m - 1)]);
    EXPECT_EQ(PhraseEnd(info, 1, 5), 4);
    EXPECT_EQ(PhraseEnd(info, 5, 5), 5);
    // A measure that begins with a long rest after music starts a new phrase; codes past the
    // group's measures read 0.
    TPartMeasInfo rest;
    rest.SetCode(1, 0);
    rest.SetCode(2, 2);
    EXPECT_EQ(PhraseEnd(rest, 1, 3), 1);
    EXPECT_EQ(PhraseEnd(rest, 2, 3), 3);
}

struct Job : DriverTest {
    int keepVersion = HostYear;
    void TearDown() override {
        delete PartDistribution;
        PartDistribution = nullptr;
        ClearSimulationQueue();
        HostYear = keepVersion;
        DriverTest::TearDown();
    }
    void Options(int tool) {
        kernel.tool = tool;
        LoadOptions(Dialog[tool], tool, 1, kernel.data, nullptr, nullptr, nullptr);
        LoadOptions(Dialog[28], 28, 1, kernel.subData[0], nullptr, nullptr, nullptr);
        kernel.data[4].val = 0; // no alignment
        TE.Load();
    }
    static std::string Commands() {
        std::string s;
        for (const auto& e : host::commands::Log())
            s += (s.empty() ? "" : " ") + e.name;
        return s;
    }
};

TEST_F(Job, TheHostCommandsByHostYear) {
    struct Case {
        int year;
        const char* commands;
    } const cases[] = {
        {2014, "TOSe TOMs TOSe copy MECl TOMs TOSe past"},
        {2010, "TOEd TOMs TOEd menu 602 item 10 menu 404 item 5 TOMs TOEd menu 602 item 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        FreshStore::Reset();
        host::commands::Reset();
        HostYear = c.year;
        Build("staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\n");
        Options(27);
        Select(1, 1, 2, 1);
        ASSERT_TRUE(DistributePartsJob(kernel));
        CheckSimulateMenuNum();
        EXPECT_EQ(PartDistribution, nullptr) << "the job ended within the run";
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_NE(Music().find("music 2 1\n  E4:1,f2=0x4\n"), std::string::npos) << Music();
    }
}

// Two groups chosen in the group list, each distributed in turn within one run.
TEST_F(Job, TwoGroupsInOneRun) {
    Build("staff 1\nstaff 2\nstaff 3\nstaff 4\nmeasure 1\nmusic 1 1\n E4+G4:1\nmusic 3 1\n C4+F4:1\n");
    fixture::PutGroup(1, 1, 2, u"Flutes", u"Fl.");
    fixture::PutGroup(2, 3, 4, u"Oboes", u"Ob.");
    Options(27);
    kernel.LoadLists();
    ASSERT_EQ(kernel.groups->groups.size(), 2u);
    kernel.selection = {1, 1};
    Select(1, 1, 4, 1);
    ASSERT_TRUE(DistributePartsJob(kernel));
    CheckSimulateMenuNum();
    EXPECT_EQ(PartDistribution, nullptr);
    EXPECT_EQ(Music(), "music 1 1\n  G4{id=2}:1,f2=0x4\nmusic 2 1\n  E4:1,id=3,f2=0x4\nmusic 3 1\n"
                       "  F4{id=2}:1,id=2,f2=0x4\nmusic 4 1\n  C4:1,f2=0x4\n");
}

// Expressions the paste brings along are deleted again; those there before stay.
TEST_F(Job, PastedExpressionsAreRemoved) {
    Build("staff 1\nstaff 2\nmeasure 1-2\nexpression 1 \"p\"\nexpression 2 \"f\"\nassign 1 2 1 at 0\n"
          "music 1 1\n C4:1 | C4:1\n");
    Options(27);
    Select(1, 1, 2, 2);
    TPartDistribution job(&kernel);
    EMUSICPOINT point{0, 2, 1, 0};
    job.MakeScoreExpressionSnapShot(point, 2);
    EDTScoreExpression2009 rec;
    rec.dynumber = 2;
    rec.inst = 2;
    ASSERT_TRUE(fx_createscoreexpression2009(1, rec));
    ASSERT_TRUE(fx_createscoreexpression2009(2, rec));
    job.CheckPastedScoreExpressions(point, 2);
    EDTScoreExpression2009 kept;
    ASSERT_TRUE(fx_loadscoreexpression2009(1, 0, kept));
    EXPECT_EQ(kept.dynumber, 1);
    EXPECT_FALSE(fx_loadscoreexpression2009(1, 1, kept));
    EXPECT_FALSE(fx_loadscoreexpression2009(2, 0, kept));
}

// Whole measures of the score's staff list only, and chosen rows the document still has: else a
// message and nothing changes.
TEST_F(Job, RefusedRegionsAndStaleRowsChangeNothing) {
    Build("staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\n");
    const std::string before = host::DocumentText(host::TheStore());
    struct Case {
        EREGION region;
        const char* message;
    } cases[] = {
        {Region(1, 1, 512, 2, 1, 0x7FFFFFFF), "This plug-in requires that complete measures be selected."},
        {Region(1, 1, 0, 2, 1, 0x7FFFFFFF),
         "This plug-in can be used in scroll view only, and only with staff set: All Staves"},
    };
    cases[1].region.start.staffList = cases[1].region.end.staffList = 1;
    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        Options(27);
        Immediate_SelRegion = c.region;
        Immediate_DocRegion = Region(1, 1, 0, 2, 1, 0x7FFFFFFF);
        EXPECT_EQ(kernel.CallUtility(27, 1, 1), 0);
        ASSERT_FALSE(alerts.Transcript().empty());
        EXPECT_EQ(alerts.Transcript().back().text, c.message);
        EXPECT_EQ(PartDistribution, nullptr);
        EXPECT_TRUE(host::DocumentText(host::TheStore()) == before);
    }
    // Row 3 of a staff list that has two.
    Options(35);
    kernel.selection = {0, 0, 1};
    Select(1, 1, 2, 1);
    EXPECT_FALSE(DistributePartsJob(kernel));
    EXPECT_EQ(alerts.Transcript().back().text, "The chosen staff or group is no longer in the document.");
    EXPECT_EQ(PartDistribution, nullptr);
    EXPECT_TRUE(host::DocumentText(host::TheStore()) == before);
}

// A cancel fails the job where it comes: the open undo edit (the run's in the first step, a later
// step's after that) is rolled back, the staves the job added with it, and no step says "Done.".
// A cancel before the job's first copy rolls back the run's undo edit with the staves it added; a
// cancel in a later step's reduction gives back that part's staff as pasted and the job goes on.
TEST_F(Job, ACancelRollsBackTheOpenUndoEditOrStopsOnlyAReduction) {
    struct Case {
        const char* name;
        int tool;
        std::string score;
        int items[2]; // options 11 and 12
        int calls;    // the job's calls before the undo edit opens whose progress is cancelled
        bool fails;
    } const cases[] = {
        {"in the first step, after the staves for the kept originals were added",
         35,
         "staff 1\nmeasure 1\nexpression 1 \"1.\"\nexpression 2 \"2.\"\nassign 1 1 1 at 0 offset 40\n"
         "assign 1 1 2 at 0 offset 10\nmusic 1 1\n E4+G4:1\n",
         {1, 1},
         0,
         true},
        {"in a later step's reduction",
         27,
         "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n E4+G4:1\n",
         {1, 0},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore::Reset();
        host::ResetEdits();
        Build(c.score);
        Options(c.tool);
        kernel.data[10].val = c.items[0];
        kernel.data[11].val = c.items[1];
        Select(1, 1, 1 + int(c.score.find("staff 2") != std::string::npos), 1);
        for (int i = 0; i < c.calls; i++)
            ASSERT_TRUE(DistributePartsJob(kernel)) << i;
        const std::string before = host::DocumentText(host::TheStore());
        const int staves = TInstruments(short(0)).Size();
        kernel.DoStartHostEdit(c.tool, 1);
        ASSERT_EQ(HostEditDepth, 1);
        host::CancelAtProgress(1);
        if (c.fails) {
            EXPECT_FALSE(DistributePartsJob(kernel));
            EXPECT_EQ(PartDistribution, nullptr);
            EXPECT_EQ(HostEditDepth, 0);
            EXPECT_EQ(TInstruments(short(0)).Size(), staves);
            EXPECT_TRUE(host::DocumentText(host::TheStore()) == before);
            EXPECT_TRUE(TakePartDistributionFailure());
        } else {
            EXPECT_TRUE(DistributePartsJob(kernel));
            EXPECT_FALSE(TakePartDistributionFailure());
            host::CancelAtProgress(0);
            EndPartDistribution();
            // The run's undo edit is the caller's to end; the next case starts afresh.
            host::ResetEdits();
            HostEditDepth = 0;
        }
    }
}

// A job keeps its kernel between steps; when the kernel goes the job goes with it.
TEST_F(Job, EndsWithItsKernel) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4:1\n");
    {
        TMiscKernel other;
        PartDistribution = new TPartDistribution(&other);
    }
    EXPECT_EQ(PartDistribution, nullptr);
    // Another kernel leaves a running job alone.
    PartDistribution = new TPartDistribution(&kernel);
    { TMiscKernel unrelated; }
    EXPECT_NE(PartDistribution, nullptr);
}

} // namespace
