// Syllables appended to lyric texts: the separating blank and a missing text.
#include "addsyllable.h"

#include "rawtext.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Syllables : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
};

TEST_F(Syllables, AppendWithOneSeparatingBlank) {
    struct Case {
        const char16_t* before; // nullptr: no text yet
        const char* syllable;
        std::u16string after;
    } cases[] = {
        {u"do", "la", u"do la"}, {u"do ", "la", u"do la"}, {u"do\t", "la", u"do\tla"},
        {nullptr, "la", u"la"},  {u"", "la", u"la"},       {u"do", "", u"do "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.syllable);
        host::TheStore().Clear();
        if (c.before) {
            short id = 4;
            ASSERT_TRUE(
                fx_putrawtext(id, reinterpret_cast<const unsigned short*>(c.before), TAG_RAWTEXT_VERSE));
        }
        EXPECT_TRUE(AddSyllable(TAG_RAWTEXT_VERSE, 4, c.syllable));
        unsigned short back[64];
        ASSERT_TRUE(fx_getrawtext(4, back, 64, TAG_RAWTEXT_VERSE, 0));
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(back)), c.after);
    }
}

TEST_F(Syllables, BytesAreDecodedAsSystemTextAndANullSyllableIsRefused) {
    // \x8E is e acute in the system text encoding: one character, not the control unit U+008E.
    EXPECT_TRUE(AddSyllable(TAG_RAWTEXT_CHORUS, 1, "R\x8E"));
    EXPECT_TRUE(AddSyllable(TAG_RAWTEXT_CHORUS, 1, "D\x9A"));
    unsigned short back[16];
    ASSERT_TRUE(fx_getrawtext(1, back, 16, TAG_RAWTEXT_CHORUS, 0));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(back)), u"R\u00e9 D\u00f6");
    EXPECT_FALSE(AddSyllable(TAG_RAWTEXT_CHORUS, 1, nullptr));
}

} // namespace
