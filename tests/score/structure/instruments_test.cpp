// Staff lists: loading with default names, saving with tail deletes, the gap arithmetic of insert,
// remove and new staves, and the narrowing of groups.
#include "instruments.h"

#include "../../suite_host/fakekit.h"
#include "scorefixture.h"
#include "store/kitcalls.h"
#include "suiteglobals.h"

#include <dlfcn.h>

#include <vector>

using fixture::Slot;

namespace {

// Reduces a list to staff and position pairs, so that a comparison ignores names and flags but
// still notices a changed order of staves.
std::vector<Slot> Slots(const TInstruments& list) {
    std::vector<Slot> out;
    for (const TInstrRec& r : list.staves)
        out.push_back({r.Staff(), r.Position()});
    return out;
}

// Puts the list into the host's store first and then loads it back, so a test starts with memory
// and host in agreement. Staves that already have a specification keep it, which lets a test name
// its staves with PutStaff beforehand; the others get a default one.
TInstruments Loaded(uint16_t id, const std::vector<Slot>& slots) {
    fixture::PutList(id, slots);
    for (const Slot& s : slots)
        if (!host::TheStore().Find(host::TAG_STAFF_SPEC, {uint32_t(s.staff), 0, 0}))
            fixture::PutStaff(s.staff);
    TInstruments list;
    // The loaded list keeps its tie to this id, so two lists needed side by side must be given
    // different ids, or the second PutList replaces the first in the store.
    list.LoadSystem(id, 30);
    return list;
}

// Fills in the staff number and position only; the other fields keep what TInstrRec starts with.
TInstrRec Rec(int staff, int position = 0) {
    TInstrRec r;
    r.rec.inst = int16_t(staff);
    r.rec.separ = position;
    return r;
}

struct StaffListTest : ScoreTest {
    void TearDown() override {
        // The language is a global that outlives the test; left at 1, later tests would see
        // default names such as "[System 3]" instead of "[Staff 3]".
        language = 0;
        ScoreTest::TearDown();
    }
};

TEST_F(StaffListTest, LoadsNamesAndStopsAtTheFirstMissingSlot) {
    fixture::PutStaff(1, u"Flute");
    fixture::PutStaff(3);
    fixture::PutList(4, {{1, 0}, {3, -288}});
    // A slot after a gap stays hidden.
    fixture::PutList(5, {{1, 0}});
    // The last part of the key is a slot index counted from 0. PutList filled index 0 and this
    // fills index 2, so index 1 is the gap at which loading stops.
    host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {5, 0, 2}, host::Bytes(24, 0));

    struct Case {
        int language;
        uint16_t list;
        std::vector<std::u16string> names;
    } cases[] = {
        {0, 4, {u"Flute", u"[Staff 3]"}},
        {1, 4, {u"Flute", u"[System 3]"}},
        {0, 5, {u"Flute"}},
        {0, 9, {}},
    };
    // List 9 was never stored; it loads as an empty list with a count of 0 and still remembers its
    // number.
    for (const Case& c : cases) {
        language = c.language;
        TInstruments list(short(c.list));
        std::vector<std::u16string> names;
        for (const TInstrRec& r : list.staves) {
            names.push_back(fixture::U16(r.name));
            EXPECT_FALSE(r.flag);
        }
        EXPECT_EQ(names, c.names) << "list " << c.list << " language " << c.language;
        EXPECT_EQ(list.count, int(c.names.size()));
        EXPECT_EQ(list.listId, c.list);
    }
}

// Slots count from 1 in list order, which leaves 0 free to mean "not found" in both directions.
// Staff 7 stands second here, so InstToSlot gives 2, while slot 4 lies past the three staves and
// gives 0.
TEST_F(StaffListTest, LookupsAnswerZeroOutsideTheList) {
    TInstruments list = Loaded(0, {{4, 0}, {7, -300}, {2, -600}});
    EXPECT_EQ(list.InstToSlot(7), 2);
    EXPECT_EQ(list.InstToSlot(5), 0);
    EXPECT_EQ(list.SlotToInst(3), 2);
    EXPECT_EQ(list.SlotToInst(0), 0);
    EXPECT_EQ(list.SlotToInst(4), 0);
    EXPECT_TRUE(list.InstName(9).empty());

    struct Case {
        int first, last, staff;
        bool in;
    } cases[] = {{4, 2, 7, true}, {4, 7, 2, false}, {7, 2, 4, false}, {4, 9, 7, false}, {4, 2, 9, false}};
    // Membership goes by place in the list and not by staff number: group 4-2 spans slots 1 to 3
    // and so holds staff 7, while group 4-7 ends at slot 2 and leaves out staff 2. If either end
    // or the staff itself is absent from the list, the answer is no.
    for (const Case& c : cases) {
        EDTGroupSpec g;
        g.startInst = int16_t(c.first);
        g.endInst = int16_t(c.last);
        EXPECT_EQ(list.HasGroupInst(g, unsigned(c.staff)), c.in)
            << c.first << "-" << c.last << " " << c.staff;
    }
}

TEST_F(StaffListTest, SaveWritesTheListAndDeletesTheOldTail) {
    TInstruments list = Loaded(3, {{1, 0}, {2, -288}, {3, -576}, {4, -864}});
    list.Remove(2);
    list.Remove(4);
    // The host still holds four slots and the list now has two staves, so saving has to delete the
    // last two slots; otherwise the next load would bring the removed staves back.
    list.SaveSystem(3);
    EXPECT_EQ(fixture::HostList(3), (std::vector<Slot>{{1, 0}, {3, -288}}));

    // The full list is stored as list 0, apart from the lists being saved. Both gaps are -288, so
    // staff 9 lands 288 below staff 3, at -576.
    list.Insert(Rec(9), 3, Loaded(0, {{1, 0}, {3, -288}, {9, -576}}));
    list.SaveSystem(6);
    EXPECT_EQ(fixture::HostList(6), (std::vector<Slot>{{1, 0}, {3, -288}, {9, -576}}));
    EXPECT_EQ(list.listId, 6);
}

TEST_F(StaffListTest, SaveStopsWhenTheHostRefusesADelete) {
    TInstruments list = Loaded(2, {{1, 0}, {2, -288}, {3, -576}});
    list.Remove(3);
    // The fake comes in after loading and removing, so the save is the first step to meet the
    // withdrawn delete. The host then keeps three slots although the list in memory has two.
    FakeKit kit;
    kit.Withdraw("FX_DeleteEData");
    list.SaveSystem(2); // returns although the tail slot still loads
    EXPECT_EQ(fixture::HostList(2).size(), 3u);
}

TEST_F(StaffListTest, CheckUpdateReloadsOnlyAStaleList) {
    TInstruments list = Loaded(0, {{1, 0}, {2, -288}, {3, -576}});
    EXPECT_FALSE(list.CheckUpdate(-1));
    EXPECT_FALSE(list.CheckUpdate(2));
    EXPECT_FALSE(list.CheckUpdate(8)); // not in the list
    // Takes the third slot away behind the list's back. The copy in memory now has one staff more
    // than the host, and that difference is what makes the next call reload and return true.
    host::TheStore().Erase(host::TAG_STAFF_LIST_SLOT, {0, 0, 2});
    EXPECT_TRUE(list.CheckUpdate(-1));
    EXPECT_EQ(Slots(list), (std::vector<Slot>{{1, 0}, {2, -288}}));
    // A default-constructed list answers false even while the store holds staves.
    EXPECT_FALSE(TInstruments().CheckUpdate(-1));
}

// A new staff goes below its neighbour by the mean of the gap above in this list and in the full
// one, and the staves below move to make room. In the first case staff 3 lands at -250 - 200 =
// -450 and staff 4 at -450 - 200 = -650. At the top, the new staff takes the first staff's
// position and the others move down; an empty list takes the position from the full list.
TEST_F(StaffListTest, InsertOpensAGapFromBothLists) {
    struct Case {
        const char* name;
        std::vector<Slot> list, full;
        int staff, after;
        std::vector<Slot> result;
    } cases[] = {
        // Mean of -250 above in this list and -150 above in the full list: 200 below its neighbour;
        // the staff below keeps the mean of the gaps below (-250, -150).
        {"mean of the gaps above",
         {{1, 0}, {2, -250}, {4, -500}},
         {{1, 0}, {2, -150}, {3, -300}, {4, -450}},
         3,
         2,
         {{1, 0}, {2, -250}, {3, -450}, {4, -650}}},
        // Gaps of -60 and -100 make a mean of -80, too close: -200 instead; below, -130.
        {"too close a mean",
         {{1, 0}, {2, -100}, {4, -300}},
         {{1, 0}, {2, -60}, {3, -120}, {4, -180}},
         3,
         2,
         {{1, 0}, {2, -100}, {3, -300}, {4, -430}}},
        {"at the top",
         {{2, -300}, {3, -600}},
         {{1, 0}, {2, -300}, {3, -600}},
         1,
         0,
         {{1, -300}, {2, -600}, {3, -900}}},
        {"into an empty list", {}, {{1, 0}, {2, -310}}, 2, 0, {{2, -310}}},
        // No staff below the last one: nothing moves, and for a single staff the fallback distance of the
        // full list stands in for the gap below (mean of -300 and -200).
        {"after the last staff",
         {{1, 0}, {2, -300}},
         {{1, 0}, {2, -300}, {3, -600}},
         3,
         2,
         {{1, 0}, {2, -300}, {3, -600}}},
        {"after the only staff", {{1, 0}}, {{1, 0}, {3, -300}}, 3, 1, {{1, 0}, {3, -250}}},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        TInstruments full = Loaded(0, c.full);
        TInstruments list = Loaded(5, c.list);
        // The position 12345 must not show up in any result: Insert works out the position itself
        // and ignores the one in the record.
        list.Insert(Rec(c.staff, 12345), unsigned(c.after), full);
        EXPECT_EQ(Slots(list), c.result) << c.name;
    }
}

// The staff after the removed one takes over its position, and the rest move up by the same
// amount. Without staff 2, staff 3 rises by 200 from -450 to -250 and staff 4 from -750 to -550.
// Removing the last staff moves nothing, and an unknown staff leaves the list as it was.
TEST_F(StaffListTest, RemoveClosesTheGap) {
    struct Case {
        int staff;
        std::vector<Slot> result;
    } cases[] = {
        {2, {{1, 0}, {3, -250}, {4, -550}}},
        {4, {{1, 0}, {2, -250}, {3, -450}}},
        {1, {{2, 0}, {3, -200}, {4, -500}}},
        {9, {{1, 0}, {2, -250}, {3, -450}, {4, -750}}},
    };
    for (const Case& c : cases) {
        TInstruments list = Loaded(0, {{1, 0}, {2, -250}, {3, -450}, {4, -750}});
        // Cleared to show that Remove sets it again. It comes back as 4 in each case, the size
        // before the removal, so the staves themselves tell how many are left.
        list.count = 0;
        list.Remove(unsigned(c.staff));
        EXPECT_EQ(Slots(list), c.result) << "staff " << c.staff;
        EXPECT_EQ(list.count, 4);
    }
}

// The ends move inwards, in the order of the full list, to the outermost group staves that this
// list has: group 1-4 over staves 2 and 3 becomes 2-3. The group stays untouched and the call
// fails if none of its staves is in the list, or if an end, such as 9, is missing from the full
// list.
TEST_F(StaffListTest, ShrinkGroupNarrowsToTheStavesOfTheList) {
    TInstruments full = Loaded(0, {{1, 0}, {2, -288}, {3, -576}, {4, -864}, {5, -1152}});
    struct Case {
        int first, last;
        std::vector<Slot> list;
        bool ok;
        int newFirst, newLast;
    } cases[] = {
        {1, 4, {{2, 0}, {3, -288}}, true, 2, 3},
        {1, 4, {{1, 0}, {4, -288}}, true, 1, 4},
        {1, 2, {{4, 0}, {5, -288}}, false, 1, 2},
        {3, 3, {{3, 0}}, true, 3, 3},
        {1, 9, {{1, 0}}, false, 1, 9},
    };
    for (const Case& c : cases) {
        TInstruments list = Loaded(7, c.list);
        EDTGroupSpec g;
        g.startInst = int16_t(c.first);
        g.endInst = int16_t(c.last);
        EXPECT_EQ(list.ShrinkGroup(g, full), c.ok) << c.first << "-" << c.last;
        EXPECT_EQ(+g.startInst, c.newFirst);
        EXPECT_EQ(+g.endInst, c.newLast);
        host::TheStore().Clear();
        // Clearing the store also dropped list 0, so the full list is stored and loaded again for
        // the next case.
        full = Loaded(0, {{1, 0}, {2, -288}, {3, -576}, {4, -864}, {5, -1152}});
    }
}

TEST_F(StaffListTest, NewStaffCopiesTheNeighbourAndOpensOneStaffDistance) {
    fixture::PutStaff(1, u"Oboe");
    fixture::PutStaff(2, u"Horn");
    fixture::PutStaff(3);
    {
        EDTStaffSpec2014 spec = fixture::StaffSpec(1);
        // A mark on the neighbour that the new staff must not inherit: the copy is expected to
        // have 0 here.
        spec.word12 = 77;
        host::TheStore().Put(host::TAG_STAFF_SPEC, {1, 0, 0}, fixture::Image(spec));
    }
    TInstruments list = Loaded(0, {{1, 0}, {2, -300}, {3, -650}});
    ASSERT_TRUE(list.NewStaff(1, true, true));
    // Staff 4 takes -300, where staff 2 stood, and staves 2 and 3 each move down by 300. The
    // host's list is already the same, without a separate save.
    EXPECT_EQ(Slots(list), (std::vector<Slot>{{1, 0}, {4, -300}, {2, -600}, {3, -950}}));
    EXPECT_EQ(fixture::HostList(0), Slots(list));
    EXPECT_EQ(fixture::U16(list.InstName(4)), u"Oboe");
    EDTStaffSpec2014 added = fixture::StaffSpec(4), neighbour = fixture::StaffSpec(1);
    int16_t addedName = added.fullName, neighbourName = neighbour.fullName, word12 = added.word12;
    EXPECT_NE(addedName, neighbourName); // a copy of its own
    EXPECT_EQ(word12, 0);
}

// Whichever load the host refuses, a new staff goes into the list or the call fails: a list that
// came back shorter from the host is no place to insert it.
TEST_F(StaffListTest, NewStaffWithALoadRefusedFailsOrAddsTheStaff) {
    // Walks the refusal through the loads one at a time. Once n exceeds the number of loads
    // NewStaff makes, nothing is refused and the call runs normally.
    for (long long n = 1; n <= 40; ++n) {
        SCOPED_TRACE("load " + std::to_string(n) + " refused");
        host::TheStore().Clear();
        fixture::PutStaff(1, u"Oboe");
        fixture::PutStaff(2, u"Horn");
        TInstruments list = Loaded(0, {{1, 0}, {2, -300}});
        // Counting restarts after the setup, so that load n is the n-th one inside NewStaff.
        host::ResetCallCounts();
        host::RefuseAt(host::CallClass::Load, n);
        if (list.NewStaff(2, true, false)) {
            EXPECT_EQ(list.Size(), 3);
        }
        host::ResetCallCounts();
    }
}

TEST_F(StaffListTest, NewStaffPlacement) {
    struct Case {
        const char* name;
        int after;
        bool copy;
        std::vector<Slot> result;
    } cases[] = {
        // The host put staff 3 one staff distance below the last one.
        {"without copying, where the host put it", 1, false, {{1, 0}, {3, -576}, {2, -288}}},
        {"copying at the top", 0, true, {{3, 0}, {1, -288}, {2, -576}}},
        {"copying after the last keeps its place", 2, true, {{1, 0}, {2, -288}, {3, -576}}},
        {"a slot past the end is the last", 9, false, {{1, 0}, {2, -288}, {3, -576}}},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        TInstruments list = Loaded(0, {{1, 0}, {2, -288}});
        // The first argument is a slot, with 0 for the top. Without copying, staff 3 enters the
        // list second yet stays at -576, so list order and height on the page can differ.
        ASSERT_TRUE(list.NewStaff(c.after, c.copy, false)) << c.name;
        EXPECT_EQ(Slots(list), c.result) << c.name;
    }
}

// Creates pass through to the host; whether one came without data is noted.
bool createdWithoutData = false;
fxresult NotedCreate(EXTAG tag, EDataID* key, const void* buffer, int32_t size, uint32_t version) {
    createdWithoutData = buffer == nullptr;
    using Fn = fxresult (*)(EXTAG, EDataID*, const void*, int32_t, uint32_t);
    // Looks the host's function up by its exported name; a call through the replaced kit entry
    // would come back here without end.
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "FX_CreateEData"))(tag, key, buffer, size, version);
}

TEST_F(StaffListTest, ANewStaffWithoutANeighbourHasTheHostsDefaults) {
    TInstruments list = Loaded(0, {{1, 0}});
    FakeKit kit;
    kit.Replace("FX_CreateEData", &NotedCreate);
    createdWithoutData = false;
    ASSERT_TRUE(list.NewStaff(0, false, false));
    EXPECT_TRUE(createdWithoutData);
    // Compares the whole record byte by byte, so a single field filled in by the suite would fail
    // the test.
    EXPECT_EQ(fixture::Image(fixture::StaffSpec(2)), host::DefaultImage(host::TAG_STAFF_SPEC, 0));
}

// A failed create must leave both sides alone: neither the list in memory nor the one in the host
// may contain a staff that has no specification.
TEST_F(StaffListTest, NewStaffRefusedByTheHostChangesNothing) {
    TInstruments list = Loaded(0, {{1, 0}, {2, -288}});
    FakeKit kit;
    kit.Withdraw("FX_CreateEData");
    EXPECT_FALSE(list.NewStaff(1, true, false));
    EXPECT_EQ(Slots(list), (std::vector<Slot>{{1, 0}, {2, -288}}));
    EXPECT_EQ(fixture::HostList(0), Slots(list));
}

} // namespace
