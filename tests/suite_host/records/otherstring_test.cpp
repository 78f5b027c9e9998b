// Strings kept in records: 8-bit strings over 12-byte records, UTF-16 strings in one record.
#include "otherstring.h"

#include "store/kitcalls.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned int TAG = MAKETAG('o', 't', 'S', 't');

// Reads up to the zero unit, so the pointer must not be null.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

struct StoredStrings : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
};

TEST_F(StoredStrings, EightBitStringsRoundTrip) {
    // Twelve characters fill a record with no room for a terminator, and thirteen spill into a
    // second. The cases share one key, so the six-byte text after the thirteen-byte one also shows
    // that the old second record does not leak into the result.
    const std::string cases[] = {
        "", "abc", "exactly 12 b", "thirteen byte", std::string("Caf\x8E \xDB"), std::string(5000, 'w')};
    for (const std::string& text : cases) {
        ASSERT_TRUE(fx_saveotherstring(TAG, 3, 0, text.c_str())) << text.size();
        char* back = nullptr;
        ASSERT_TRUE(fx_loadotherstring(TAG, 3, 0, back)) << text.size();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back), text);
        // This buffer is released with free, the UTF-16 one with delete[]; the two must not be
        // mixed.
        std::free(back);
    }
}

TEST_F(StoredStrings, NoRecordGivesAnEmptyStringAndANullTextIsRefused) {
    char* back = nullptr;
    // A missing record counts as success here, whereas the UTF-16 load fails and gives null.
    ASSERT_TRUE(fx_loadotherstring(TAG, 8, 0, back));
    EXPECT_STREQ(back, "");
    std::free(back);
    EXPECT_FALSE(fx_saveotherstring(TAG, 8, 0, nullptr));
    // 40000 characters are refused, though the 5000 of the round trip are accepted.
    EXPECT_FALSE(fx_saveotherstring(TAG, 8, 0, std::string(40000, 'l').c_str()));
    EXPECT_FALSE(fx_saveotherstring_UTF16(TAG, 8, 0, nullptr));
}

TEST_F(StoredStrings, Utf16StringsRoundTripWithTheirTerminator) {
    const std::u16string cases[] = {u"", u"\u00e9t\u00e9 \u266a \U0001D11E", std::u16string(3000, u'z')};
    for (const std::u16string& text : cases) {
        const auto* units = reinterpret_cast<const unsigned short*>(text.c_str());
        ASSERT_TRUE(fx_saveotherstring_UTF16(TAG, 4, 1, units));
        unsigned short* back = nullptr;
        ASSERT_TRUE(fx_loadotherstring_UTF16(TAG, 4, 1, back));
        EXPECT_EQ(Units(back), text);
        delete[] back;
    }
}

TEST_F(StoredStrings, Utf16LoadsAreTerminatedWhateverTheRecordHolds) {
    // None of these records holds a terminator. An odd last byte is half a unit and is dropped:
    // three bytes give "a", one byte gives an empty string.
    const std::vector<uint8_t> records[] = {{'a', 0, 'b', 0}, {'a', 0, 'b'}, {'x'}, {}};
    const std::u16string expected[] = {u"ab", u"a", u"", u""};
    for (size_t i = 0; i < std::size(records); ++i) {
        EDataID key{};
        key.other.cmper = 5;
        // The last case stores a record of no bytes, which still loads as an empty string, unlike
        // the missing record below.
        ASSERT_TRUE(FX_SaveEData(TAG, &key, records[i].data(), int32_t(records[i].size()), FX_VERSION));
        unsigned short* back = nullptr;
        ASSERT_TRUE(fx_loadotherstring_UTF16(TAG, 5, 0, back)) << i;
        EXPECT_EQ(Units(back), expected[i]) << i;
        delete[] back;
    }
    // Starts as a pointer that is not null, so the check shows that the failed load itself sets it
    // to null. It is never read through.
    unsigned short* missing = reinterpret_cast<unsigned short*>(&missing);
    EXPECT_FALSE(fx_loadotherstring_UTF16(TAG, 6, 0, missing));
    EXPECT_EQ(missing, nullptr);
}

} // namespace
