// Text blocks against the host's store: both layouts from one record, created numbers handed back,
// the text type taken from the tag, and caret stripping.
#include "textblock.h"

#include "store/kitcalls.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tests text blocks, records that carry a type and the number of the raw text holding their
// characters. A put stores the raw text and the block and hands new numbers back through its
// arguments; a get follows the block to its raw text and can also return the block's record. The
// type decides the tag the raw text is filed under, so a block with the wrong type would not find
// its text. The older layout and the 2004 one are two views of the same stored record.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}
const unsigned short* U(const char16_t* s) {
    return reinterpret_cast<const unsigned short*>(s);
}

constexpr uint16_t TYPE_XP = 0x7870; // 'xp'

struct TextBlocks : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
};

TEST_F(TextBlocks, ANewBlockAndItsRawTextGetNumbersHandedBack) {
    EDTTextBlock2004 tb;
    // -1 asks for a new record, here for the raw text and below for the block; the put replaces
    // both with the numbers assigned.
    tb.rawText = -1;
    short block = -1;
    ASSERT_TRUE(fx_puttextblock2004(block, tb, U(u"Allegro"), TAG_RAWTEXT_BLOCK));
    EXPECT_EQ(block, 1);
    EXPECT_EQ(tb.rawText, 1);
    EDTTextBlock2004 out;
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(1, false, &out)), u"Allegro");
    EXPECT_EQ(out.rawText, 1);
    EXPECT_EQ(out.textType, TEXTTYPE_BLOCK);

    // Saving again under the same numbers keeps them.
    ASSERT_TRUE(fx_puttextblock2004(block, tb, U(u"Andante"), TAG_RAWTEXT_BLOCK));
    EXPECT_EQ(block, 1);
    EXPECT_EQ(tb.rawText, 1);
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(1, false, nullptr)), u"Andante");
}

// In the second case the block already says 'xp', so its raw text goes under the expression tag
// although the caller passes the block tag.
TEST_F(TextBlocks, TheTextTypeComesFromTheTagOnlyWhenTheBlockHasNone) {
    struct Case {
        uint16_t type;
        unsigned int tag;
        unsigned int rawTag;
    } cases[] = {
        {0, TAG_RAWTEXT_BLOCK, TAG_RAWTEXT_BLOCK},
        {TYPE_XP, TAG_RAWTEXT_BLOCK, TAG_RAWTEXT_EXPRESSION},
        {0, TAG_RAWTEXT_EXPRESSION, TAG_RAWTEXT_EXPRESSION},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        // Both overloads run against the same store, so the second pass creates a further block.
        // The text is read back in 8 bits whichever form wrote it.
        for (bool utf16 : {true, false}) {
            EDTTextBlock2004 tb;
            tb.rawText = -1;
            tb.textType = c.type;
            short block = -1;
            ASSERT_TRUE(utf16 ? fx_puttextblock2004(block, tb, U(u"dolce"), c.tag)
                              : fx_puttextblock2004(block, tb, "dolce", c.tag));
            // The put also fills in the caller's type, which a later save of the same struct then
            // keeps.
            EXPECT_EQ(tb.textType, ExtractRecordTag(c.rawTag));
            unsigned short raw[20];
            ASSERT_TRUE(fx_getrawtext(tb.rawText, raw, 20, c.rawTag, 0)) << std::hex << c.rawTag;
            EXPECT_EQ(Units(raw), u"dolce");
            EXPECT_STREQ(fx_gettextblock2004(block, true, nullptr), "dolce");
        }
    }
}

TEST_F(TextBlocks, TheEightBitPutterWithoutTagKeepsTheType) {
    EDTTextBlock2004 tb;
    tb.rawText = -1;
    tb.textType = TYPE_XP;
    short block = -1;
    ASSERT_TRUE(fx_puttextblock2004(block, tb, "p\x8E"));
    unsigned short raw[20];
    // Found under the expression tag, so the type alone chose it; the byte 0x8E is é in Mac OS
    // Roman.
    ASSERT_TRUE(fx_getrawtext(tb.rawText, raw, 20, TAG_RAWTEXT_EXPRESSION, 0));
    EXPECT_EQ(Units(raw), u"p\u00e9");
}

TEST_F(TextBlocks, BothLayoutsReadOneRecord) {
    // Written through the old layout: its raw text is under 'txbl' and the 2004 view says 'bl'.
    EDTTextBlock old;
    old.rawText = -1;
    old.word2 = 1;
    short block = -1;
    ASSERT_TRUE(fx_puttextblock(block, old, "^font(Times)Caf\x8E"));
    EDTTextBlock2004 view;
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(block, true, &view)), u"Caf\u00e9");
    EXPECT_EQ(view.textType, TEXTTYPE_BLOCK);
    EXPECT_EQ(view.rawText, old.rawText);
    EXPECT_EQ(view.word2, 1);
    EDTTextBlock back;
    EXPECT_STREQ(fx_gettextblock(block, false, &back), "^font(Times)Caf\x8E");
    // The same text as above without its font command: the flag affects what is returned, not what
    // is stored.
    EXPECT_STREQ(fx_gettextblock(block, true, nullptr), "Caf\x8E");
    EXPECT_EQ(Units(fx_gettextblock_utf16(block, false, nullptr)), u"^font(Times)Caf\u00e9");
    EXPECT_EQ(back.rawText, old.rawText);
}

TEST_F(TextBlocks, StripRemovesCaretCommandsOnlyWhenAsked) {
    EDTTextBlock2004 tb;
    tb.rawText = -1;
    short block = -1;
    ASSERT_TRUE(fx_puttextblock2004(block, tb, U(u"^size(12)B^flat() major"), TAG_RAWTEXT_BLOCK));
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(block, false, nullptr)), u"^size(12)B^flat() major");
    // A command is not always just dropped: ^size(12) vanishes, while ^flat() leaves a 'b', which
    // turns B^flat() into Bb.
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(block, true, nullptr)), u"Bb major");
    EXPECT_STREQ(fx_gettextblock2004(block, true, nullptr), "Bb major");
}

TEST_F(TextBlocks, AMissingBlockOrRawTextGivesAnEmptyText) {
    EDTTextBlock2004 out;
    out.rawText = 5;
    // Puts old text into the shared buffer, 5 units and a terminator in 12 bytes, so that a getter
    // which fails without clearing it would be noticed.
    std::memcpy(urawtxt, u"stale", 12);
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(9, false, &out)), u"");
    // A missing block also clears the caller's record, so the 5 set above must not remain.
    EXPECT_EQ(out.rawText, 0);
    std::strcpy(arawtxt, "stale");
    EXPECT_STREQ(fx_gettextblock(9, false, nullptr), "");

    // A block whose raw text is gone.
    EDTTextBlock2004 tb;
    tb.rawText = 40;
    tb.textType = TEXTTYPE_BLOCK;
    short block = -1;
    host::TheStore().Clear();
    EDataID key{};
    // 0xFFFF asks the store to choose the number, which it writes back into the key. Creating the
    // block directly skips the put, which would have stored a raw text as well.
    key.other.cmper = 0xFFFF;
    ASSERT_TRUE(FX_CreateEData(TAG_TEXTBLOCK, &key, &tb, sizeof tb, FX_VERSION));
    block = short(key.other.cmper);
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(block, true, &out)), u"");
    // The block itself was found, so its record is still handed out even though the text is empty.
    EXPECT_EQ(out.rawText, 40);
}

TEST_F(TextBlocks, ARefusedBlockSaveIsReported) {
    EDTTextBlock2004 tb;
    tb.rawText = -1;
    // An existing number rather than -1, so that the block is saved and not created.
    short block = 3;
    FXHost_Withdraw("FX_SaveEData", true);
    bool ok = fx_puttextblock2004(block, tb, U(u"x"), TAG_RAWTEXT_BLOCK);
    // Restored before the check, so the call is available again whatever the result.
    FXHost_Withdraw("FX_SaveEData", false);
    EXPECT_FALSE(ok);
}

} // namespace
