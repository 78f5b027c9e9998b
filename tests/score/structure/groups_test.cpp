// Staff groups: loading over gaps with names, the start-at queries, the smallest named group and
// the outermost groups.
#include "groups.h"

#include "scorefixture.h"

#include <string>
#include <vector>

using fixture::Slot;

namespace {

struct GroupsTest : ScoreTest {
    // The base set-up has to run first, since a test starts from an empty document and the staves
    // are written into it afterwards.
    void SetUp() override {
        ScoreTest::SetUp();
        std::vector<Slot> staves;
        for (int s = 1; s <= 6; ++s) {
            fixture::PutStaff(s);
            // Positions go down by 288 a staff: staff 1 is at 0 and staff 6 at -1440.
            staves.push_back({s, -288 * (s - 1)});
        }
        fixture::PutList(0, staves);
    }
};

std::vector<int> Ids(const TGroups& g) {
    std::vector<int> ids;
    for (const TGroupRec& r : g.groups)
        ids.push_back(r.id);
    return ids;
}

// Group numbers 1, 3 and 7 leave gaps, and loading must not stop at the first one. An empty full
// name falls back to the abbreviation, as for "Hn."; a made-up name uses the group's number, not
// its place in the list.
TEST_F(GroupsTest, LoadsOverGapsWithNames) {
    fixture::PutGroup(1, 1, 2, u"Woodwinds", u"Ww.");
    // Covers staff 3 alone, so this is the group that skipSingle leaves out.
    fixture::PutGroup(3, 3, 3, u"", u"Hn.");
    fixture::PutGroup(7, 4, 6);
    struct Case {
        bool makeNames, skipSingle;
        std::vector<int> ids;
        std::vector<std::u16string> names;
    } cases[] = {
        {false, false, {1, 3, 7}, {u"Woodwinds", u"Hn.", u""}},
        {true, false, {1, 3, 7}, {u"Woodwinds", u"Hn.", u"[Group 7]"}},
        {true, true, {1, 7}, {u"Woodwinds", u"[Group 7]"}},
    };
    for (const Case& c : cases) {
        TGroups groups(c.makeNames, c.skipSingle);
        std::vector<std::u16string> names;
        for (const TGroupRec& r : groups.groups) {
            names.push_back(fixture::U16(r.name));
            EXPECT_EQ(r.value, 0);
        }
        EXPECT_EQ(Ids(groups), c.ids);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(groups.count, int(c.ids.size()));
    }
    // With an empty store, both lists come up empty, the name query gives an empty string and
    // CheckUpdate sees no difference.
    host::TheStore().Clear();
    TGroups none(true, false);
    EXPECT_EQ(none.count, 0);
    TInstruments staves(0);
    EXPECT_TRUE(none.SmallestGroupNameFor(1, staves, false).empty());
    EXPECT_FALSE(none.CheckUpdate(staves));
}

// The Nth queries count from 1 and return a place in the list that also counts from 1, with 0 for
// none. For staff 2 the second match is the third group loaded, whose id is 4.
TEST_F(GroupsTest, GroupsThatStartAtAStaff) {
    fixture::PutGroup(1, 2, 5);
    fixture::PutGroup(2, 1, 6);
    fixture::PutGroup(4, 2, 3);
    TGroups groups(false, false);
    EXPECT_EQ(groups.CountGroupsThatStartAt(2), 2);
    EXPECT_EQ(groups.CountGroupsThatStartAt(4), 0);
    EXPECT_EQ(groups.NthGroupNumThatStartsAt(2, 1), 1);
    EXPECT_EQ(groups.NthGroupNumThatStartsAt(2, 2), 3);
    EXPECT_EQ(groups.NthGroupNumThatStartsAt(2, 3), 0);
    EXPECT_EQ(groups.NthGroupThatStartsAt(2, 2).id, 4);

    // Slot sizes in a system's list that lacks staves 3 and 4.
    fixture::PutList(5, {{1, 0}, {2, -288}, {5, -576}, {6, -864}});
    TInstruments system(5);
    // GroupSize takes an index from 0 and counts slots of the given list, not staff numbers:
    // staves 2 to 5 take up two slots here because 3 and 4 are absent.
    EXPECT_EQ(groups.GroupSize(0, system), 2); // staves 2..5
    EXPECT_EQ(groups.GroupSize(1, system), 4);
    EXPECT_EQ(groups.GroupSize(2, system), 0); // its last staff is not in the list
}

// Size decides, not the order of the groups, and a tie keeps the earlier one. A name of the
// generated form is passed over even when stored as text. A name that is found comes back with a
// trailing space.
TEST_F(GroupsTest, SmallestNamedGroup) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> ranges;
        std::vector<const char16_t*> names;
        int staff;
        std::u16string result;
    } cases[] = {
        {"inner of two nested", {{1, 6}, {2, 3}}, {u"Orchestra", u"Strings"}, 3, u"Strings "},
        {"inner given first", {{2, 3}, {1, 6}}, {u"Strings", u"Orchestra"}, 2, u"Strings "},
        {"a generated name is passed over", {{1, 6}, {2, 3}}, {u"Orchestra", u"[Group 2]"}, 3, u"Orchestra "},
        {"only generated names", {{2, 3}}, {u"[Group 1]"}, 3, u""},
        {"unnamed group", {{1, 6}, {2, 3}}, {u"Orchestra", nullptr}, 3, u"Orchestra "},
        {"equal sizes keep the earlier", {{2, 3}, {2, 3}}, {u"Violins", u"Strings"}, 2, u"Violins "},
        {"outside every group", {{2, 3}}, {u"Strings"}, 5, u""},
    };
    for (const Case& c : cases) {
        // PutGroup overwrites just the numbers it is given, so a case with one group would
        // otherwise keep the second group of the case before.
        for (int g = 1; g <= 4; ++g)
            host::TheStore().Erase(MAKETAG('S', 'D', 'N', 'G'), {0, uint32_t(g), 0});
        for (size_t k = 0; k < c.ranges.size(); ++k)
            fixture::PutGroup(int(k + 1), c.ranges[k].first, c.ranges[k].second, c.names[k]);
        TGroups groups(false, false);
        TInstruments staves(0);
        EXPECT_EQ(fixture::U16(groups.SmallestGroupNameFor(c.staff, staves, false)), c.result) << c.name;
    }
}

// A group is outermost unless a larger one contains it. Groups 1 and 3 cover the same staves and
// both count; 2 to 3 and 1 to 2 lie within 1 to 4 and do not.
TEST_F(GroupsTest, OutermostGroupsAndTheirOuterStaves) {
    fixture::PutGroup(1, 1, 4);
    fixture::PutGroup(2, 2, 3);
    fixture::PutGroup(3, 1, 4); // the same staves as group 1
    fixture::PutGroup(4, 5, 6);
    fixture::PutGroup(5, 1, 2);
    TGroups groups(false, false);
    struct Case {
        int group;
        bool outermost;
    } outer[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const Case& c : outer)
        EXPECT_EQ(groups.IsAnOutermostGroup(c.group, 0), c.outermost) << "group index " << c.group;

    // The flags choose which edge to test: staff 4 is the bottom of an outermost group but not the
    // top. Staff 2 starts and ends inner groups and fails both, and staff 9 is not in the list.
    struct Staff {
        int staff;
        bool top, bottom, result;
    } staves[] = {
        {1, true, false, true}, {4, true, false, false}, {4, false, true, true},   {2, true, true, false},
        {5, true, false, true}, {6, false, true, true},  {3, false, false, false}, {9, true, true, false},
    };
    for (const Staff& s : staves)
        EXPECT_EQ(groups.IsOuterInstrument(s.staff, 0, s.top, s.bottom), s.result) << "staff " << s.staff;

    EXPECT_TRUE(groups.IsInGroup(3, 0));
    EXPECT_FALSE(groups.IsInGroup(7, 0));
    // In a list without staves 2 and 3, group 2 has no slots and contains nothing.
    fixture::PutList(4, {{1, 0}, {4, -288}, {5, -576}});
    EXPECT_FALSE(groups.IsInGroup(2, 4));
    // Group 1 still has both its end staves, 1 and 4, in this list, so staff 4 is inside it.
    EXPECT_TRUE(groups.IsInGroup(4, 4));
}

// CheckUpdate compares both loaded lists with the store, and on a difference reloads them and
// returns true. Without a change it returns false, so a second call right after a reload does too.
TEST_F(GroupsTest, CheckUpdateReloadsWhenTheDocumentChanged) {
    fixture::PutGroup(1, 1, 2);
    fixture::PutGroup(2, 3, 5);
    TGroups groups(false, false);
    TInstruments staves(0);
    EXPECT_FALSE(groups.CheckUpdate(staves));

    // The last group is gone from the staff list's groups: both lists reload.
    host::TheStore().Erase(MAKETAG('S', 'D', 'N', 'G'), {0, 2, 0});
    EXPECT_TRUE(groups.CheckUpdate(staves));
    EXPECT_EQ(Ids(groups), std::vector<int>{1});

    // The staff list lost its last slot.
    fixture::PutGroup(2, 3, 5);
    // Brings the groups up to date by hand, so that the missing slot is the one difference the
    // next CheckUpdate can find.
    groups.LoadSystem(false, false);
    // Slot keys count from 0, so 5 is the sixth staff. Taking the last slot leaves no gap, and the
    // caller's staves shrink to five.
    host::TheStore().Erase(host::TAG_STAFF_LIST_SLOT, {0, 0, 5});
    EXPECT_TRUE(groups.CheckUpdate(staves));
    EXPECT_EQ(staves.Size(), 5);
    EXPECT_FALSE(groups.CheckUpdate(staves));
}

} // namespace
