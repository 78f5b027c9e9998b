// Resource strings: keys, the shared cache, both encodings and cutting to the buffers.
#include "resourcestring.h"

#include "macos/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Longer than the 1023 characters that the string functions return at most.
const std::string kLong(1500, 'x');

// Each key is the thousands part and the remainder, joined by a comma. The pair of null pointers
// ends the table.
const FXBundleString kTable[] = {
    {"20000,5", "Tempo \xC3\x84nderung"}, // "Tempo Änderung" in UTF-8
    {"21000,1", "EVPUs"},
    {"65000,999", "last"},
    {"20000,7", kLong.c_str()},
    {"20000,8", "\xF0\x9F\x98\x80"}, // one character outside the BMP
    {nullptr, nullptr},
};

struct ResourceStrings : testing::Test {
    void SetUp() override { host::OverrideBundleStrings(kTable); }
    void TearDown() override { host::OverrideBundleStrings(nullptr); }
};

// An ID below 1000 is placed under 20000, so 5 and 20005 give the same key, while 1000 keeps its
// own thousands and gives "1000,0". The highest ID accepted here is 65999; 66000 is refused.
TEST(ResourceKeys, ThousandsTimesAThousandThenTheRemainder) {
    struct Case {
        unsigned long id;
        bool ok;
        std::string text;
    } cases[] = {
        {5, true, "20000,5"},     {20005, true, "20000,5"},  {21001, true, "21000,1"},
        {999, true, "20000,999"}, {1000, true, "1000,0"},    {65999, true, "65000,999"},
        {66000, false, ""},       {4294967295ul, false, ""},
    };
    for (const Case& c : cases) {
        uint32_t key = 0;
        EXPECT_EQ(ResourceKey(c.id, key), c.ok) << c.id;
        if (c.ok) {
            EXPECT_EQ(host::ResourceKeyText(key), c.text) << c.id;
        }
    }
}

TEST_F(ResourceStrings, AnIdBelowAThousandSharesTheEntryOfItsTwentyThousand) {
    AnsiString a = GetResourceString(5);
    // Counted after the first lookup, so an unchanged count shows that 20005 found the entry made
    // for 5.
    int entries = ResStrings->Count;
    AnsiString b = GetResourceString(20005);
    EXPECT_EQ(ResStrings->Count, entries);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, AnsiString("Tempo \x80nderung")); // Mac OS Roman 0x80 is Ä
}

// Only the AnsiString form is cached: it keeps "EVPUs" after the table is exchanged, whereas the C
// string form looks the key up again and sees "changed".
TEST_F(ResourceStrings, TheCacheAnswersWithoutAskingAgain) {
    EXPECT_EQ(GetResourceString(21001), AnsiString("EVPUs"));
    host::OverrideBundleStrings(nullptr);
    const FXBundleString other[] = {{"21000,1", "changed"}, {nullptr, nullptr}};
    host::OverrideBundleStrings(other);
    EXPECT_EQ(GetResourceString(21001), AnsiString("EVPUs"));
    EXPECT_STREQ(GetResourceCString(21001), "changed");
}

TEST_F(ResourceStrings, BothFormsAndMissingOnes) {
    EXPECT_STREQ(GetResourceCString(65999), "last");
    EXPECT_STREQ(GetResourceCString(5), "Tempo \x80nderung");
    const unsigned short* u = GetResourceCString_UTF16(5);
    // "Tempo " takes indexes 0 to 5, so the Ä is unit 6. Its two UTF-8 bytes become one UTF-16
    // unit, which makes 6 + 8 = 14 in all.
    EXPECT_EQ(u[6], 0x00C4);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(u)).size(), 14u);
    // A valid key without an entry and an ID without a valid key, such as 70000, both give an
    // empty string and never null.
    EXPECT_STREQ(GetResourceCString(21999), "");
    EXPECT_EQ(GetResourceCString_UTF16(21999)[0], 0);
    EXPECT_STREQ(GetResourceCString(70000), "");
    EXPECT_TRUE(GetResourceString(70000).IsEmpty());
}

TEST_F(ResourceStrings, LongStringsAreCutToTheBuffers) {
    // The 1500 characters are cut to 1023 in all three forms.
    EXPECT_EQ(std::string(GetResourceCString(7)), std::string(1023, 'x'));
    EXPECT_EQ(GetResourceString(7).Length(), 1023);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(GetResourceCString_UTF16(7))).size(), 1023u);
}

TEST_F(ResourceStrings, TheEightBitFormMarksWhatMacOsRomanLacks) {
    // One question mark for the whole character, not one for each of its four UTF-8 bytes.
    EXPECT_STREQ(GetResourceCString(8), "?");
    const unsigned short* u = GetResourceCString_UTF16(8);
    // The character is U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD83D
    // and whose lower ten bits 0x200 give 0xDE00.
    EXPECT_EQ(u[0], 0xD83D);
    EXPECT_EQ(u[1], 0xDE00);
    EXPECT_EQ(u[2], 0);
}

// Runs without the fixture, so no test table is in place. The C string form is used because a
// cached "EVPUs" from an earlier test could not answer it.
TEST(BundleStrings, ThePluginsOwnTableNamesTheUnits) {
    EXPECT_STREQ(GetResourceCString(21001), "EVPUs");
    EXPECT_STREQ(GetResourceCString(21002), "Inches");
}

} // namespace
