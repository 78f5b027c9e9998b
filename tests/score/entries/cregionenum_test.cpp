// The region walker: page-by-page order, measure and entry flags, region positions, progress and
// cancel, frames that are empty or do not load, the walker's global lists; the measure locator.
#include "cregionenum.h"

#include "../../suite_host/fakekit.h"
#include "cmeaslocation.h"
#include "frames/entryframes.h"
#include "layout/layout.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lowercase digits without a prefix or padding, so 0x2a00 becomes "2a00", the form that the
// expected strings below use. A 32-bit value needs at most eight digits and the terminator, which
// fits the buffer.
std::string Hex(unsigned int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

// Writes down every callback: "start", "S inst/meas/layer flags", "e meas@edu flags >next-edu",
// "E inst/meas/layer", "finish".
struct Recorder : CRegionEnum {
    std::vector<std::string> log;
    // A start result of 0 makes Enumerate give up before any frame and without calling Finish. The
    // 7 is handed back by Enumerate, so a test that sees 7 knows that Finish supplied the result.
    int startResult = 1, finishResult = 7;
    bool writeOnEntry = false, throwOnEntry = false;

    // Read from the walker's own cursor during a callback, so the log shows which frame the walker
    // believes it is in.
    std::string Cursor() const {
        return std::to_string(curInst()) + "/" + std::to_string(curMeas()) + "/" + std::to_string(curLayer());
    }
    // The next entry is the neighbour in the same frame, even when it lies past the region's end;
    // the last entry of a frame gets null and its line has no ">" part.
    void ProcessEntry(EXENTRY const& e, TEntryFlags const& f, EXENTRY const* next) override {
        const int32_t at = e.elldur;
        std::string line = "e " + std::to_string(curMeas()) + "@" + std::to_string(at) + " " + Hex(f.flags);
        if (next) {
            const int32_t nextAt = next->elldur;
            line += " >" + std::to_string(nextAt);
        }
        // The line is logged before the write and the throw, so the log also holds the entry whose
        // callback failed.
        log.push_back(line);
        // The record goes under one fixed key. A test looks it up after the walk to learn whether
        // the edits made during the walk were kept or rolled back.
        if (writeOnEntry) SaveBytes(MAKETAG('x', 'W', 'L', 'K'), OtherKey(1, 0), {1, 2, 3, 4});
        if (throwOnEntry) throw std::runtime_error("callback failed");
    }
    void StartMeasure(TEntryFlags const& f) override {
        // Slots count from 0 here: in a region that starts at slot 1, frames of slot 3 log
        // "slot2". The slot comes after the flags, so the parsers below can stop reading before
        // it.
        log.push_back("S " + Cursor() + " " + Hex(f.flags) + " slot" + std::to_string(curSlotNum()));
    }
    void EndMeasure(TEntryFlags const& f) override { log.push_back("E " + Cursor() + " " + Hex(f.flags)); }
    int Start() override {
        log.push_back("start");
        return startResult;
    }
    int Finish() override {
        log.push_back("finish");
        return finishResult;
    }

    // The lines that begin with the prefix.
    std::vector<std::string> Only(const std::string& prefix) const {
        // Callers end a staff prefix with a slash: "S 3/" takes staff 3 and cannot also take staff
        // 30. A line shorter than the prefix compares unequal and is left out.
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
    // The frames of layer 0 as runs "inst:first-last" in walk order; a run ends with its page.
    std::string Order() const {
        std::string out;
        // Staff -1 means that no run is open yet. The flush then adds nothing, so a walk that
        // visited no frame gives an empty string.
        int inst = -1, first = 0, last = 0;
        auto flush = [&] {
            if (inst >= 0)
                out += (out.empty() ? "" : " ") + std::to_string(inst) + ":" + std::to_string(first) + "-" +
                       std::to_string(last);
        };
        // Without this flag, a page break inside a one-staff region would go unseen, because
        // measure 5 follows measure 4 on the same staff. With it, the walk over 4 to 5 reads
        // "3:4-4 3:5-5".
        bool pageEnded = false;
        for (const std::string& l : Only("S ")) {
            int i, m, layer;
            unsigned int flags;
            std::sscanf(l.c_str(), "S %d/%d/%d %x", &i, &m, &layer, &flags);
            // Each measure logs four layers, so only the first may extend a run; the second would
            // repeat the same measure and fail the last + 1 test.
            if (layer != 0) continue;
            if (i == inst && m == last + 1 && !pageEnded) {
                last = m;
            } else {
                flush();
                inst = i, first = last = m;
            }
            // Takes effect on the next layer-0 line, since the page's last measure still belongs
            // to the run that it closes.
            pageEnded = TEntryFlags(flags).TestFlags(TEntryFlags::LAST_PAGE_MEASURE);
        }
        // The last run has no following frame to close it, so it is written here.
        flush();
        return out;
    }
    // Measure flags of layer-0 frames of the first slot walked, measure by measure.
    std::vector<std::string> MeasureFlags(int inst) const {
        // The flags are kept as the hex text that was logged, so a failed comparison shows the
        // same digits as the expected list.
        std::vector<std::string> out;
        for (const std::string& l : Only("S " + std::to_string(inst) + "/")) {
            int i, m, layer;
            char flags[16];
            std::sscanf(l.c_str(), "S %d/%d/%d %15s", &i, &m, &layer, flags);
            if (layer == 0) out.push_back(std::to_string(m) + ":" + flags);
        }
        return out;
    }
};

// Every region test runs under the checks in TearDown, so each one also proves that its walk,
// finished, cancelled or thrown out of, gave back its frames and closed its mass edit.
struct RegionEnumTest : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        host::frames::ForgetFrames();
    }
    // The counts are read before ForgetFrames and the base teardown, which could otherwise hide a
    // leak.
    void TearDown() override {
        EXPECT_EQ(host::frames::LiveFrameCount(), 0u) << "a frame was not freed";
        EXPECT_EQ(host::MassEditDepth(), 0) << "a mass edit was left open";
        host::frames::ForgetFrames();
        ScoreTest::TearDown();
    }
    // A failed ASSERT_TRUE leaves only this function, not the test that called it; the test goes
    // on with whatever was built and the failure is already recorded.
    static void Build(const char* text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
};

// Staves 3 and 8; twelve measures in six systems of two, two systems a page.
constexpr const char* kTwoStaves = "staff 3\nstaff 8\nmeasure 1-12\n";
void ThreePages() {
    // Each pair is a system's first measure and one past its last, so {1, 3} holds measures 1 and
    // 2.
    fixture::PutSystems({{1, 3}, {3, 5}, {5, 7}, {7, 9}, {9, 11}, {11, 13}});
    // Each number is the first system of a page. Systems 1, 3 and 5 open the pages, which
    // therefore hold measures 1-4, 5-8 and 9-12.
    fixture::PutPages({1, 3, 5});
}

TEST_F(RegionEnumTest, WalksPageByPageThenSlotBySlot) {
    Build(kTwoStaves);
    ThreePages();
    // Flag sums in the cases: 0x100 and 0x200 mark the first and last measure of a system, 0x400
    // and 0x800 those of a page, 0x1000 and 0x2000 those of the region. Measure 4 ends system 2
    // and page 1, so 0x200 + 0x800 gives a00; measure 12 also ends the region and gives 2a00.
    struct Case {
        EREGION region;
        std::string order;
        std::vector<std::string> flags; // of the first staff
    } cases[] = {
        {Region(1, 2, 0, 2, 12, 0x7FFF),
         "3:2-4 8:2-4 3:5-8 8:5-8 3:9-12 8:9-12",
         {"2:1200", "3:100", "4:a00", "5:500", "6:200", "7:100", "8:a00", "9:500", "10:200", "11:100",
          "12:2a00"}},
        // Past the document's end: measures that lie in no system get no system or page bits.
        {Region(2, 11, 0, 2, 14, 0), "8:11-12 8:13-14", {}},
        {Region(1, 4, 0, 1, 5, 0), "3:4-4 3:5-5", {"4:1a00", "5:2500"}},
    };
    for (const Case& c : cases) {
        Recorder walker;
        // Enumerate takes a pointer to a region that it may change, so each case passes a copy and
        // the checks below read the untouched original.
        EREGION region = c.region;
        EXPECT_EQ(walker.Enumerate(&region), 7);
        EXPECT_EQ(walker.Order(), c.order);
        // The second case walks staff 8 alone, so it has no flags for staff 3; its measures are
        // checked after the loop.
        if (!c.flags.empty()) {
            EXPECT_EQ(walker.MeasureFlags(3), c.flags) << c.order;
        }
        EXPECT_EQ(walker.log.front(), "start");
        EXPECT_EQ(walker.log.back(), "finish");
        // Both end slots are included, so slots 1 to 2 make two.
        EXPECT_EQ(walker.numSlots(), c.region.end.slot - c.region.start.slot + 1);
    }
    Recorder beyond;
    EREGION region = Region(2, 11, 0, 2, 14, 0);
    beyond.Enumerate(&region);
    // Measures 13 and 14 are still visited although the last system stops at 12. Measure 13 gets
    // 0, and 14 only the 0x2000 for the region's end.
    EXPECT_EQ(beyond.MeasureFlags(8), (std::vector<std::string>{"11:1100", "12:a00", "13:0", "14:2000"}));
}

TEST_F(RegionEnumTest, FramesAreBracketedLayerByLayer) {
    Build("staff 3\nstaff 8\nmeasure 1-2\n"
          "music 3 1\n  C4:2 D4:2 | E4:1\n"
          "music 3 1 layer 2\n  G4:1\n"
          "music 8 2\n  C4:1\n");
    EREGION region = Region(1, 1, 0, 3, 2, 0x7FFF); // slot 3 holds no staff: its frames do not load
    Recorder walker;
    // Low bits of the entry flags: 1 and 2 mark the first and last entry of the frame, 4 and 8 the
    // first and last of the region. The half note at 0 gets 0x1000 + 4 + 1 = 1005. The lone note
    // of the second layer gets 1007, so the region bit is set again for each layer.
    walker.Enumerate(&region);
    // No layout: no system or page bits. Each layer is bracketed, loaded or empty or missing.
    const std::vector<std::string> expected = {
        "start",         "S 3/1/0 1000 slot0", "e 1@0 1005 >2048",
        "e 1@2048 1002", "E 3/1/0 1000",       "S 3/1/1 1000 slot0",
        "e 1@0 1007",    "E 3/1/1 1000",       "S 3/1/2 1000 slot0",
        "E 3/1/2 1000",  "S 3/1/3 1000 slot0", "E 3/1/3 1000",
    };
    // The next check forms an iterator at expected.size(), which must not run past a shorter log.
    ASSERT_GE(walker.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(walker.log.begin(), walker.log.begin() + long(expected.size())),
              expected);
    // Both entries of measure 2 read 200b, without the 4. Staff 8 has nothing in measure 1, yet
    // its first entry is not marked as the region's first: that bit goes with the region's first
    // measure.
    EXPECT_EQ(walker.Only("e "), (std::vector<std::string>{"e 1@0 1005 >2048", "e 1@2048 1002", "e 1@0 1007",
                                                           "e 2@0 200b", "e 2@0 200b"}));
    // Every slot and measure gets its four layers, including slot 3, which has no staff.
    EXPECT_EQ(walker.Only("S ").size(), 3u * 2u * 4u);
    EXPECT_EQ(walker.Only("E ").size(), walker.Only("S ").size());
    // A slot without a staff reports staff 0, while its measure, layer and slot still advance as
    // usual.
    EXPECT_EQ(walker.Only("S 0/2/3"), (std::vector<std::string>{"S 0/2/3 2000 slot2"}));
}

TEST_F(RegionEnumTest, RegionPositionsChooseAndFlagEntries) {
    // Quarters lie at 0, 1024, 2048 and 3072 in measures 1 and 2, and one whole note fills measure
    // 3.
    Build("staff 1\nmeasure 1-3\nmusic 1 1\n  C4:4 D4:4 E4:4 F4:4 | G4:4 A4:4 B4:4 C5:4 | D5:1\n");
    // Both ends of a region are inclusive: 1024 to 1024 yields the one entry there, flagged 0x3000
    // + 8 + 4 = 300c, and 1025 to 2047 falls between two quarters and yields none. Bits 1 and 2
    // depend on the whole frame, so an entry at 1024 can be the region's first without being the
    // frame's first.
    struct Case {
        EREGION region;
        std::vector<std::string> entries;
    } cases[] = {
        {Region(1, 1, 512, 1, 2, 2048),
         {"e 1@1024 1004 >2048", "e 1@2048 1000 >3072", "e 1@3072 1002", "e 2@0 2001 >1024",
          "e 2@1024 2000 >2048", "e 2@2048 2008 >3072"}},
        {Region(1, 1, 1024, 1, 1, 1024), {"e 1@1024 300c >2048"}},
        {Region(1, 1, 1025, 1, 1, 2047), {}},
        // A one-entry frame in a one-measure region is first and last of everything.
        {Region(1, 3, 0, 1, 3, 0x7FFF), {"e 3@0 300f"}},
        {Region(1, 2, 3072, 1, 3, 0), {"e 2@3072 1006", "e 3@0 200b"}},
    };
    for (const Case& c : cases) {
        Recorder walker;
        EREGION region = c.region;
        walker.Enumerate(&region);
        EXPECT_EQ(walker.Only("e "), c.entries)
            << c.region.start.measure << "@" << c.region.start.eduPosition << ".." << c.region.end.measure
            << "@" << c.region.end.eduPosition;
    }
}

TEST_F(RegionEnumTest, HostLayoutGivesSystemAndPageBits) {
    Build("staff 1\nmeasure 1-20\nmusic 1 20\n  C4:1\n");
    // The layout is worked out from the measures just built, so this has to follow Build.
    host::layout::UpdateLayout();
    // These two assertions pin the layout that the flags below depend on: systems of measures 1-9,
    // 10-18 and 19-20, all on one page. If the host breaks the music differently, the test stops
    // here and not at a puzzling flag.
    ASSERT_EQ(fixture::HostSystems(), (std::vector<std::pair<int, int>>{{1, 10}, {10, 19}, {19, 21}}));
    ASSERT_EQ(fixture::HostPages(), (std::vector<int>{1}));
    Recorder walker;
    EREGION region = Region(1, 9, 0, 1, 20, 0x7FFF);
    walker.Enumerate(&region);
    const std::vector<std::string> flags = walker.MeasureFlags(1);
    // Measures 9 to 20 inclusive make twelve; the indexes up to 11 below rely on it.
    ASSERT_EQ(flags.size(), 12u);
    // Measure 9 opens the region and ends system 1: 0x1000 + 0x200. The page began at measure 1,
    // outside the region, so no measure walked here carries the 0x400 bit.
    EXPECT_EQ(flags[0], "9:1200");
    EXPECT_EQ(flags[1], "10:100");
    EXPECT_EQ(flags[10], "19:100");
    EXPECT_EQ(flags[11], "20:2a00") << "the last system of the last page";
    // The entry carries its measure's bits as well as its own: 0x2a00 from measure 20 and 0xb for
    // a lone entry at the region's end.
    EXPECT_EQ(walker.Only("e "), (std::vector<std::string>{"e 20@0 2a0b"}));
    // The last line is "finish", so the one before it must close the fourth layer of the last
    // measure.
    EXPECT_TRUE(walker.log[walker.log.size() - 2].rfind("E 1/20/3", 0) == 0);
}

TEST_F(RegionEnumTest, ProgressAndCancel) {
    Build(kTwoStaves);
    ThreePages();
    // Two staves times four measures make eight steps, counted in walk order. Steps 1 and 2 are
    // staff 3, measures 3 and 4; steps 3 and 4 are the same measures on staff 8; then page 2
    // starts. A cancel at step 6 therefore stops after staff 3, measure 5.
    struct Case {
        int cancelAt; // 0: never
        std::string order;
        bool written; // what ProcessEntry wrote survives
    } cases[] = {
        {0, "3:3-4 8:3-4 3:5-6 8:5-6", true},
        {3, "3:3-4", false},
        {6, "3:3-4 8:3-4 3:5-5", false},
        {1, "", false},
    };
    for (const Case& c : cases) {
        // The store is emptied for each case. The first case keeps its record, which would
        // otherwise still be found by the cancelled cases that expect none.
        host::TheStore().Clear();
        Build("staff 3\nstaff 8\nmeasure 1-12\nmusic 3 3\n  C4:1\n");
        ThreePages();
        std::vector<host::ProgressReport> reports;
        host::SetProgressSink([&](const host::ProgressReport& r) { reports.push_back(r); });
        host::CancelAtProgress(c.cancelAt);
        Recorder walker;
        walker.writeOnEntry = true;
        walker.finishResult = 5;
        EREGION region = Region(1, 3, 0, 2, 6, 0x7FFF);
        EXPECT_EQ(walker.Enumerate(&region), 5) << "Finish decides, cancelled or not";
        EXPECT_EQ(walker.Order(), c.order) << c.cancelAt;
        EXPECT_EQ(walker.log.back(), "finish");
        // The only entry is in the first measure walked, so cancels at 3 and 6 come after the
        // write and have to undo it; a cancel at 1 comes before it.
        EXPECT_EQ(!LoadBytes(MAKETAG('x', 'W', 'L', 'K'), OtherKey(1, 0)).empty(), c.written) << c.cancelAt;
        // The call that cancels shows nothing.
        ASSERT_EQ(reports.size(), size_t(c.cancelAt ? c.cancelAt - 1 : 8)) << c.cancelAt;
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].steps, 8);
            EXPECT_EQ(reports[0].step, 1);
        }
        if (c.cancelAt == 0) {
            // The third report is already on staff 8 but back at measure 3, since both staves
            // finish a page before either goes on.
            EXPECT_EQ(reports[2].staff, 8);
            EXPECT_EQ(reports[2].measure, 3);
        }
        // The sink holds a reference to the reports of this pass, so it must be removed before
        // they go out of scope.
        host::SetProgressSink(nullptr);
        host::CancelAtProgress(0);
    }
}

// Counts mass edits opened through the suite's binding.
int massEdits = 0;
// Stands in for the host's call and always returns a null handle, which is how a refused mass edit
// looks to the walker.
FXMassEditHandle CountedStartMassEdit(const EREGION*, int32_t, uint32_t) {
    ++massEdits;
    return nullptr;
}

TEST_F(RegionEnumTest, StartDeclinesOrNothingToWalk) {
    Build(kTwoStaves);
    FakeKit kit;
    kit.Replace("FX_StartMassEdit", &CountedStartMassEdit);
    // Only a Start that returns 0 skips Finish. A reversed region still gets both calls and
    // returns Finish's 7, but opens no mass edit because there is nothing to walk.
    struct Case {
        int startResult;
        EREGION region;
        int result;
        std::vector<std::string> log;
    } cases[] = {
        {0, Region(1, 1, 0, 2, 2, 0x7FFF), 0, {"start"}},
        {1, Region(2, 1, 0, 1, 2, 0x7FFF), 7, {"start", "finish"}}, // slots reversed
        {1, Region(1, 3, 0, 2, 2, 0x7FFF), 7, {"start", "finish"}}, // measures reversed
    };
    for (const Case& c : cases) {
        massEdits = 0;
        Recorder walker;
        walker.startResult = c.startResult;
        EREGION region = c.region;
        EXPECT_EQ(walker.Enumerate(&region), c.result);
        EXPECT_EQ(walker.log, c.log);
        EXPECT_EQ(massEdits, 0);
    }
    // A host that refuses the mass edit: the walk goes on without progress.
    Recorder walker;
    // The count was left at 0 by the last case, so 1 below means that this walk asked for a mass
    // edit exactly once.
    EREGION region = Region(1, 1, 0, 1, 1, 0x7FFF);
    EXPECT_EQ(walker.Enumerate(&region), 7);
    EXPECT_EQ(massEdits, 1);
    EXPECT_EQ(walker.Order(), "3:1-1");
    Recorder none;
    // A null region is turned down before Start, so the log stays empty.
    EXPECT_EQ(none.Enumerate(nullptr), 0);
    EXPECT_TRUE(none.log.empty());
}

TEST_F(RegionEnumTest, ThrowingCallbackFreesFrameAndRollsBack) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n  C4:1\n");
    Recorder walker;
    // The entry is written before the exception is raised, so there is an edit to roll back.
    walker.writeOnEntry = walker.throwOnEntry = true;
    EREGION region = Region(1, 1, 0, 1, 1, 0x7FFF);
    // The exception reaches the caller unchanged; TearDown then checks that the frame and the mass
    // edit were released on the way out.
    EXPECT_THROW(walker.Enumerate(&region), std::runtime_error);
    EXPECT_TRUE(LoadBytes(MAKETAG('x', 'W', 'L', 'K'), OtherKey(1, 0)).empty());
}

TEST_F(RegionEnumTest, GlobalListsLiveWithTheWalker) {
    Build(kTwoStaves);
    ThreePages();
    EXPECT_EQ(WXSt, nullptr);
    {
        Recorder walker;
        ASSERT_NE(WXSt, nullptr);
        ASSERT_NE(WXPg, nullptr);
        // The lists are filled by the time the constructor returns: six systems and three pages,
        // with no Enumerate call.
        EXPECT_EQ(WXSt->Count(), 6);
        EXPECT_EQ(WXPg->Count(), 3);
    }
    EXPECT_EQ(WXSt, nullptr);
    EXPECT_EQ(WXPg, nullptr);

    // A second walker made while the first lives keeps its lists when the first goes.
    auto first = std::make_unique<Recorder>();
    Recorder second;
    // Taken once both walkers exist, so it is the list that has to outlast the first one.
    TStaffSystems* secondSystems = WXSt;
    first.reset();
    EXPECT_EQ(WXSt, secondSystems);
    // Comparing the pointer alone would not show that the lists still work, so the second walker
    // also walks. Measure 1 opens region, page and system, 0x1000 + 0x400 + 0x100; measure 2
    // closes region and system, 0x2000 + 0x200.
    EREGION region = Region(1, 1, 0, 1, 2, 0x7FFF);
    second.Enumerate(&region);
    EXPECT_EQ(second.MeasureFlags(3), (std::vector<std::string>{"1:1500", "2:2200"}));
}

struct MeasLocationTest : ScoreTest {};

TEST_F(MeasLocationTest, FirstAndLastOfSystemsAndPages) {
    fixture::PutMeasures(14);
    // Systems 1..5; page 2 is blank; page 3 holds systems 3 and 4, page 4 system 5.
    fixture::PutSystems({{1, 4}, {4, 6}, {6, 9}, {9, 10}, {10, 13}});
    fixture::PutPages({1, -1, 3, 5});
    TStaffSystems systems(nullptr);
    TPages pages;
    CMeasLocation where(systems, pages);
    // All cases share one locator, so their order matters. Measure 13 lies in no system: Locate
    // fails, all four answers are false, and sys and page keep the 2 and 1 left by measure 4 just
    // before. Measure 9 is a system by itself and so is both first and last in system 4.
    struct Case {
        short measure;
        bool located, firstSys, lastSys, firstPage, lastPage;
        short sys, page;
    } cases[] = {
        // In order, as a walk asks, then back and past the end.
        {1, true, true, false, true, false, 1, 1},     {3, true, false, true, false, false, 1, 1},
        {5, true, false, true, false, true, 2, 1},     {6, true, true, false, true, false, 3, 3},
        {9, true, true, true, false, true, 4, 3},      {10, true, true, false, true, false, 5, 4},
        {12, true, false, true, false, true, 5, 4},    {4, true, true, false, false, false, 2, 1},
        {13, false, false, false, false, false, 2, 1}, {2, true, false, false, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(where.Locate(c.measure), c.located) << c.measure;
        EXPECT_EQ(where.IsFirstSysMeas(c.measure), c.firstSys) << c.measure;
        EXPECT_EQ(where.IsLastSysMeas(c.measure), c.lastSys) << c.measure;
        EXPECT_EQ(where.IsFirstPageMeas(c.measure), c.firstPage) << c.measure;
        EXPECT_EQ(where.IsLastPageMeas(c.measure), c.lastPage) << c.measure;
        EXPECT_EQ(where.sys, c.sys) << c.measure;
        EXPECT_EQ(where.page, c.page) << c.measure;
    }
}

TEST_F(MeasLocationTest, NoSystemsNoBits) {
    fixture::PutMeasures(3);
    TStaffSystems systems(nullptr);
    TPages pages;
    CMeasLocation where(systems, pages);
    // Starts at 0, one below the first measure, so a number before the score is covered too.
    for (short m = 0; m <= 3; ++m) {
        EXPECT_FALSE(where.Locate(m));
        EXPECT_FALSE(where.IsFirstSysMeas(m) || where.IsLastSysMeas(m) || where.IsFirstPageMeas(m) ||
                     where.IsLastPageMeas(m));
    }
}

} // namespace
