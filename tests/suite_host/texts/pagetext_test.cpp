// Page and measure texts with their blocks and raw texts, in both forms, over the host's store.
#include "measuretext.h"
#include "pagetext.h"

#include "fxstring.h"
#include "rawtext.h"
#include "store/store.h"
#include "textblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Puts page and measure texts into the host's store and reads them back, following the chain from
// text record to text block to raw text. A test fills a text struct, hands it to a create or save
// call, loads by key and zero-based index into a struct, and compares. UTF-16 and 8-bit texts
// share one numbering per key, so a text created in either form takes the next index. The store is
// shared between tests, so the fixture empties it first; otherwise index 0 might not be the text
// just created.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}
// Copies size + 1 units of two bytes, so the terminator goes along. The target's length is not
// checked: the text must fit the struct's array.
void SetText(unsigned short* dst, const std::u16string& s) {
    std::memcpy(dst, s.c_str(), (s.size() + 1) * 2);
}

struct AttachedTexts : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
};

TEST_F(AttachedTexts, PageTextsRoundTripInBothForms) {
    auto u = std::make_unique<TPageUText>();
    u->cmper = 2;
    SetText(u->text, u"^font(Times)Seite \u00bd \u266a");
    ASSERT_TRUE(fx_createpagetext(*u));
    auto back = std::make_unique<TPageUText>();
    ASSERT_TRUE(fx_loadpagetext(2, *back, 0));
    EXPECT_EQ(Units(back->text), u"^font(Times)Seite \u00bd \u266a"); // carets kept
    EXPECT_EQ(back->cmper, 2);
    EXPECT_EQ(back->block.textType, TEXTTYPE_BLOCK);
    // Creating writes the new block's number back into the caller's struct, so it can be compared
    // with the loaded one.
    EXPECT_EQ(back->record.textBlock, u->record.textBlock);

    auto a = std::make_unique<TPageText>();
    a->cmper = 2;
    std::strcpy(a->text, "Caf\x8E");
    ASSERT_TRUE(fx_createpagetext(*a));
    auto aback = std::make_unique<TPageText>();
    // Both records have cmper 2. Index 1 is the 8-bit text created second, and index 2 below finds
    // nothing.
    ASSERT_TRUE(fx_loadpagetext(2, *aback, 1));
    EXPECT_STREQ(aback->text, "Caf\x8E");
    EXPECT_NE(aback->record.textBlock, back->record.textBlock);
    EXPECT_FALSE(fx_loadpagetext(2, *aback, 2));
}

TEST_F(AttachedTexts, SavingAPageTextKeepsItsBlockOrMakesANewOne) {
    auto t = std::make_unique<TPageUText>();
    t->cmper = 1;
    SetText(t->text, u"first");
    ASSERT_TRUE(fx_createpagetext(*t));
    auto loaded = std::make_unique<TPageUText>();
    ASSERT_TRUE(fx_loadpagetext(1, *loaded, 0));
    const short block = loaded->record.textBlock;
    SetText(loaded->text, u"second");
    ASSERT_TRUE(fx_savepagetext(*loaded, 0));
    ASSERT_TRUE(fx_loadpagetext(1, *t, 0));
    EXPECT_EQ(Units(t->text), u"second");
    EXPECT_EQ(t->record.textBlock, block);

    // A block number of -1 makes the save create a new block and point the page text at it; the
    // page text itself stays at index 0.
    t->record.textBlock = -1;
    SetText(t->text, u"third");
    ASSERT_TRUE(fx_savepagetext(*t, 0));
    EXPECT_NE(t->record.textBlock, block);
    ASSERT_TRUE(fx_loadpagetext(1, *loaded, 0));
    EXPECT_EQ(Units(loaded->text), u"third");
    EXPECT_EQ(Units(fx_gettextblock2004_utf16(block, false, nullptr)), u"second"); // the old block stays
}

TEST_F(AttachedTexts, AFullTextArrayIsStoredCutInsideIt) {
    auto t = std::make_unique<TPageUText>();
    t->cmper = 1;
    // Leaves no terminator in the array, so the create call has to end the text itself.
    std::fill(std::begin(t->text), std::end(t->text), u'k');
    ASSERT_TRUE(fx_createpagetext(*t));
    auto back = std::make_unique<TPageUText>();
    ASSERT_TRUE(fx_loadpagetext(1, *back, 0));
    EXPECT_EQ(Units(back->text), std::u16string(RAWTEXT_UNITS - 1, u'k')); // the shared buffer's room
}

TEST_F(AttachedTexts, MeasureTextsRoundTripInBothForms) {
    auto u = std::make_unique<TMeasureUText>();
    u->cmper1 = 3;
    u->cmper2 = 7;
    u->record.horzPos = -24;
    SetText(u->text, u"pi\u00f9 mosso");
    ASSERT_TRUE(fx_createmeasuretext(*u));
    auto back = std::make_unique<TMeasureUText>();
    ASSERT_TRUE(fx_loadmeasuretext(3, 7, *back, 0));
    EXPECT_EQ(Units(back->text), u"pi\u00f9 mosso");
    EXPECT_EQ(back->record.horzPos, -24);
    EXPECT_EQ(back->cmper1, 3);
    EXPECT_EQ(back->cmper2, 7);

    auto a = std::make_unique<TMeasureText>();
    a->cmper1 = 3;
    a->cmper2 = 7;
    std::strcpy(a->text, "pi\x9D mosso");
    ASSERT_TRUE(fx_createmeasuretext(*a));
    auto aback = std::make_unique<TMeasureText>();
    ASSERT_TRUE(fx_loadmeasuretext(3, 7, *aback, 1));
    EXPECT_STREQ(aback->text, "pi\x9D mosso");
    // Both numbers belong to the key: 3, 7 holds two texts by now, 3, 8 none.
    EXPECT_FALSE(fx_loadmeasuretext(3, 8, *aback, 0));
}

TEST_F(AttachedTexts, AUniqueMeasureTextIsCreatedOnlyOnce) {
    auto t = std::make_unique<TMeasureUText>();
    t->cmper1 = 1;
    t->cmper2 = 2;
    SetText(t->text, u"rit.");
    ASSERT_TRUE(fx_createuniquemeasuretext(*t));
    SetText(t->text, u"a tempo");
    ASSERT_TRUE(fx_createuniquemeasuretext(*t));
    // Repeating a stored text reports success but adds nothing, as the failed load of index 2 at
    // the end shows.
    SetText(t->text, u"rit.");
    ASSERT_TRUE(fx_createuniquemeasuretext(*t));
    auto a = std::make_unique<TMeasureText>();
    a->cmper1 = 1;
    a->cmper2 = 2;
    std::strcpy(a->text, "a tempo");
    // The 8-bit text matches the UTF-16 one already stored, so the form does not make a text
    // unique.
    ASSERT_TRUE(fx_createuniquemeasuretext(*a));

    auto back = std::make_unique<TMeasureUText>();
    ASSERT_TRUE(fx_loadmeasuretext(1, 2, *back, 0));
    EXPECT_EQ(Units(back->text), u"rit.");
    ASSERT_TRUE(fx_loadmeasuretext(1, 2, *back, 1));
    EXPECT_EQ(Units(back->text), u"a tempo");
    EXPECT_FALSE(fx_loadmeasuretext(1, 2, *back, 2));
}

} // namespace
