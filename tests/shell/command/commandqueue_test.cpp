// The host-command queue after a tool: the kernel's selection, copy and paste run by the host once
// the tool has returned, the forms by host year, a rolled-back run's queue dropped, and the
// part-distribution job's steps as a loop.
#include "commandqueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "commands/hostcommands.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "extensions.h"
#include "hostyear.h"
#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "frames/shownlayers.h"
#include "fxrecords.h"
#include "freshlifecycle.h"
#include "hostselection.h"
#include "invoketimer.h"
#include "partdistributionbase.h"
#include "pdk_entrypoints.h"
#include "people/keystate.h"
#include "scoretext/scoretext.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "transposedview.h"

extern int HostEditDepth;

namespace {

constexpr int kFixtureTool = 53, kFixtureCode = 153; // a tool whose routine the test stands in for
constexpr int kOptionKeySkips = 4;
constexpr int16_t kFailedWidth = 999;

// What the stand-in routine does.
enum class Act { Copy, Paste, Clear, CopyThenCancel, StartJob, Restart };
Act act = Act::Copy;
int runs = 0;
int jobSteps = 0;

EMUSICPOINT Point(int slot, int measure) {
    return {0, int16_t(slot), int16_t(measure), 0};
}

// A job of `jobSteps` steps; the first copies slot 1 measure 1, the second pastes it into slot 2
// measure 2; later steps each queue a tool switch. Keeps where its stack lay at each step.
struct FixtureJob : TPartDistributionBase {
    int step = 0;
    static inline std::vector<uintptr_t>* seen = nullptr;
    // The last step widens measure 1 and fails; whether the job said it was done.
    static inline bool failLast = false, ended = false;
    bool Failed() const override { return failLast; }
    void Ended() override {
        ended = true;
        TPartDistributionBase::Ended();
    }
    bool NextStep() override {
        int here = 0;
        if (seen) seen->push_back(reinterpret_cast<uintptr_t>(&here));
        ++step;
        EMUSICPOINT from = Point(1, 1), to = Point(2, 2);
        if (step == 1)
            kernel->FX_Copy(&from, 1, &to, true, -1, false);
        else if (step == 2)
            kernel->FX_Paste(&from, 2, &to, true, -1, false, false);
        else
            SimulateMenuItem = HostCommand('T', 'O', 'M', 's');
        if (failLast && step >= jobSteps) {
            SimulateMenuItem = 0;
            EDTMeasureSpec2014 spec;
            fx_loadmeasurespec(1, spec);
            spec.width = kFailedWidth;
            fx_savemeasurespec(1, spec);
        }
        return step < jobSteps;
    }
};

bool StandIn(TMiscKernel& k, int) {
    ++runs;
    EMUSICPOINT m1 = Point(1, 1), m2 = Point(2, 2);
    switch (act) {
    case Act::Copy:
        k.FX_Copy(&m1, 1, &m2, true, -1, false);
        return true;
    case Act::Paste:
        k.FX_Paste(&m1, 2, &m2, true, -1, false, false);
        return true;
    case Act::Clear:
        k.FX_Paste(&m1, 2, &m2, true, -1, true, false);
        return true;
    case Act::CopyThenCancel:
        k.FX_Copy(&m1, 1, &m2, true, -1, false);
        return FX_MassEditProgress(k.massEdit, 1, 1, 1, 0, FX_VERSION) != 0;
    case Act::Restart:
        k.restart = true;
        return true;
    case Act::StartJob: {
        static TMiscKernel kernel; // the job's dialog kernel outlives the run
        auto* job = new FixtureJob;
        job->kernel = &kernel;
        PartDistribution = job;
        return true;
    }
    }
    return false;
}

struct Queue : FreshLifecycle {
    TToolRoutine saved = ToolRoutine(kFixtureTool);
    void SetUp() override {
        FreshLifecycle::SetUp();
        FreshStore::Reset();
        host::commands::Reset();
        host::keystate::Reset();
        host::ShowAllLayers();
        transposed = false;
        HostYear = 2027;
        for (TData& d : Options)
            d = TData{};
        std::vector<uint16_t> record(sizeof(FXEnumRecord) / 2 + 8);
        for (int i = 0; HostExtensionEnumerate_UTF16(nullptr, int16_t(i), record.data()); ++i) {
        }
        SetToolRoutine(kFixtureTool, StandIn);
        host::scoretext::ParseError error;
        ASSERT_TRUE(
            host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C5:4 D5:4 E5:2 | "
                                           "F5:1\nmusic 2 1\n C4:1 | G3:2 A3:2\n",
                                           &error))
            << error.Text();
        ASSERT_TRUE(host::selection::Select({{0, 1, 1, 0}, {0, 2, 2, 0x7FFFFFFF}}));
        // Option skips the dialog.
        Options[kOptionKeySkips].val = 1;
        host::keystate::Press(host::keystate::kKeyOption);
    }
    void TearDown() override {
        SetToolRoutine(kFixtureTool, saved);
        delete PartDistribution;
        PartDistribution = nullptr;
        FixtureJob::seen = nullptr;
        FixtureJob::failLast = FixtureJob::ended = false;
        ClearSimulationQueue();
        host::keystate::Reset();
        host::frames::ForgetFrames();
        host::selection::Clear();
        PSelRegion = nullptr;
        FreshStore::Reset();
        FreshLifecycle::TearDown();
    }
    static int Index() {
        for (int i = 0; i < extcount; ++i)
            if (extensions[size_t(PIxref[i])].code == kFixtureCode) return i;
        return -1;
    }
    int16_t Run(Act what) {
        act = what;
        const int index = Index();
        EREGION selection = host::selection::Selected(), document = host::selection::DocumentRegion();
        return HostExtensionInvoke(nullptr, int16_t(index), selection.start.measure ? &selection : nullptr,
                                     &document);
    }
    static std::string Cell(int staff, int measure) {
        std::string text;
        for (const EXENTRY& e : host::frames::ReadCell({staff, measure, 0}))
            text += std::to_string(e.duration) + "/" + std::to_string(e.notes[0].harmLev) + " ";
        return text;
    }
    static std::vector<std::string> Commands() {
        std::vector<std::string> names;
        for (const auto& e : host::commands::Log())
            names.push_back(e.name + (e.done ? "" : " refused"));
        return names;
    }
};

TEST_F(Queue, CopyThenPasteMovesTheMusicAfterTheToolsReturn) {
    const std::string source = Cell(1, 1);
    Run(Act::Copy);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"TOMs", "TOSe", "copy"}));
    EXPECT_NE(Cell(2, 2), source) << "a copy changes nothing";
    const size_t edits = host::CommittedEdits().size();
    Run(Act::Paste);
    EXPECT_EQ(Cell(2, 2), source);
    EXPECT_EQ(Cell(1, 1), source);
    // The tool's own edit, then the host's paste as one undo step of its own (the clear with it).
    const std::vector<std::string> committed(host::CommittedEdits().begin() + long(edits),
                                             host::CommittedEdits().end());
    EXPECT_EQ(committed, (std::vector<std::string>{"MV Join Two Staff Systems", "Clear", "Paste"}));
    EXPECT_EQ(HostEditDepth, 0);
    EXPECT_EQ(host::UndoDepth(), 0);
}

TEST_F(Queue, PasteFormsByHostYear) {
    struct Case {
        int year;
        Act act;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {2027, Act::Clear, {"MECl", "TOMs", "TOSe", "past refused"}}, // nothing copied yet
        {2012, Act::Clear, {"menu 404 item 5"}},
        {2012, Act::Paste, {"menu 404 item 5", "TOMs", "TOEd", "menu 602 item 16 refused"}},
        {2005, Act::Copy, {"menu 550 item 11", "menu 550 item 10", "menu 602 item 9"}},
        {2001, Act::Paste, {"menu 403 item 1", "menu 550 item 11", "menu 550 item 10", "menu 602 item 8"}},
        {1999, Act::Paste, {"menu 550 item 11", "menu 550 item 10", "menu 602 item 8"}},
    };
    // One clipboard throughout: the paste of 2012 finds nothing copied, those after the copy of 2005
    // find its music.
    for (const Case& c : cases) {
        const size_t from = Commands().size();
        HostYear = c.year;
        Run(c.act);
        const std::vector<std::string> all = Commands();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(from), all.end()), c.commands) << c.year;
    }
}

TEST_F(Queue, ClearEmptiesTheTarget) {
    Run(Act::Clear);
    EXPECT_EQ(Cell(2, 2), "");
    EXPECT_NE(Cell(1, 1), "");
}

TEST_F(Queue, ACancelledRunExecutesNothingItQueued) {
    host::CancelAtProgress(1);
    Run(Act::CopyThenCancel);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(SimulateMenuItem | NextMenuItem | SecondNextMenuItem, 0);
}

TEST_F(Queue, TheJobsStepsRunInALoopWithTheirQueuedCommandsBetween) {
    std::vector<uintptr_t> stacks;
    FixtureJob::seen = &stacks;
    jobSteps = 10000;
    const std::string source = Cell(1, 1);
    Run(Act::StartJob);
    EXPECT_EQ(PartDistribution, nullptr) << "the job ended";
    ASSERT_EQ(stacks.size(), 10000u);
    EXPECT_EQ(Cell(2, 2), source) << "step 1 copied, step 2 pasted";
    // Every step stands on the same stack depth.
    for (const uintptr_t s : stacks)
        ASSERT_EQ(s, stacks[0]);
    const std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[2], "copy");
    EXPECT_EQ(HostEditDepth, 0);
    EXPECT_EQ(host::UndoDepth(), 0);
}

// A job that fails in a later step does not say it is done, its step's edit is rolled back (the
// earlier steps stay undoable), and the run that started it failed.
TEST_F(Queue, AJobThatFailsInALaterStepFailsTheRun) {
    struct Case {
        bool fails;
        int16_t result;
        bool done;
    } const cases[] = {{false, 1, true}, {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        jobSteps = 3;
        FixtureJob::failLast = c.fails;
        FixtureJob::ended = false;
        EXPECT_EQ(Run(Act::StartJob), c.result);
        EXPECT_EQ(PartDistribution, nullptr);
        EXPECT_EQ(FixtureJob::ended, c.done);
        EDTMeasureSpec2014 spec;
        ASSERT_TRUE(fx_loadmeasurespec(1, spec));
        EXPECT_NE(spec.width, kFailedWidth);
        EXPECT_EQ(Cell(2, 2), Cell(1, 1)) << "the copy and paste of the earlier steps stay";
        EXPECT_EQ(HostEditDepth, 0);
        EXPECT_EQ(host::UndoDepth(), 0);
        EXPECT_FALSE(TakePartDistributionFailure()) << "the run took the failure";
    }
}

TEST_F(Queue, WhileAJobRunsAnInvokeOnlyAdvancesIt) {
    jobSteps = 3;
    auto* job = new FixtureJob;
    static TMiscKernel kernel;
    job->kernel = &kernel;
    PartDistribution = job;
    const std::string before = host::scoretext::Dump();
    EXPECT_EQ(Run(Act::Clear), 0);
    EXPECT_EQ(PartDistribution, nullptr);
    EXPECT_EQ(Cell(2, 2), Cell(1, 1)) << "the job's copy and paste, not the chosen tool's clear";
}

TEST_F(Queue, SelectingMakesTheRegionCurrentAndEmptiesTheHead) {
    TMiscKernel k;
    SimulateMenuItem = 5;
    EMUSICPOINT from = Point(2, 1);
    k.FX_SelectRegion(&from, 2, false, 0);
    EXPECT_EQ(SimulateMenuItem, 0);
    const EREGION s = host::selection::Selected();
    EXPECT_EQ(s.start.slot, 2);
    EXPECT_EQ(s.end.slot, 2);
    EXPECT_EQ(s.end.measure, 2);
    EXPECT_EQ(s.end.eduPosition, 0x7FFFFFFF);
    from = Point(0, 1);
    SimulateMenuItem = 5;
    k.FX_SelectRegion(&from, 2, false, 2);
    EXPECT_EQ(SimulateMenuItem, 5) << "a slot below 1 selects nothing";
    keystring(AnsiString("abc")); // types nothing
    EXPECT_TRUE(host::commands::Log().empty());
}

TEST_F(Queue, TheInvokeTimerRunsAMenuItemOrAHostMenuItemOnce) {
    act = Act::Copy;
    PendingInvokeItem = Index() + 1;
    InvokeTimer(nullptr, nullptr);
    EXPECT_EQ(PendingInvokeItem, 0);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"TOMs", "TOSe", "copy"}));
    PendingMenuNumber = 550;
    PendingMenuItem = 10;
    InvokeTimer(nullptr, nullptr);
    InvokeTimer(nullptr, nullptr);
    EXPECT_EQ(Commands().back(), "menu 550 item 10");
    EXPECT_EQ(Commands().size(), 4u);
    EXPECT_EQ(InvokeTimerHandle, nullptr);
}

TEST_F(Queue, AToolThatKeepsRestartingIsStoppedAfterTenRestarts) {
    runs = 0;
    Run(Act::Restart);
    EXPECT_EQ(runs, 11);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].text,
              "The command kept starting itself again and was stopped after 10 further runs.");
    EXPECT_EQ(HostEditDepth, 0);
}

} // namespace
