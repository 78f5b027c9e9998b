// The character lists and the in-place conversion of UTF-16 texts.
#include <gtest/gtest.h>

#include "../../kernel/driverfixture.h"

#include <string>
#include <vector>

#include "charconversion.h"
#include "ddef.h"
#include "optionstring.h"
#include "textservices.h"
#include "ttextexpressions.h"

namespace {

std::vector<unsigned short> Units(const std::u16string& s) {
    std::vector<unsigned short> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

TEST(CharacterList, TheDefaultsAreWindows1252BytesOfEqualLength) {
    TData set[kOptionValues];
    DataDefaults(Dialog[30], 30, 1, set);
    const std::string a = set[0].str.std_str();
    const std::string b = set[1].str.std_str();
    ASSERT_EQ(a.size(), 102u);
    ASSERT_EQ(b.size(), 102u);
    EXPECT_EQ(uint8_t(a[0]), 0xDC); // Ü
    EXPECT_EQ(uint8_t(b[0]), 0x86); // † in Windows-1252, Ü in Mac OS Roman
    EXPECT_EQ(uint8_t(b[7]), 0x81); // a code Windows-1252 leaves unassigned is kept
}

TEST(ConvertString, ReplacesByTheFirstPairAndLeavesTheRestWhole) {
    const std::vector<AnsiString> music = {AnsiString("Maestro")};
    struct Case {
        std::u16string text;
        std::string from, to;
        std::u16string result;
        bool changed;
    } const cases[] = {
        // ‹ is Mac OS Roman 0xDC, Windows-1252's Ü; 0x86 read as Mac OS Roman is Ü.
        {u"^font(Times)Gr\u2039n", "\xDC", "\x86", u"^font(Times)Gr\u00DCn", true},
        {u"Gr\u2039n", "\xDC", "\x86", u"Gr\u2039n", false},                              // no font command
        {u"^font(Maestro)\u2039", "\xDC", "\x86", u"^font(Maestro)\u2039", false},        // a music font
        {u"^font(Font0,1)\u2039", "\xDC", "\x86", u"^font(Font0,1)\u2039", false},        // the music font
        {u"^font(Times)\u4E2D\u2039", "\xDC", "\x86", u"^font(Times)\u4E2D\u00DC", true}, // no Roman form
        {u"^font(Times)\u2039", "\xDC\xDC", "\x86\x87", u"^font(Times)\u00DC", true},     // first pair wins
    };
    for (const Case& c : cases) {
        std::vector<unsigned short> text = Units(c.text);
        EXPECT_EQ(ConvertString(text, c.from, c.to, false, music), c.changed);
        EXPECT_EQ(text, Units(c.result));
    }
    // A text longer than the 8-bit reader's 1000 characters is converted to its end.
    std::u16string longText = u"^font(Times)" + std::u16string(3000, u'a') + u"\u2039";
    std::vector<unsigned short> text = Units(longText);
    EXPECT_TRUE(ConvertString(text, "\xDC", "\x86", false, music));
    EXPECT_EQ(text[text.size() - 2], 0x00DC);
    EXPECT_EQ(text.size(), longText.size() + 1);
}

TEST(DropIdentityPairs, RemovesPairsOfEqualCharacters) {
    std::string from = "aabxc", to = "abbxd";
    DropIdentityPairs(from, to);
    EXPECT_EQ(from, "ac");
    EXPECT_EQ(to, "bd");
}

} // namespace

namespace {

struct CharacterSetRun : DriverTest {};

// Before converting, every catalogue record learns whether it is set in a music font.
TEST_F(CharacterSetRun, PreparesTheCataloguesSortRecords) {
    Build("expression 1 \"^font(Times)^size(12)dolce\"\nstaff 1\nmeasure 1\n");
    Select(1, 1, 1, 1);
    DataDefaults(Dialog[30], 30, 1, kernel.data);
    TE.Load();
    TE.sortKeysPrepared = false;
    EXPECT_TRUE(ConvertCharacterSet(kernel));
    EXPECT_TRUE(TE.sortKeysPrepared);
    TE.records.clear();
}

} // namespace
