// Record arrays in runs of 12-byte records, over the host's store; a refused save through a fake.
#include "otarray.h"

#include "fakekit.h"
#include "store/kitcalls.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests below store plain bytes under this tag; the 32-bit round trip uses OTML.
constexpr unsigned int TAG = MAKETAG('o', 't', 'S', 't');
constexpr unsigned int OTML = MAKETAG('o', 't', 'M', 'L');

EDataID Key(int cmper, int inci) {
    EDataID k{};
    k.other.cmper = uint16_t(cmper);
    k.other.inci = int16_t(inci);
    return k;
}

// The stored records of a cmper from inci 0 while they load, as strings of 12 bytes.
std::vector<std::string> Records(unsigned int tag, int cmper) {
    // The loop ends at the first inci that does not load, so a record behind a gap is not
    // returned. Tests that place one must load it directly.
    std::vector<std::string> out;
    for (int inci = 0;; ++inci) {
        char chunk[12];
        // Set again for each inci because the call takes the size by address.
        int32_t size = 12;
        EDataID k = Key(cmper, inci);
        if (!FX_LoadEData(tag, &k, chunk, &size, FX_VERSION)) return out;
        out.emplace_back(chunk, 12);
    }
}

void Fill(unsigned int tag, int cmper, int records, char c) {
    for (int inci = 0; inci < records; ++inci) {
        std::string chunk(12, c);
        EDataID k = Key(cmper, inci);
        // A failed ASSERT_TRUE returns from Fill alone; the calling test goes on with a shorter
        // run.
        ASSERT_TRUE(FX_SaveEData(tag, &k, chunk.data(), 12, FX_VERSION));
    }
}

struct RecordArrays : testing::Test {
    // The store outlives a single test, and several tests share TAG, so leftovers would change the
    // runs they count.
    void SetUp() override { host::TheStore().Clear(); }
};

TEST_F(RecordArrays, SavingFewerItemsReplacesTheWholeOldRun) {
    Fill(TAG, 4, 5, 'o');
    EDataID key = Key(4, 0);
    char text[] = "abcdefghijklm";
    // Thirteen one-byte items need two records: twelve letters fill inci 0, and "m" goes to inci 1
    // with eleven zero bytes behind it. The old incis 2 to 4 must go, or Records would return five
    // strings.
    ASSERT_TRUE(OtArray_Save(TAG, &key, 13, 1, text));
    EXPECT_EQ(Records(TAG, 4),
              (std::vector<std::string>{"abcdefghijkl", std::string("m") + std::string(11, '\0')}));
}

TEST_F(RecordArrays, SavingMoreItemsAndFromALaterInci) {
    Fill(TAG, 4, 4, 'o');
    EDataID key = Key(4, 2);
    char text[] = "0123456789ABCDEFGHIJKLMN0";
    // Twenty-five bytes from inci 2 take incis 2, 3 and 4, one more than the old run had. Incis 0
    // and 1 lie before the key and stay as they were.
    ASSERT_TRUE(OtArray_Save(TAG, &key, 25, 1, text));
    EXPECT_EQ(Records(TAG, 4),
              (std::vector<std::string>{std::string(12, 'o'), std::string(12, 'o'), "0123456789AB",
                                        "CDEFGHIJKLMN", std::string("0") + std::string(11, '\0')}));
    // Saving no items removes the run from inci 2 on and writes nothing in its place.
    ASSERT_TRUE(OtArray_Save(TAG, &key, 0, 1, text));
    EXPECT_EQ(Records(TAG, 4).size(), 2u);
}

TEST_F(RecordArrays, ThirtyTwoBitValuesRoundTrip) {
    const int32_t values[] = {7, -1, 0, 65536, 2147483647};
    EDataID key = Key(9, 0);
    ASSERT_TRUE(OtArray_Save(OTML, &key, 5, 4, const_cast<int32_t*>(values)));
    // Five items of 4 bytes are 20 bytes, stored in two records of 24, so the padding counts as a
    // sixth item.
    EXPECT_EQ(OtArray_GetSize(OTML, &key, 4, false), 6);
    EXPECT_EQ(OtArray_GetSize(OTML, &key, 4, true), 2); // stops at the stored zero
    int32_t back[6] = {1, 1, 1, 1, 1, 99};
    ASSERT_TRUE(OtArray_Load(OTML, &key, 5, 4, back));
    EXPECT_EQ(std::vector<int32_t>(back, back + 5), std::vector<int32_t>(values, values + 5));
    EXPECT_EQ(back[5], 99); // nothing past the items asked for
}

TEST_F(RecordArrays, SizesCountItemsOrStopAtTheFirstEmptyOne) {
    char text[] = "abc";
    EDataID key = Key(1, 0);
    ASSERT_TRUE(OtArray_Save(TAG, &key, 3, 1, text));
    // "abc" fills one record of 12 bytes: 12 / 1 = 12 items, or 12 / 4 = 3. With 4-byte items the
    // first holds "abc" and a zero, so it is not empty, and the count stops at the second with 1.
    // Item sizes of zero or less give 0.
    struct Case {
        int itemSize;
        bool stopAtEmpty;
        int size;
    } cases[] = {{1, true, 3},  {1, false, 12}, {4, false, 3}, {4, true, 1},
                 {0, false, 0}, {-4, false, 0}, {13, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OtArray_GetSize(TAG, &key, c.itemSize, c.stopAtEmpty), c.size) << c.itemSize;
    EDataID none = Key(2, 0);
    EXPECT_EQ(OtArray_GetSize(TAG, &none, 1, false), 0);
}

TEST_F(RecordArrays, LoadRules) {
    Fill(TAG, 3, 2, 'x');
    EDataID key = Key(3, 0);
    char buffer[40];
    std::memset(buffer, '-', sizeof buffer);
    // No items is a success, while the negative item size on the next line is refused.
    EXPECT_TRUE(OtArray_Load(TAG, &key, 0, 1, buffer));
    EXPECT_FALSE(OtArray_Load(TAG, &key, 5, -1, buffer));
    EXPECT_FALSE(OtArray_Load(TAG, &key, 25, 1, buffer)); // a third record is missing
    // The refused load may have written some records already, so the marks are set again before
    // the last check.
    std::memset(buffer, '-', sizeof buffer);
    // Twelve bytes come from the first record and three from the second. The "-" left at index 15
    // shows that the rest of the second record is not copied.
    ASSERT_TRUE(OtArray_Load(TAG, &key, 15, 1, buffer));
    EXPECT_EQ(std::string(buffer, 16), std::string(15, 'x') + "-");
}

TEST_F(RecordArrays, DeleteEndsAtTheFirstMissingInci) {
    Fill(TAG, 5, 3, 'd');
    // Incis 0 to 2 are filled and 3 and 4 are missing. Deleting from inci 1 removes 1 and 2 and
    // ends at 3, so this record survives, as does inci 0 before the key.
    EDataID far = Key(5, 5);
    char chunk[12] = "after a gap";
    ASSERT_TRUE(FX_SaveEData(TAG, &far, chunk, 12, FX_VERSION));
    EDataID key = Key(5, 1);
    OtArray_Delete(TAG, &key);
    EXPECT_EQ(Records(TAG, 5).size(), 1u);
    int32_t size = 12;
    EXPECT_TRUE(FX_LoadEData(TAG, &far, chunk, &size, FX_VERSION));
}

// Refuses the second save it sees; the others go to the host.
int gSaves = 0;
fxresult RefuseSecondSave(EXTAG tag, const EDataID* key, const void* buffer, int32_t size, uint32_t version) {
    return ++gSaves == 2 ? 0 : FX_SaveEData(tag, key, buffer, size, version);
}

TEST_F(RecordArrays, ASaveRefusedPartWayKeepsTheOldTail) {
    // The old run is stored before the fake goes in, so its five saves are not counted.
    Fill(TAG, 6, 5, 'o');
    FakeKit kit;
    kit.Replace("FX_SaveEData", &RefuseSecondSave);
    gSaves = 0;
    EDataID key = Key(6, 0);
    char text[] = "new text over three records...";
    // Thirty bytes need three records. The first is written and the second refused, so inci 0
    // holds new text and the other four are still old. Deleting the old run before the new records
    // are written would break this.
    EXPECT_FALSE(OtArray_Save(TAG, &key, 30, 1, text));
    EXPECT_EQ(Records(TAG, 6),
              (std::vector<std::string>{"new text ove", std::string(12, 'o'), std::string(12, 'o'),
                                        std::string(12, 'o'), std::string(12, 'o')}));
}

} // namespace
