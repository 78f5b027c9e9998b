// Raw texts against the host's store: sizes in bytes, round trips in both encodings, and getters
// that terminate whatever the record holds.
#include "rawtext.h"

#include "fxcalls.h"
#include "fxstring.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the raw text putters and getters, which keep strings as UTF-16 records under a tag and a
// number. Most tests write through a putter, read back through the UTF-16 and 8-bit getters, and
// look at the record's byte size directly in the store. Malformed records cannot come from a
// putter, so they are written straight to the store with SaveBytes. The store has to be empty at
// the start of a test, because new texts are expected to be numbered from 1.
const unsigned int TXBL = TAG_RAWTEXT_BLOCK;

std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}
// The pointer is into the string's own buffer. A temporary made from a literal lives until the end
// of the full expression, long enough for the call but not for keeping the pointer.
const unsigned short* U(const std::u16string& s) {
    return reinterpret_cast<const unsigned short*>(s.c_str());
}

EDataID TextKey(int id) {
    EDataID k{};
    k.other.cmper = uint16_t(id);
    return k;
}

// Passing no data buffer asks just for the size. A missing record gives -1, which keeps it apart
// from a record of 0 bytes.
int32_t StoredBytes(unsigned int tag, int id) {
    EDataID k = TextKey(id);
    int32_t size = 0;
    return FX_LoadEData(tag, &k, nullptr, &size, FX_VERSION) ? size : -1;
}

// A failed assertion here leaves this helper but not the calling test, which carries on and fails
// at its next check.
void SaveBytes(unsigned int tag, int id, const std::vector<uint8_t>& bytes) {
    EDataID k = TextKey(id);
    ASSERT_TRUE(FX_SaveEData(tag, &k, bytes.data(), int32_t(bytes.size()), FX_VERSION));
}

struct RawTexts : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
};

TEST_F(RawTexts, PutCreatesOrSavesAndLeavesTheNumberUsed) {
    short id = -1;
    ASSERT_TRUE(fx_putrawtext(id, U(u"first"), TXBL));
    EXPECT_EQ(id, 1);
    short second = -1;
    ASSERT_TRUE(fx_putrawtext(second, U(u"second"), TXBL));
    EXPECT_EQ(second, 2);
    // A number other than -1 is used as it stands, even though no record 12 exists yet.
    short fixed = 12;
    ASSERT_TRUE(fx_putrawtext(fixed, U(u"twelve"), TXBL));
    EXPECT_EQ(fixed, 12);
    unsigned short buffer[100];
    ASSERT_TRUE(fx_getrawtext(12, buffer, 100, TXBL, 0));
    EXPECT_EQ(Units(buffer), u"twelve");
}

TEST_F(RawTexts, TheSizeSavedIsInBytesWithTheTerminator) {
    short id = -1;
    ASSERT_TRUE(fx_putrawtext(id, U(u"abcdef"), TXBL));
    // Six units and the terminator make 7 units, 14 bytes.
    EXPECT_EQ(StoredBytes(TXBL, id), 14);
}

TEST_F(RawTexts, TextsComeBackWholeInBothEncodings) {
    struct Case {
        std::u16string text;
        std::string roman; // what the 8-bit getter gives
    } cases[] = {
        {u"Gr\u00f6\u00dfe ^font(Times)\u00e9", "Gr\x9A\xA7"
                                                "e ^font(Times)\x8E"},
        {u"\u20ac 5", "\xDB 5"},
        {u"\u266a and \U0001D11E", ""}, // outside Mac OS Roman: the 8-bit form is empty
        {std::u16string(999, u'x'), std::string(999, 'x')},
        {u"", ""},
    };
    // The 999-unit text is the longest that fits RAWTEXT_UNITS with its terminator. A text that
    // Mac OS Roman cannot hold still counts as found: the 8-bit getter returns true with an empty
    // string.
    for (const Case& c : cases) {
        short id = -1;
        ASSERT_TRUE(fx_putrawtext(id, U(c.text), TXBL));
        std::vector<unsigned short> buffer(RAWTEXT_UNITS);
        ASSERT_TRUE(fx_getrawtext(id, buffer.data(), RAWTEXT_UNITS, TXBL, 0));
        EXPECT_EQ(Units(buffer.data()), c.text);
        char roman[RAWTEXT_BYTES];
        ASSERT_TRUE(fx_getrawtext(id, roman, RAWTEXT_BYTES, TXBL, 0, FX_VERSION));
        EXPECT_EQ(std::string(roman), c.roman);
    }
}

TEST_F(RawTexts, EightBitTextsAreStoredAsUtf16) {
    short id = -1;
    ASSERT_TRUE(fx_putrawtext(id,
                              "Gr\x9A\xA7"
                              "e \xDB",
                              TAG_RAWTEXT_EXPRESSION));
    unsigned short buffer[50];
    ASSERT_TRUE(fx_getrawtext(id, buffer, 50, TAG_RAWTEXT_EXPRESSION, 0));
    EXPECT_EQ(Units(buffer), u"Gr\u00f6\u00dfe \u20ac");
    // The 8-bit text has 7 characters; stored as UTF-16 with the terminator that is 8 units, 16
    // bytes.
    EXPECT_EQ(StoredBytes(TAG_RAWTEXT_EXPRESSION, id), 16);
    char roman[50];
    ASSERT_TRUE(fx_getrawtext(id, roman, 50, TAG_RAWTEXT_EXPRESSION, 0, FX_VERSION));
    EXPECT_STREQ(roman, "Gr\x9A\xA7"
                        "e \xDB");
}

TEST_F(RawTexts, GettersTerminateWhateverTheRecordHolds) {
    // Setting the low byte of each pair gives 1200 units of 'q' with no terminator, more than
    // either getter's buffer takes.
    std::vector<uint8_t> longText(2400, 0);
    for (size_t i = 0; i < longText.size(); i += 2)
        longText[i] = 'q';
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Counted in units, terminator included: four stored units read with capacity 4 come back
        // as three. An odd last byte is no whole unit and is dropped, so 5 bytes give "ab".
        int capacity;
        std::u16string units; // the UTF-16 getter at that capacity
        std::string roman;    // the 8-bit getter into 50 bytes
    } cases[] = {
        {"odd byte count", {'a', 0, 'b', 0, 'c'}, 100, u"ab", "ab"},
        {"no terminator", {'a', 0, 'b', 0}, 100, u"ab", "ab"},
        {"exactly the capacity", {'a', 0, 'b', 0, 'c', 0, 'd', 0}, 4, u"abc", "abcd"},
        {"1200 units", longText, RAWTEXT_UNITS, std::u16string(999, u'q'), std::string(49, 'q')},
        {"one byte", {'a'}, 100, u"", ""},
        {"empty", {}, 100, u"", ""},
    };
    for (const Case& c : cases) {
        SaveBytes(TXBL, 7, c.bytes);
        // One unit more than the getter is told about; the 0xFFFF in it must survive. The two
        // 8-bit buffers below use 0x7F the same way.
        std::vector<unsigned short> buffer(size_t(c.capacity) + 1, 0xFFFF);
        ASSERT_TRUE(fx_getrawtext(7, buffer.data(), c.capacity, TXBL, 0)) << c.what;
        EXPECT_EQ(Units(buffer.data()), c.units) << c.what;
        EXPECT_EQ(buffer[size_t(c.capacity)], 0xFFFF) << c.what << ": wrote past the capacity";
        std::vector<char> roman(51, '\x7F');
        ASSERT_TRUE(fx_getrawtext(7, roman.data(), 50, TXBL, 0, FX_VERSION)) << c.what;
        EXPECT_EQ(std::string(roman.data()), c.roman) << c.what;
        EXPECT_EQ(roman[50], '\x7F') << c.what;
        std::vector<char> raw(9, '\x7F');
        ASSERT_TRUE(fx_getraw8bittext(7, raw.data(), 8, TXBL, 0)) << c.what;
        // Only termination within the 8 bytes is checked here, not the content.
        EXPECT_LT(std::strlen(raw.data()), 8u) << c.what;
        EXPECT_EQ(raw[8], '\x7F') << c.what;
    }
}

TEST_F(RawTexts, AMissingTextGivesFalseAndAnEmptyBuffer) {
    unsigned short buffer[10] = {'o', 'l', 'd', 0};
    EXPECT_FALSE(fx_getrawtext(3, buffer, 10, TXBL, 0));
    EXPECT_EQ(buffer[0], 0);
    char roman[10] = "old";
    EXPECT_FALSE(fx_getrawtext(3, roman, 10, TXBL, 0, FX_VERSION));
    EXPECT_STREQ(roman, "");
    // With capacity 0 there is no room even for a terminator, so the call has to fail.
    EXPECT_FALSE(fx_getrawtext(3, buffer, 0, TXBL, 0));
    short id = 4;
    // The cast picks the UTF-16 overload; a bare nullptr would fit the 8-bit one equally well.
    EXPECT_FALSE(fx_putrawtext(id, static_cast<const unsigned short*>(nullptr), TXBL));
}

TEST(RecordTags, TheTextTypeIsTheTagsLastTwoCharacters) {
    // 'b' is 0x62 and 'l' is 0x6C, so the low 16 bits of the tag are 0x626C.
    EXPECT_EQ(ExtractRecordTag(MAKETAG('t', 'x', 'b', 'l')), 0x626C);
    EXPECT_EQ(RawTextTagOfType(ExtractRecordTag(TAG_RAWTEXT_EXPRESSION)), TAG_RAWTEXT_EXPRESSION);
}

} // namespace
