// Text-expression definitions in their layouts, measure expressions as assignments, the font table
// as old font records and marking categories as old full records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edits/edits.h"
#include "pdk_records_fonts.h"
#include "store/kitcalls.h"
#include "store/store.h"

namespace {

// The three records form a chain: the definition's first word names the block, and the block's
// first word names the raw text.
constexpr EXTAG kDefinition = MAKETAG('S', 'O', 'D', 'T');
constexpr EXTAG kBlock = MAKETAG('S', 'O', 'T', 'X');
constexpr EXTAG kText = MAKETAG('t', 'x', 'x', 'p');
// The version passed to a load or save picks the layout. It is not a plain scale from old to new:
// kOld lies between k2003 and k2004, yet reads the same bytes as kCurrent.
constexpr uint32_t k2003 = 0x8000000, kOld = 0x9000000, k2004 = 0xE000000, kCurrent = 0x19000000;

// Edits and store are cleared on both sides of each test, so records cannot leak in from or out to
// other tests; replaced calls are put back afterwards.
struct Definitions : testing::Test {
    void SetUp() override {
        host::ResetEdits();
        host::TheStore().Clear();
    }
    void TearDown() override {
        host::ResetEdits();
        host::TheStore().Clear();
        host::RestoreAllCalls();
    }
};

// Builds a key with its remaining fields zero. The comparator is cut to 16 unsigned bits, so
// 0xFFFF passes through whole.
EDataID Other(int cmper, int inci = 0) {
    EDataID id{};
    id.other.cmper = uint16_t(cmper);
    id.other.inci = int16_t(inci);
    return id;
}

// The size goes in as the buffer's capacity and comes back as the record's size, to which the
// vector shrinks. A failed load gives an empty vector. Records above 1000 bytes, such as the
// 1036-byte fonts, need a larger size from the caller.
std::vector<uint8_t> Load(EXTAG tag, EDataID key, uint32_t version, int32_t size = 1000) {
    std::vector<uint8_t> b(size_t(size), 0);
    if (!FX_LoadEData(tag, &key, b.data(), &size, version)) return {};
    b.resize(size_t(size));
    return b;
}

// The vector is taken by value because the call wants a pointer to writable bytes; the caller's
// copy stays as it was for later comparisons.
bool Save(EXTAG tag, EDataID key, std::vector<uint8_t> b, uint32_t version) {
    return FX_SaveEData(tag, &key, b.data(), int32_t(b.size()), version) != 0;
}

// One unit more than the text, left zero, is the terminator.
std::vector<uint8_t> Units(const std::u16string& s) {
    std::vector<uint8_t> b(2 * (s.size() + 1), 0);
    std::memcpy(b.data(), s.data(), 2 * s.size());
    return b;
}

// Definition 1 in the current layout: block 3, raw text 4, words 2-5, a description.
void PutCurrent(const std::u16string& raw, const std::u16string& description) {
    // The last two bytes make the word 0x7870, the same value the test of new 2003 definitions
    // expects in a block the host builds.
    std::vector<uint8_t> block(26, 0);
    block[0] = 4;
    block[24] = 0x70;
    block[25] = 0x78;
    // A failed assertion here only leaves this helper; the calling test goes on with what was
    // stored so far.
    ASSERT_TRUE(Save(kBlock, Other(3), block, kCurrent));
    ASSERT_TRUE(Save(kText, Other(4), Units(raw), kCurrent));
    // 34 bytes of header, the description's units and a two-byte terminator.
    std::vector<uint8_t> def(36 + 2 * description.size(), 0);
    def[0] = 3;
    def[4] = 30;  // word 2
    def[10] = 16; // word 5
    std::memcpy(def.data() + 34, description.data(), 2 * description.size());
    ASSERT_TRUE(Save(kDefinition, Other(1), def, kCurrent));
}

TEST_F(Definitions, EachLayoutRendersTheOneRecord) {
    PutCurrent(u"^font(Arial)^size(10)^nfx(2)Allegro ^^ \u00e9", u"fast \u4e00");
    const std::vector<uint8_t> current = Load(kDefinition, Other(1), kCurrent);
    EXPECT_EQ(Load(kDefinition, Other(1), kOld), current);
    // 2003: font word, effects, words 2-5, the plain text in Mac OS Roman.
    std::vector<uint8_t> want = {2, 10, 2, 0, 30, 0, 0, 0, 0, 0, 16, 0};
    // The font commands have moved into the header, so only visible text is left: "^^" reads as
    // one caret, and the accented e is the single byte 0x8E.
    for (char c : std::string("Allegro ^ \x8e"))
        want.push_back(uint8_t(c));
    want.push_back(0);
    EXPECT_EQ(Load(kDefinition, Other(1), k2003), want);
    // 2004: the first 34 bytes, then the description in Mac OS Roman.
    std::vector<uint8_t> v2004 = Load(kDefinition, Other(1), k2004);
    // 34 header bytes, six characters and a zero make 41; the size is not rounded up to an even
    // number. The Chinese character has no Mac OS Roman form and reads as a question mark.
    ASSERT_EQ(v2004.size(), 34u + std::string("fast ?").size() + 1);
    EXPECT_TRUE(std::equal(v2004.begin(), v2004.begin() + 34, current.begin()));
    EXPECT_EQ(std::string(v2004.begin() + 34, v2004.end() - 1), "fast ?");
    // Without font commands the default expression font speaks; the 2004 form is at least 36 bytes.
    std::vector<uint8_t> deflt = {5, 0, 14, 0, 1, 0};
    // The default fonts are keyed by a global id, and the result below shows that 15 is the one
    // used for expressions: font 5, size 14, effects 1.
    EDataID font{};
    font.global.id = 15;
    ASSERT_TRUE(FX_SaveEData(TAG_DEFAULT_FONT, &font, deflt.data(), 6, kCurrent));
    PutCurrent(u"plain", u"");
    const std::vector<uint8_t> plain = Load(kDefinition, Other(1), k2003);
    EXPECT_EQ(plain[0], 5);
    EXPECT_EQ(plain[1], 14);
    EXPECT_EQ(plain[2], 1);
    // An empty description would need 34 + 1 = 35 bytes, so this is the case where the minimum of
    // 36 takes effect.
    EXPECT_EQ(Load(kDefinition, Other(1), k2004).size(), 36u);
}

TEST_F(Definitions, EightBitSavesKeepWhatReadsTheSame) {
    // Both texts hold a character that the 8-bit layouts can only show as a question mark, so a
    // save that simply converted back would lose it.
    PutCurrent(u"^font(Arial)^size(10)\u4e00x", u"\u4e00 desc");
    // The 2004 form written back unchanged keeps the description's UTF-16; the 2003 form written
    // back unchanged keeps the raw text.
    ASSERT_TRUE(Save(kDefinition, Other(1), Load(kDefinition, Other(1), k2004), k2004));
    ASSERT_TRUE(Save(kDefinition, Other(1), Load(kDefinition, Other(1), k2003), k2003));
    const std::vector<uint8_t> current = Load(kDefinition, Other(1), kCurrent);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(current.data() + 34)), u"\u4e00 desc");
    EXPECT_EQ(Load(kText, Other(4), kCurrent), Units(u"^font(Arial)^size(10)\u4e00x"));

    // A changed 2003 text rewrites the raw text from the header; words 2-5 are stored.
    std::vector<uint8_t> old = {1, 12, 1, 0, 7, 0, 8, 0, 0, 0, 0x00, 0x08, 'n', 'e', 'w', 0};
    // The header reads font 1, size 12, effects 1, then the words 7, 8, 0 and 0x0800. The text
    // differs from what the 2003 form showed before, so the stored raw text is replaced, its
    // Chinese character included.
    ASSERT_TRUE(Save(kDefinition, Other(1), old, k2003));
    EXPECT_EQ(Load(kText, Other(4), kCurrent), Units(u"^font(Times)^size(12)^nfx(1)new"));
    EXPECT_EQ(Load(kDefinition, Other(1), k2003), old);
    // A changed description is taken as it is.
    std::vector<uint8_t> v2004 = Load(kDefinition, Other(1), k2004);
    // Drops the old description and its zero. With "other" and a new zero the record has 34 + 5 +
    // 1 = 40 bytes, above the minimum, so it must read back exactly.
    v2004.resize(34);
    for (char c : std::string("other"))
        v2004.push_back(uint8_t(c));
    v2004.push_back(0);
    ASSERT_TRUE(Save(kDefinition, Other(1), v2004, k2004));
    EXPECT_EQ(Load(kDefinition, Other(1), k2004), v2004);
}

TEST_F(Definitions, ANew2003DefinitionGetsItsBlockAndText) {
    std::vector<uint8_t> rec = {1, 12, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 'x', 0};
    // Nothing is stored under definition 5, so the save has to make a block and a raw text and
    // link them.
    ASSERT_TRUE(Save(kDefinition, Other(5), rec, k2003));
    EXPECT_EQ(Load(kDefinition, Other(5), k2003), rec);
    const std::vector<uint8_t> current = Load(kDefinition, Other(5), kCurrent);
    ASSERT_GE(current.size(), 38u);
    // Only the low byte of the block's number is read, and below of the text's, which is enough
    // while the numbers stay under 256.
    const std::vector<uint8_t> block = Load(kBlock, Other(current[0]), kCurrent, 26);
    ASSERT_EQ(block.size(), 26u);
    EXPECT_EQ(block[24] | block[25] << 8, 0x7870);
    // Effects of 0 write no ^nfx command, unlike the effects of 1 in the test above.
    EXPECT_EQ(Load(kText, Other(block[0]), kCurrent), Units(u"^font(Times)^size(12)x"));
    // A font without a name keeps its number.
    rec[0] = 77;
    ASSERT_TRUE(Save(kDefinition, Other(6), rec, k2003));
    EXPECT_EQ(Load(kDefinition, Other(6), k2003), rec);
    // Too short for a header: refused.
    EXPECT_FALSE(Save(kDefinition, Other(7), {1, 2, 3}, k2003));
}

TEST_F(Definitions, MeasureExpressionsAreTheAssignments) {
    std::vector<uint8_t> a(24, 0);
    a[0] = 3;
    // An inci of -1 leaves the place to the host; the first one lands at 0, where it is read back.
    EDataID key = Other(2, -1);
    ASSERT_TRUE(FX_CreateEData(MAKETAG('o', 't', 'D', 'Y'), &key, a.data(), 24, k2004));
    EXPECT_EQ(Load(MAKETAG('S', 'O', 'D', 'Y'), Other(2, 0), k2004, 24), a);
    // Saved under one tag and read under the other, the assignment must exist once; a second copy
    // here could drift from it.
    EXPECT_EQ(host::TheStore().Records(MAKETAG('o', 't', 'D', 'Y')).size(), 0u);
    // The old 12-byte layouts stay their own records.
    std::vector<uint8_t> old(12, 1);
    // The same tag and key with an older version goes to a separate record, so the assignment must
    // still read as before.
    ASSERT_TRUE(Save(MAKETAG('o', 't', 'D', 'Y'), Other(2, 0), old, 0x5000000));
    EXPECT_EQ(Load(MAKETAG('S', 'O', 'D', 'Y'), Other(2, 0), k2004, 24), a);
}

TEST_F(Definitions, FontsAndCategoriesAsOldRecords) {
    // Rendered from the font table: the number first, the name as UTF-16 from byte 12. A number
    // the table lacks gives no record, and saving is refused even with unchanged bytes.
    std::vector<uint8_t> font = Load(MAKETAG('S', 'O', 'F', 'N'), Other(6), kCurrent, 1036);
    ASSERT_EQ(font.size(), 1036u);
    EXPECT_EQ(font[0], 6);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(font.data() + 12)), u"Times New Roman");
    EXPECT_TRUE(Load(MAKETAG('S', 'O', 'F', 'N'), Other(99), kCurrent, 1036).empty());
    EXPECT_FALSE(Save(MAKETAG('S', 'O', 'F', 'N'), Other(6), font, kCurrent));

    std::vector<uint8_t> category(36, 0);
    category[0] = 0x11;  // the value the old record holds at +278
    category[10] = 0x22; // ... and at +288
    // A comparator of 0xFFFF asks for a free number, which the call writes back into the key; in
    // the empty store that is 1.
    EDataID key = Other(0xFFFF);
    ASSERT_TRUE(FX_CreateEData(MAKETAG('O', '\x03', 'M', 'C'), &key, category.data(), 36, kCurrent));
    ASSERT_EQ(key.other.cmper, 1);
    // The name is stored in pieces of 12 bytes, six units each. "Dynami" fills the first with no
    // room for a terminator, so the reader must go on to "cs".
    for (auto [inci, part] : {std::pair{0, std::u16string(u"Dynami")}, std::pair{1, std::u16string(u"cs")}}) {
        std::vector<uint8_t> name(12, 0);
        std::memcpy(name.data(), part.data(), 2 * part.size());
        ASSERT_TRUE(Save(MAKETAG('o', 't', 'm', 'n'), Other(1, inci), name, kCurrent));
    }
    // The old record gathers category and name into 296 bytes: the number first, the joined name
    // from byte 2, and the category's bytes 0 and 10 moved by 278, to 278 and 288.
    const std::vector<uint8_t> old = Load(MAKETAG('S', 'O', 'M', 'C'), Other(1), kCurrent, 296);
    ASSERT_EQ(old.size(), 296u);
    EXPECT_EQ(old[0], 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(old.data() + 2)), u"Dynamics");
    EXPECT_EQ(old[278], 0x11);
    EXPECT_EQ(old[288], 0x22);
    EXPECT_TRUE(Load(MAKETAG('S', 'O', 'M', 'C'), Other(2), kCurrent, 296).empty());
}

} // namespace
