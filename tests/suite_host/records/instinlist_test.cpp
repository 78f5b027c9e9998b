// Staff membership of expression staff lists, against the host's store.
#include "freshstore.h"

#include "fakekit.h"
#include "instinlist.h"

#include <vector>

namespace {

using List = std::vector<std::vector<int16_t>>; // records by inci, six staves each

// Row i becomes the record at inci i. Each row must have six staves, as the inner loop reads them
// without a check.
void Put(unsigned int tag, uint16_t id, const List& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        EDT_DC rec;
        for (size_t k = 0; k < 6; ++k)
            rec.staves[k] = list[i][k];
        EDataID key = OtherKey(id, int16_t(i));
        ASSERT_NE(FX_SaveEData(tag, &key, &rec, sizeof rec, FX_VERSION), 0);
    }
}

// Collects records from inci 0 until a load fails, so a list without records comes back empty.
List Get(unsigned int tag, uint16_t id) {
    List list;
    for (int16_t i = 0;; ++i) {
        EDT_DC rec;
        // Set again on every round, because the host call receives it by pointer and can change
        // it.
        int32_t size = sizeof rec;
        EDataID key = OtherKey(id, i);
        if (!FX_LoadEData(tag, &key, &rec, &size, FX_VERSION)) return list;
        list.emplace_back(rec.staves, rec.staves + 6);
    }
}

using InstInListTest = FreshStore;

TEST_F(InstInListTest, FindAddAndRemove) {
    const List twoRecords{{1, 2, 3, 4, 5, 6}, {7, 0, 9, 0, 0, 0}};
    struct Case {
        const char* name;
        List before;
        int staff, listId;
        bool add, remove, result;
        List after;
    };
    // The result tells whether the staff was in the list before the call: adding 8 returns false,
    // removing 9 returns true. Removal writes a 0 in place without moving the others, and adding
    // fills the first 0, so 8 lands between 7 and 9. List 0 answers true and gets no records even
    // with add set.
    const Case cases[] = {
        {"found in the second record", twoRecords, 9, 5, false, false, true, twoRecords},
        {"absent", twoRecords, 8, 5, false, false, false, twoRecords},
        {"removed from the second record",
         twoRecords,
         9,
         5,
         false,
         true,
         true,
         {{1, 2, 3, 4, 5, 6}, {7, 0, 0, 0, 0, 0}}},
        {"added into the last record's free slot",
         twoRecords,
         8,
         5,
         true,
         false,
         false,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 0, 0, 0}}},
        {"added as a new record when the last is full",
         {{1, 2, 3, 4, 5, 6}},
         8,
         5,
         true,
         false,
         false,
         {{1, 2, 3, 4, 5, 6}, {8, 0, 0, 0, 0, 0}}},
        {"added to a list without records", {}, 8, 5, true, false, false, {{8, 0, 0, 0, 0, 0}}},
        {"adding a present staff changes nothing", twoRecords, 2, 5, true, false, true, twoRecords},
        {"list 0 holds every staff", {}, 8, 0, true, true, true, {}},
        {"staff 0 is in no list", twoRecords, 0, 5, true, false, false, twoRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, since most cases use the same list number.
        Reset();
        Put(TAG_STAFFLIST_SCORE, uint16_t(c.listId), c.before);
        EXPECT_EQ(InstInList(TAG_STAFFLIST_SCORE, +c.staff, c.listId, c.add, c.remove), c.result);
        EXPECT_EQ(Get(TAG_STAFFLIST_SCORE, uint16_t(c.listId)), c.after);
    }
}

TEST_F(InstInListTest, MasksOverTheFourKinds) {
    // Staff 4 sits in the first place of one record and the last place of the other, so all six
    // places must be searched.
    Put(TAG_STAFFLIST_SCORE, 3, {{4, 0, 0, 0, 0, 0}});
    Put(TAG_STAFFLIST_PARTS_IO, 3, {{0, 0, 0, 0, 0, 4}});
    EXPECT_EQ(InstInLists(4, 3, true, true), INLIST_SCORE | INLIST_PARTS_IO);
    // The PARTS_IO record still holds the staff; the false last argument just keeps that kind out
    // of the mask.
    EXPECT_EQ(InstInLists(4, 3, true, false), INLIST_SCORE);
    EXPECT_EQ(InstInLists(0, 3, true, true), 0);

    // The list number comes first here and the staff second, the reverse of InstInLists. Only
    // PARTS is new: SCORE was already there, and PARTS_IO, absent from the last mask, must keep
    // its staff.
    MakeSureInstIsInLists(3, 4, INLIST_SCORE | INLIST_PARTS_IO, INLIST_SCORE | INLIST_PARTS);
    EXPECT_EQ(InstInLists(4, 3, true, true), INLIST_SCORE | INLIST_PARTS | INLIST_PARTS_IO);

    DeleteInstFromLists(4, 3);
    EXPECT_EQ(InstInLists(4, 3, true, true), 0);
}

TEST_F(InstInListTest, OnTopListIsFoundOnceCreated) {
    int id = FindOrCreateOnTopStaffList("On top");
    ASSERT_GT(id, 0);
    EXPECT_EQ(FindOrCreateOnTopStaffList("On top"), id);
    // The new list is marked by a single -1 in its first place, and its name is stored as six
    // bytes with no closing zero.
    EXPECT_EQ(Get(TAG_STAFFLIST_PARTS, uint16_t(id)), (List{{-1, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(LoadBytes(TAG_STAFFLIST_NAME, OtherKey(uint16_t(id), 0)),
              (std::vector<uint8_t>{'O', 'n', ' ', 't', 'o', 'p'}));
    // A list that also has an 'otIO' record is not the one.
    Put(TAG_STAFFLIST_SCORE_IO, uint16_t(id), {{1, 0, 0, 0, 0, 0}});
    int other = FindOrCreateOnTopStaffList("On top");
    EXPECT_NE(other, id);
    EXPECT_GT(other, 0);
}

// Gives staves 1 to 3 a slot equal to their number and higher ones 0, which means no slot. Staff 0
// also yields 0.
int16_t SlotIsStaff(int16_t staff, uint16_t, uint32_t) {
    return staff <= 3 ? staff : 0;
}

TEST_F(InstInListTest, ValidStavesHaveASlot) {
    FakeKit kit;
    kit.Replace("FX_InstToSlot", &SlotIsStaff);
    EXPECT_TRUE(InstValid(2));
    EXPECT_FALSE(InstValid(5));
    EXPECT_FALSE(InstValid(0));
    // One staff with a slot is enough: the search has to pass over 5 and the empty places to reach
    // 3 in the second record.
    Put(TAG_STAFFLIST_SCORE, 6, {{5, 0, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 0}});
    EXPECT_TRUE(ValidInstInList(TAG_STAFFLIST_SCORE, 6));
    Put(TAG_STAFFLIST_SCORE, 7, {{5, 4, 0, 0, 0, 0}});
    EXPECT_FALSE(ValidInstInList(TAG_STAFFLIST_SCORE, 7));
    // InstInList treats list 0 as holding every staff, but this query finds no valid staff in it.
    EXPECT_FALSE(ValidInstInList(TAG_STAFFLIST_SCORE, 0));
}

} // namespace
