// Staff systems: measure lookups, reloading with bounded layout updates, statistics, locks, splits,
// note counts and the layout record.
#include "staffsystems.h"

#include "../../suite_host/fakekit.h"
#include "hostyear.h"
#include "scorefixture.h"

#include <dlfcn.h>

#include <utility>
#include <vector>

// The suite's layout-update switch (updatelayout.h, which cannot sit beside the host's declarations).
extern bool GAvoidUpdateLayout;

using fixture::Slot;
using Ranges = std::vector<std::pair<int, int>>;

namespace {

// Each pair is half-open: the second number is the first measure after the system, so {1, 4}
// covers measures 1 to 3.
Ranges Of(const TStaffSystems& systems) {
    Ranges out;
    for (const EDTStaffSystemSpec2005& s : systems.systems)
        out.push_back({s.firstMeasure, s.nextMeasure});
    return out;
}

// Layout updates pass through to the host and are counted.
int updates = 0;
// When false, an update is counted but never reaches the host, which imitates a host that leaves
// its systems without a layout.
bool passUpdates = true;
void CountedUpdate(int16_t first, int16_t last, uint32_t version) {
    ++updates;
    using Fn = void (*)(int16_t, int16_t, uint32_t);
    // Finds the host's function by its exported name, because the kit entry now leads to this
    // function and would call it again.
    if (passUpdates) reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "FX_UpdateLayout"))(first, last, version);
}

// The counter and the switches are globals, so each test sets or restores them. The replaced
// update call belongs to the fixture and is in place before a test builds its first TStaffSystems,
// whose constructor may already ask for a layout.
struct StaffSystemsTest : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        updates = 0;
        passUpdates = true;
        kit.Replace("FX_UpdateLayout", &CountedUpdate);
    }
    void TearDown() override {
        GAvoidUpdateLayout = false;
        HostYear = 1998;
        ScoreTest::TearDown();
    }
    FakeKit kit;
};

// A measure before the first system belongs to none and gives 0, while a measure past the end
// counts to the last system: 12 and 400 both give 3 although that system stops at 10. The free
// function adds an answer of 0 for a null list.
TEST_F(StaffSystemsTest, SystemOfMeasure) {
    fixture::PutMeasures(12);
    fixture::PutSystems({{3, 5}, {5, 9}, {9, 11}});
    TStaffSystems systems(nullptr);
    struct Case {
        int measure, system;
    } cases[] = {{2, 0}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {10, 3}, {12, 3}, {400, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(systems.GetSystemOfMeasure(c.measure), c.system) << "measure " << c.measure;
    EXPECT_EQ(GetSystemOfMeasure(nullptr, 4), 0);
    EXPECT_EQ(GetSystemOfMeasure(&systems, 4), 1);
    // All the systems have measures, so loading them needed no layout.
    EXPECT_EQ(updates, 0);
}

TEST_F(StaffSystemsTest, ReloadLaysOutSystemsWithoutMeasuresOnce) {
    fixture::PutStaff(1);
    fixture::PutList(0, {{1, 0}});
    fixture::PutMeasures(30);
    fixture::PutLock(4, 7);
    // A system with 0 as its first measure has not been laid out yet, and that is what makes the
    // constructor ask the host for an update. One update settles all three, and the reload then
    // finds the five systems the host made of them.
    fixture::PutSystems({{0, 0}, {0, 0}, {0, 0}});
    TStaffSystems systems(nullptr);
    EXPECT_EQ(updates, 1);
    // Nine measures of 240 fill the 2160 EVPU of a default page; the lock keeps 4-6 together.
    EXPECT_EQ(Of(systems), (Ranges{{1, 4}, {4, 7}, {7, 16}, {16, 25}, {25, 31}}));
    EXPECT_EQ(fixture::HostLocks(), (Ranges{{4, 7}}));
}

// Loading asks for a layout again as long as a system has no measures, so a host that never
// supplies them would keep it going forever; MAX_LAYOUT_RESTARTS ends that. In each case the
// systems are kept as the host left them, empty ones included.
TEST_F(StaffSystemsTest, ReloadBoundsItsLayoutUpdates) {
    fixture::PutMeasures(6);
    struct Case {
        const char* name;
        Ranges systems;
        bool avoid, pass;
        int updates;
    } cases[] = {
        {"a host that leaves the system unlaid", {{1, 4}, {0, 0}, {4, 7}}, false, false, MAX_LAYOUT_RESTARTS},
        {"updates switched off", {{1, 4}, {0, 0}}, true, true, 0},
        // The system before it ends after the last measure: nothing to lay out.
        {"after the document's end", {{1, 7}, {0, 0}}, false, true, 0},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        fixture::PutMeasures(6);
        fixture::PutSystems(c.systems);
        updates = 0;
        // Both switches must be set before the constructor below, which does the loading and any
        // updates.
        GAvoidUpdateLayout = c.avoid;
        passUpdates = c.pass;
        TStaffSystems systems(nullptr);
        EXPECT_EQ(updates, c.updates) << c.name;
        EXPECT_EQ(Of(systems), c.systems) << c.name;
    }
}

// The statistics leave out the last system: its factor of 150 would otherwise be the maximum, and
// its width of 1730 would shift the average from 1680.
TEST_F(StaffSystemsTest, StatisticsAndWidths) {
    fixture::PutMeasures(8);
    fixture::PutSystems({{1, 3}, {3, 5}, {5, 7}, {7, 9}});
    const int factors[] = {80, 120, 100, 150};
    const int lefts[] = {0, 100, 200, 50};
    for (uint32_t k = 1; k <= 4; ++k) {
        EDTStaffSystemSpec2005 s;
        // System keys count from 1 and the arrays from 0, hence the k - 1 below. Only the factor
        // and the margins change; the measure ranges from PutSystems stay.
        std::memcpy(&s, host::TheStore().Find(host::TAG_SYSTEM_SPEC, {k, 0, 0})->data(), sizeof s);
        s.horzFactor = factors[k - 1];
        s.leftMargin = int16_t(lefts[k - 1]);
        s.rightMargin = -20;
        host::TheStore().Put(host::TAG_SYSTEM_SPEC, {k, 0, 0}, fixture::Image(s));
    }
    fixture::PutPages({1, 3}, 2000, 100, -100);
    TPages pages;
    TStaffSystems systems(&pages);
    // Page width 2000 less margins 100 and 100, less the system's left margin and 20 on the right.
    EXPECT_EQ(systems.GetWidthOfSystem(1, pages), 1780);
    EXPECT_EQ(systems.GetWidthOfSystem(4, pages), 1730);
    // There are four systems; a number past the last gives a width of 0 instead of failing.
    EXPECT_EQ(systems.GetWidthOfSystem(5, pages), 0);
    EXPECT_EQ(systems.avgWidth, (1780 + 1680 + 1580) / 3); // the last system left out
    EXPECT_EQ(systems.minValue, 80);
    EXPECT_EQ(systems.maxValue, 120); // the last system's 150 does not count
    EXPECT_EQ(systems.avgMaxValue, (80 + 120) / 2);

    // Without pages there is no page width to start from, so the average stays 0.
    TStaffSystems noPages(nullptr);
    EXPECT_EQ(noPages.avgWidth, 0);
}

TEST_F(StaffSystemsTest, LocksOfASystem) {
    fixture::PutMeasures(12);
    // The third system ends before it begins, which makes it an invalid group for the failing call
    // at the end.
    fixture::PutSystems({{1, 5}, {5, 9}, {9, 7}});
    fixture::PutLock(6, 8);
    fixture::PutLock(7, 9);
    fixture::PutLock(9, 12);
    TStaffSystems systems(nullptr);
    // Unlocking clears the locks that lie within the system's measures 5 to 8, here 6-7 and 7-8.
    // The lock from 9 stays, since 9 is the first measure after the system. Locking then puts a
    // single lock over the whole system.
    EXPECT_TRUE(systems.AdjustFitMeasures(2, false));
    EXPECT_EQ(fixture::HostLocks(), (Ranges{{9, 12}}));
    EXPECT_TRUE(systems.AdjustFitMeasures(2, true));
    EXPECT_EQ(fixture::HostLocks(), (Ranges{{5, 9}, {9, 12}}));

    EXPECT_FALSE(systems.AdjustFitMeasures(3, true));
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].text, "Internal error: trying to lock invalid measure group.");
}

// Measures are shared out evenly and the last part takes the remainder: ten into three gives 3, 3
// and 4. A split measure becomes the first measure of the second part, so it works only with a
// count of two and must lie inside the system; 9 is already past the end of {1, 9}. Each new part
// gets a lock of its own, while a count of one succeeds without adding any.
TEST_F(StaffSystemsTest, SplitIntoSeveralSystems) {
    struct Case {
        const char* name;
        Ranges before;
        int system, n, splitMeasure;
        Ranges after, locks;
        const char* alert;
    } cases[] = {
        {"ten measures into three",
         {{1, 11}},
         1,
         3,
         0,
         {{1, 4}, {4, 7}, {7, 11}},
         {{1, 4}, {4, 7}, {7, 11}},
         ""},
        {"two measures into two", {{1, 3}, {3, 5}}, 1, 2, 0, {{1, 2}, {2, 3}, {3, 5}}, {{1, 2}, {2, 3}}, ""},
        {"the last system in half",
         {{1, 5}, {5, 9}},
         2,
         2,
         0,
         {{1, 5}, {5, 7}, {7, 9}},
         {{5, 7}, {7, 9}},
         ""},
        {"at a given measure", {{1, 9}}, 1, 2, 3, {{1, 3}, {3, 9}}, {{1, 3}, {3, 9}}, ""},
        {"more systems than measures",
         {{1, 3}},
         1,
         3,
         0,
         {{1, 3}},
         {},
         "Number of systems specified is too high"},
        {"one measure", {{1, 2}, {2, 5}}, 1, 2, 0, {{1, 2}, {2, 5}}, {}, "Cannot split this system"},
        {"a count of one changes nothing", {{1, 9}}, 1, 1, 0, {{1, 9}}, {}, ""},
        {"a count of zero", {{1, 9}}, 1, 0, 0, {{1, 9}}, {}, "Cannot split this system"},
        {"a negative count", {{1, 9}}, 1, -2, 0, {{1, 9}}, {}, "Cannot split this system"},
        {"a split measure outside", {{1, 9}}, 1, 2, 9, {{1, 9}}, {}, "Cannot split this system"},
        {"a split measure with three", {{1, 9}}, 1, 3, 4, {{1, 9}}, {}, "Cannot split this system"},
        {"no such system", {{1, 9}}, 2, 2, 0, {{1, 9}}, {}, "Cannot split this system"},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        host::alerts::Reset();
        fixture::PutMeasures(10);
        fixture::PutSystems(c.before);
        TStaffSystems systems(nullptr);
        bool ok = systems.SplitSystem(c.system, c.n, true, c.splitMeasure, false);
        // An empty alert text marks the cases that must succeed, so every refusal is expected to
        // show exactly one message.
        EXPECT_EQ(ok, *c.alert == 0) << c.name;
        EXPECT_EQ(Of(systems), c.after) << c.name;
        // The list in memory and the host's records must match after a refusal too, so a failed
        // split may not leave half its work behind.
        EXPECT_EQ(fixture::HostSystems(), c.after) << c.name;
        EXPECT_EQ(fixture::HostLocks(), c.locks) << c.name;
        if (*c.alert) {
            ASSERT_EQ(host::alerts::Transcript().size(), 1u) << c.name;
            EXPECT_EQ(host::alerts::Transcript()[0].text, c.alert);
        }
    }
}

// Staff lists are stored under system numbers. When a split adds a system, the lists of the later
// systems must move up one number, and the new system gets a copy of the list of the system it
// came from. Its margins come from the system that follows it.
TEST_F(StaffSystemsTest, SplitMovesTheStaffListsAlongAndTakesMargins) {
    fixture::PutMeasures(9);
    fixture::PutSystems({{1, 5}, {5, 7}, {7, 10}});
    {
        // Gives the third system margins that no other system has, before anything is loaded, so
        // that they can be recognised later in a new system.
        EDTStaffSystemSpec2005 third;
        std::memcpy(&third, host::TheStore().Find(host::TAG_SYSTEM_SPEC, {3, 0, 0})->data(), sizeof third);
        third.leftMargin = 33;
        third.word20 = 44;
        host::TheStore().Put(host::TAG_SYSTEM_SPEC, {3, 0, 0}, fixture::Image(third));
    }
    for (int s = 1; s <= 4; ++s)
        fixture::PutStaff(s);
    fixture::PutList(1, {{1, 0}, {2, -300}});
    fixture::PutList(2, {{3, 0}});
    fixture::PutList(3, {{4, 0}, {1, -200}, {2, -400}});
    TStaffSystems systems(nullptr);
    // A full copy of the store, so that the next check covers every record and not just the staff
    // lists.
    const host::Store before = host::TheStore();
    ASSERT_TRUE(systems.SplitSystem(1, 1, false, 0, true)); // into one: the lists stay
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    ASSERT_TRUE(systems.SplitSystem(1, 2, false, 0, true));
    EXPECT_EQ(Of(systems), (Ranges{{1, 3}, {3, 5}, {5, 7}, {7, 10}}));
    EXPECT_EQ(+systems.systems[1].leftMargin, 0); // system 3 (the old 2) had no margin
    EXPECT_EQ(fixture::HostList(1), (std::vector<Slot>{{1, 0}, {2, -300}}));
    // List 2 is now the copy of list 1; the old lists 2 and 3 have become 3 and 4 with their
    // contents unchanged.
    EXPECT_EQ(fixture::HostList(2), (std::vector<Slot>{{1, 0}, {2, -300}}));
    EXPECT_EQ(fixture::HostList(3), (std::vector<Slot>{{3, 0}}));
    EXPECT_EQ(fixture::HostList(4), (std::vector<Slot>{{4, 0}, {1, -200}, {2, -400}}));

    // Splitting system 3 takes the margins of system 5 (the old 4).
    ASSERT_TRUE(systems.SplitSystem(2, 2, true, 0, true));
    EDTStaffSystemSpec2005 added = systems.systems[2];
    int left = added.leftMargin, word20 = added.word20;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(word20, 0);
    ASSERT_TRUE(systems.SplitSystem(5, 2, true, 0, false));
    ASSERT_TRUE(systems.SplitSystem(4, 2, true, 0, true));
    // Index 4 is system 5, the second part of the system just split. The system after it is the
    // one that starts at measure 7, which carries the 33 and 44 set at the start.
    added = systems.systems[4];
    left = added.leftMargin;
    word20 = added.word20;
    EXPECT_EQ(left, 33);
    EXPECT_EQ(word20, 44);
}

// Adds up the notes of one staff over all measures and layers of a system and leaves out rests.
// Staff 1 in system 1 has 2 + 1 + 3 = 6, where the 3 come from layer 2. A staff without notes and
// a system that does not exist both give 0.
TEST_F(StaffSystemsTest, CountsTheNotesOfAStaffOverTheSystem) {
    fixture::PutMeasures(4);
    fixture::PutStaff(1);
    fixture::PutStaff(2);
    fixture::PutList(0, {{1, 0}, {2, -288}});
    fixture::PutSystems({{1, 3}, {3, 5}});
    // Measure m, layer l of staff 1: notes and rests as given.
    struct Cell {
        int measure, layer, notes, rests;
    } cells[] = {{1, 0, 2, 1}, {2, 0, 1, 0}, {2, 2, 3, 0}, {3, 0, 4, 0}};
    for (const Cell& c : cells) {
        EXTGF2005a* frame = ::FX_LoadTGF(0, 1, int16_t(c.measure), int16_t(c.layer), 1, FX_VERSION);
        ASSERT_NE(frame, nullptr);
        // The entries must be inserted before the loop below can fill them in, with room for notes
        // and rests together.
        ASSERT_TRUE(::FX_InsertEXENTRY(frame, 0, int16_t(c.notes + c.rests), FX_VERSION));
        for (int i = 0; i < c.notes + c.rests; ++i) {
            EXENTRY& e = frame->entries[i];
            e.duration = 256;
            // The first entries become notes and the remaining ones rests; a rest has neither the
            // note flag nor any notes.
            e.flags = i < c.notes ? EF_NOTE : 0;
            e.numNotes = i < c.notes ? 1 : 0;
        }
        // Saving has to come before the frame is freed, because the edited entries exist only in
        // the frame until then.
        ASSERT_TRUE(::FX_SaveTGF(frame, FX_VERSION));
        ::FX_FreeTGF(frame, FX_VERSION);
    }
    TStaffSystems systems(nullptr);
    EXPECT_EQ(systems.CountEntries(0, 1, 1), 6);
    EXPECT_EQ(systems.CountEntries(0, 1, 2), 4);
    EXPECT_EQ(systems.CountEntries(0, 2, 1), 0);
    EXPECT_EQ(systems.CountEntries(0, 1, 3), 0);
}

} // namespace
