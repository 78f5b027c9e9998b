// The host's layout update on its own (measures into systems by width and locks, systems into
// pages by height), and the staff slots it and the kit derive from the slot records.
#include "freshstore.h"

#include <cstring>
#include <utility>
#include <vector>

#include "layout/layout.h"
#include "pdk_records_layout.h"
#include "pdk_records_specs.h"
#include "score/stafflists.h"
#include "store/tagregistry.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Copies a record's bytes as the store keeps them, so T must be a plain record without pointers of
// its own.
template <typename T> host::Bytes Image(const T& rec) {
    host::Bytes b(sizeof rec);
    std::memcpy(b.data(), &rec, sizeof rec);
    return b;
}
// Record n must exist and be at least as long as T, since the result of Find is used unchecked.
template <typename T> T Read(EXTAG tag, uint32_t n) {
    T rec;
    std::memcpy(&rec, host::TheStore().Find(tag, {n, 0, 0})->data(), sizeof rec);
    return rec;
}

// Slots count from 1 and their records from 0. The staff stands at byte 0 and its position at byte
// 8, negative for staves below the top one.
void Slot(uint16_t list, int slot, int staff, int position) {
    host::Bytes b(24, 0);
    host::WriteField(b, 0, host::FieldType::I16, staff);
    host::WriteField(b, 8, host::FieldType::I32, position);
    host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {list, 0, slot - 1}, b);
}

// Measures of the given widths; `staves` staves 288 apart in the score's list.
void Score(const std::vector<int>& widths, int staves = 1) {
    for (size_t m = 0; m < widths.size(); ++m) {
        EDTMeasureSpec2014 spec;
        spec.width = int16_t(widths[m]);
        spec.beats = 4;
        spec.beatDuration = 1024;
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {uint32_t(m + 1), 0, 0}, Image(spec));
    }
    for (int s = 1; s <= staves; ++s) {
        Slot(0, s, s, -288 * (s - 1));
        host::TheStore().Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
    }
}

std::vector<int> Widths(int n, int width = 240) {
    return std::vector<int>(size_t(n), width);
}

// The lock is kept under its first measure, and its end is the measure after the last: Lock(3, 6)
// holds measures 3 to 5.
void Lock(int first, int end) {
    EDTMeasureGroupLock lock;
    lock.end = uint16_t(end);
    host::TheStore().Put(TAG_MEASURE_GROUP_LOCK, {uint32_t(first), 0, 0}, Image(lock));
}

// Lists the systems as first measure and next measure, so {1, 10} holds measures 1 to 9.
Ranges Systems() {
    Ranges out;
    for (const auto& [key, bytes] : host::TheStore().Records(host::TAG_SYSTEM_SPEC)) {
        EDTStaffSystemSpec2005 s;
        std::memcpy(&s, bytes.data(), sizeof s);
        out.push_back({s.firstMeasure, s.nextMeasure});
    }
    return out;
}

// Lists the first system of each page, with -1 for a blank one.
std::vector<int> Pages() {
    std::vector<int> out;
    for (const auto& [key, bytes] : host::TheStore().Records(TAG_PAGE_SPEC)) {
        EDTPageSpec p;
        std::memcpy(&p, bytes.data(), sizeof p);
        out.push_back(p.firstSystem);
    }
    return out;
}

using Layout = FreshStore;

TEST_F(Layout, MeasuresFillSystemsAroundTheLocks) {
    // A lock starts a new system even where there is room: with measures 3 to 5 locked, measures 1
    // and 2 stand alone. Measures 6 to 12 then need 7 * 240 = 1680 of the 2160 EVPU and fit in one
    // system.
    struct Case {
        const char* name;
        std::vector<int> widths;
        Ranges locks;
        Ranges systems;
    } cases[] = {
        // 2448 - 144 - 144 = 2160 EVPU: nine measures of 240.
        {"by width", Widths(20), {}, {{1, 10}, {10, 19}, {19, 21}}},
        {"a lock is a system of its own", Widths(12), {{3, 6}}, {{1, 3}, {3, 6}, {6, 13}}},
        {"a lock past the end stops there", Widths(10), {{9, 40}}, {{1, 9}, {9, 11}}},
        {"a lock inside a lock is passed over", Widths(10), {{2, 6}, {4, 8}}, {{1, 2}, {2, 6}, {6, 11}}},
        {"an empty lock is no lock", Widths(3), {{2, 2}}, {{1, 4}}},
        {"a measure wider than the system", {240, 3000, 240}, {}, {{1, 2}, {2, 3}, {3, 4}}},
        {"widths below 1 count as the default", {0, -5, 2000}, {}, {{1, 3}, {3, 4}}},
    };
    for (const Case& c : cases) {
        // Systems and pages left by one case would be input to the next, so each case starts from
        // an empty store.
        host::TheStore().Clear();
        Score(c.widths);
        for (auto [first, end] : c.locks)
            Lock(first, end);
        host::layout::UpdateLayout();
        EXPECT_EQ(Systems(), c.systems) << c.name;
        EXPECT_EQ(Pages(), std::vector<int>{1}) << c.name;
        // The update reads the locks but leaves their records in place, even those that are empty
        // or passed over.
        EXPECT_EQ(host::TheStore().Records(TAG_MEASURE_GROUP_LOCK).size(), c.locks.size()) << c.name;
    }
}

TEST_F(Layout, SystemsFillPagesByHeight) {
    // Two staves: 288 + 96 + 96 above + 96 below = 576 per system; 2880 of room: five to a page.
    struct Case {
        const char* name;
        std::vector<int> pagesBefore; // first systems; -1 blank
        std::vector<int> pages;
    } cases[] = {
        {"new pages", {}, {1, 6}},
        {"laid-out pages are laid out again", {1, 2, 3, 4}, {1, 6}},
        {"a blank page stays where it is", {0, -1, 0}, {1, -1, 6}},
        {"a trailing blank page stays too", {0, 0, -1}, {1, 6, -1}},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        // At nine measures to a system, 63 measures make seven systems: five on the first page and
        // two on the next, which therefore starts with system 6.
        Score(Widths(63), 2);
        // These pages are there before the update. Four old pages shrink to the two needed, while
        // a blank page keeps its number and the systems flow around it: {0, -1, 0} becomes {1, -1,
        // 6}.
        for (size_t p = 0; p < c.pagesBefore.size(); ++p) {
            EDTPageSpec page = host::layout::DefaultPage();
            page.firstSystem = int16_t(c.pagesBefore[p]);
            host::TheStore().Put(TAG_PAGE_SPEC, {uint32_t(p + 1), 0, 0}, Image(page));
        }
        host::layout::LayoutResult r = host::layout::UpdateLayout();
        EXPECT_EQ(r.systems, 7) << c.name;
        EXPECT_EQ(Pages(), c.pages) << c.name;
    }
}

TEST_F(Layout, KeepsWhatTheToolsWrote) {
    Score(Widths(30));
    // System 1 keeps the default margins and gets ten measures on the wider page; system 2 loses
    // 720 EVPU and gets seven. Systems 3 and 4 are new and take over its margin and percent, so
    // the 30 measures fall into 10, 7, 7 and 6.
    EDTStaffSystemSpec2005 a = host::layout::DefaultSystem(), b = a;
    b.leftMargin = 720; // 1680 EVPU left: seven measures
    b.percent = 77;
    host::TheStore().Put(host::TAG_SYSTEM_SPEC, {1, 0, 0}, Image(a));
    host::TheStore().Put(host::TAG_SYSTEM_SPEC, {2, 0, 0}, Image(b));
    EDTPageSpec page = host::layout::DefaultPage();
    page.width = 2688; // 240 wider: ten measures
    host::TheStore().Put(TAG_PAGE_SPEC, {1, 0, 0}, Image(page));
    host::layout::UpdateLayout();
    // Systems after the second copy it.
    EXPECT_EQ(Systems(), (Ranges{{1, 11}, {11, 18}, {18, 25}, {25, 31}}));
    EXPECT_EQ(+Read<EDTStaffSystemSpec2005>(host::TAG_SYSTEM_SPEC, 4).percent, 77);
    EXPECT_EQ(+Read<EDTPageSpec>(TAG_PAGE_SPEC, 1).width, 2688);
}

TEST_F(Layout, SystemsComeAndGoWithTheirStaffLists) {
    Score(Widths(9), 2);
    Slot(1, 1, 2, 0); // system 1 shows staff 2 only
    // Nine measures need one system, so the records of systems 2 and 3 must go, and with system 3
    // the staff list written for it below.
    for (uint32_t k = 1; k <= 3; ++k)
        host::TheStore().Put(host::TAG_SYSTEM_SPEC, {k, 0, 0}, Image(host::layout::DefaultSystem()));
    Slot(3, 1, 1, 0);
    host::layout::UpdateLayout();
    EXPECT_EQ(Systems(), (Ranges{{1, 10}}));
    EXPECT_EQ(host::score::SlotCount(1), 1);
    EXPECT_EQ(host::score::SlotCount(3), 0);

    // The store is not cleared: measures 10 to 12 join the nine already there and bring back a
    // second system. Its two slots show that its list comes from the score's list and not from
    // system 1, which shows one staff.
    Score(Widths(12), 2);
    host::layout::UpdateLayout();
    EXPECT_EQ(Systems(), (Ranges{{1, 10}, {10, 13}}));
    EXPECT_EQ(host::score::SlotCount(2), 2); // a copy of the score's list
    EXPECT_EQ(host::score::SlotPosition(2, 2), -288);
}

TEST_F(Layout, ALaidOutDocumentIsLeftUntouched) {
    Score(Widths(25), 3);
    Lock(4, 9);
    host::layout::UpdateLayout();
    // The level is opened after the first update, so Touched counts only what the second one does;
    // 0 means it left the records alone. The level is closed before the store is cleared.
    host::TheStore().BeginLevel();
    host::layout::UpdateLayout();
    EXPECT_EQ(host::TheStore().Touched(), 0u);
    host::TheStore().RollBackLevel();

    host::TheStore().Clear();
    EXPECT_EQ(host::layout::UpdateLayout().systems, 0); // no measures
    EXPECT_TRUE(Systems().empty());
}

TEST_F(Layout, KitCallsFollowTheSlotRecords) {
    Score(Widths(4), 3);
    ::FX_UpdateLayout(1, 0, FX_VERSION);
    EXPECT_EQ(Systems(), (Ranges{{1, 5}}));
    EXPECT_EQ(::FX_SlotToInst(2, 0, FX_VERSION), 2);
    EXPECT_EQ(::FX_InstToSlot(3, 0, FX_VERSION), 3);
    // No update follows this write, yet the next lookups must give staff 7 and no longer find
    // staff 2, so they have to read the slot records as they stand.
    Slot(0, 2, 7, -300); // the suite writes a slot record directly
    EXPECT_EQ(::FX_SlotToInst(2, 0, FX_VERSION), 7);
    EXPECT_EQ(::FX_InstToSlot(2, 0, FX_VERSION), 0);
    EXPECT_EQ(::FX_InstToSlot(7, 0, FX_VERSION), 2);
    // A slot past the end, slot 0 and a list that does not exist give 0, which is no slot or staff
    // number.
    EXPECT_EQ(::FX_SlotToInst(4, 0, FX_VERSION), 0);
    EXPECT_EQ(::FX_SlotToInst(0, 0, FX_VERSION), 0);
    EXPECT_EQ(::FX_InstToSlot(1, 9, FX_VERSION), 0);
}

TEST_F(Layout, ANewStaffSpecJoinsEveryStaffList) {
    Score(Widths(2), 2);
    Slot(1, 1, 2, -50);
    // The number 0xFFFF asks the call to choose one; it writes its choice, 3, back into the key.
    EDataID key = OtherKey(0xFFFF, 0);
    host::Bytes spec(136, 0);
    ASSERT_TRUE(::FX_CreateEData(host::TAG_STAFF_SPEC, &key, spec.data(), 136, FX_VERSION));
    EXPECT_EQ(key.other.cmper, 3);
    EXPECT_EQ(::FX_InstToSlot(3, 0, FX_VERSION), 3);
    // The new staff goes 288 below the last one of each list: -288 - 288 = -576 in the score's
    // list, and -50 - 288 = -338 in list 1, where it takes slot 2.
    EXPECT_EQ(host::score::SlotPosition(0, 3), -576);
    EXPECT_EQ(::FX_InstToSlot(3, 1, FX_VERSION), 2);
    EXPECT_EQ(host::score::SlotPosition(1, 2), -50 - 288);

    // A number of the caller's own adds no staff.
    EDataID own = OtherKey(9, 0);
    ASSERT_TRUE(::FX_CreateEData(host::TAG_STAFF_SPEC, &own, spec.data(), 136, FX_VERSION));
    EXPECT_EQ(::FX_InstToSlot(9, 0, FX_VERSION), 0);
}

} // namespace
