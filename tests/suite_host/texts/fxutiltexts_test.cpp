// Texts of the host utility library against the host's store: raw texts in their own buffers, new
// text blocks, tag stripping, staff names and the old text expressions.
#include "fxutiltexts.h"

#include "freshstore.h"
#include "fxgeneric.h"
#include "pdk_records_specs.h"
#include "textblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tag under which Staff stores the staff specifications that name lookups read.
constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');
// Tag of the old text expressions, read and overwritten below as raw bytes.
constexpr unsigned int SODT = MAKETAG('S', 'O', 'D', 'T');

// Needs a terminated string, as the length is found by its zero unit.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}
const unsigned short* U(const char16_t* s) {
    return reinterpret_cast<const unsigned short*>(s);
}

using FxUtilTexts = FreshStore;

TEST_F(FxUtilTexts, RawTextsLoadIntoBuffersOfTheirOwn) {
    short id = -1;
    ASSERT_TRUE(fx_putrawtext(id, U(u"Fl\u00fbte ^font(Times)"), TAG_RAWTEXT_BLOCK));
    unsigned short* wide = FXUtilLoadRawTextUTF16(id);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(Units(wide), u"Fl\u00fbte ^font(Times)");
    // Both forms hand over a buffer that the caller must give back through FXUtilFreeRawText.
    FXUtilFreeRawText(wide);
    char* roman = FXUtilLoadRawText(id);
    ASSERT_NE(roman, nullptr);
    EXPECT_STREQ(roman, "Fl\x9Ete ^font(Times)"); // u with circumflex in Mac OS Roman
    FXUtilFreeRawText(roman);

    // One raw text is stored, so the next number has none, and both forms answer with null.
    EXPECT_EQ(FXUtilLoadRawTextUTF16(id + 1), nullptr);
    EXPECT_EQ(FXUtilLoadRawText(id + 1), nullptr);
}

TEST_F(FxUtilTexts, NewTextBlocksNameANewRawText) {
    short first = FXUtilCreateTextBlock("Allegro");
    short second = FXUtilCreateTextBlock("Coda");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);

    EDTTextBlock2004 tb;
    ASSERT_TRUE(fx_loadother(TAG_TEXTBLOCK, second, 0, &tb, sizeof tb));
    EDTTextBlock2004 want;
    // The raw text number is not known beforehand, so it is copied from the loaded record.
    // Everything else must match byte for byte: the fields set here and the defaults of a new
    // EDTTextBlock2004.
    want.rawText = tb.rawText;
    want.word8 = 100;
    want.byte14 = 8;
    want.byte15 = 24;
    want.textType = TEXTTYPE_BLOCK;
    EXPECT_EQ(std::memcmp(&tb, &want, sizeof tb), 0);
    char* text = FXUtilLoadRawText(tb.rawText);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Coda");
    FXUtilFreeRawText(text);
    // The first block still has its own text after the second was made.
    EXPECT_STREQ(fx_gettextblock2004(first, false, nullptr), "Allegro");

    host::RestoreAllCalls();
    ASSERT_EQ(FXHost_Withdraw("FX_CreateEData", true), 1);
    // Without FX_CreateEData no block can be made, and the result is -1, not 0.
    EXPECT_EQ(FXUtilCreateTextBlock("Fine"), -1);
    EXPECT_EQ(FXUtilCreateTextBlock(nullptr), -1);
}

TEST(FxUtilStripTextTags, RemovesCommandsWithArguments) {
    struct Case {
        const char16_t* text;
        const char16_t* wide; // the UTF-16 form's result
        const char* narrow;   // the 8-bit form's result
    };
    for (const Case c : {
             // The two forms differ on accidentals: the UTF-16 form turns ^flat() into "b", the
             // 8-bit form drops it like other commands. "B^flat()" therefore gives "Bb" and "B".
             Case{u"^font(Times)Violin", u"Violin", "Violin"},
             Case{u"B^flat()", u"Bb", "B"},
             Case{u"^flat()^flat()", u"bb", ""},
             Case{u"^size(12)^font(Arial)A^nfx(0)", u"A", "A"},
             Case{u"a ^ b", u"a ^ b", "a ^ b"}, // a caret without an argument stays
             Case{u"x^(y", u"x^(y", "x^(y"},    // nor one without its ')'
             Case{u"^^font(Times)", u"", ""},   // from the first caret through the ')'
             Case{u"", u"", ""},
         }) {
        std::u16string wide(c.text);
        // Stripping works in place, so it needs a writable copy. The string object keeps its old
        // length afterwards; the result is read through c_str() up to the new terminator.
        FXUtilStripTextTags(reinterpret_cast<unsigned short*>(wide.data()));
        EXPECT_EQ(Units(U(wide.c_str())), c.wide);
        std::string narrow;
        // Narrowing unit by unit is enough because the cases are plain ASCII.
        for (char16_t ch : std::u16string(c.text))
            narrow += char(ch);
        FXUtilStripTextTags(narrow.data());
        EXPECT_STREQ(narrow.c_str(), c.narrow);
    }
    // A null text is accepted; the cast picks the 8-bit overload.
    FXUtilStripTextTags(static_cast<char*>(nullptr));
}

// A null name stores text block number 0, meaning no name. The function must return void for
// ASSERT_TRUE to compile.
void Staff(short staff, const char* full, const char* abbrev) {
    EDTStaffSpec2014 spec;
    spec.fullName = full ? FXUtilCreateTextBlock(full) : 0;
    spec.abbrevName = abbrev ? FXUtilCreateTextBlock(abbrev) : 0;
    ASSERT_TRUE(fx_saveother(SOIS, staff, 0, &spec, sizeof spec));
}

TEST_F(FxUtilTexts, StaffNamesWithTheAbbreviationStandingIn) {
    Staff(1, "^font(Times)Violin", "Vl.");
    // The full name is nothing but a command and strips to an empty string, so the abbreviation is
    // used. It becomes "Vl. Bb" with 6 units, but "Vl. B" with 5 characters in the 8-bit form.
    Staff(2, "^size(10)", "^font(Arial)Vl. B^flat()");
    Staff(3, nullptr, nullptr);
    struct Case {
        short staff;
        int size;
        // Lengths are those of the whole stripped name. With room for 4, "Violin" is cut to "Vio"
        // and a terminator, yet 6 is returned.
        int length, narrowLength;
        const char16_t* wide;
        const char* narrow;
    };
    for (const Case c : {
             Case{1, 40, 6, 6, u"Violin", "Violin"},
             Case{1, 4, 6, 6, u"Vio", "Vio"}, // cut to the room, the length is the name's
             Case{2, 40, 6, 5, u"Vl. Bb", "Vl. B"}, Case{3, 40, 0, 0, u"", ""},
             Case{9, 40, 0, 0, u"", ""}, // no staff specification
         }) {
        unsigned short wide[40];
        // Marks the buffer, so the cases with no name show that an empty string is really written.
        wide[0] = 'x';
        EXPECT_EQ(FXUtilGetStaffName(c.staff, 0, wide, c.size), c.length) << c.staff;
        EXPECT_EQ(Units(wide), c.wide) << c.staff;
        char narrow[40] = "x";
        EXPECT_EQ(FXUtilGetStaffName(c.staff, 0, narrow, c.size), c.narrowLength) << c.staff;
        EXPECT_STREQ(narrow, c.narrow) << c.staff;
    }
    // With no buffer and no room the call still returns the length, so a caller can ask for it
    // first.
    EXPECT_EQ(FXUtilGetStaffName(1, 0, static_cast<char*>(nullptr), 0), 6);
}

TEST_F(FxUtilTexts, OldTextExpressionsFoundByTextAndFont) {
    // The third font has numbers too large for a byte: 300 is stored as 300 - 256 = 44 and 268 as
    // 268 - 256 = 12.
    EHostFont times{1, 12, 0}, italic{2, 12, FE_ITALIC}, wide{300, 268, 0};
    short plain = FXUtilCreateTextExpression("cresc.", &times);
    short slanted = FXUtilCreateTextExpression("cresc.", &italic);
    short masked = FXUtilCreateTextExpression("dim.", &wide);
    // The rising numbers matter below: a search without a font is expected to give the lower of
    // the two "cresc." definitions.
    ASSERT_GT(plain, 0);
    ASSERT_GT(slanted, plain);
    ASSERT_GT(masked, slanted);

    std::vector<uint8_t> bytes =
        LoadBytes(SODT, OtherKey(uint16_t(masked), 0), 100, FX_VERSION_TEXTEXPRESSION_OLD);
    // Twelve bytes come before the text, then "dim." and its zero, 17 bytes in all.
    std::vector<uint8_t> want = {44, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'd', 'i', 'm', '.', 0};
    // Font number and size share one 16-bit word, size in the high byte. Copying the word puts its
    // bytes in the machine's own order, whatever that is.
    uint16_t word = 44 | 12 << 8;
    std::memcpy(want.data(), &word, 2);
    EXPECT_EQ(bytes, want);

    struct Case {
        const char* text;
        const EHostFont* font;
        short found;
    };
    // A null font matches any font. The wide font is found although the record holds 44 and 12, so
    // the search must reduce the font it is given in the same way. The same text in another font
    // gives 0.
    for (const Case c : {
             Case{"cresc.", nullptr, plain},
             Case{"cresc.", &times, plain},
             Case{"cresc.", &italic, slanted},
             Case{"dim.", &wide, masked},
             Case{"dim.", &times, 0},
             Case{"cresc", nullptr, 0}, // a shorter text has another record size
             Case{"cresc.x", nullptr, 0},
             Case{"", nullptr, 0},
         })
        EXPECT_EQ(FXUtilFindTextExpression(c.text, c.font), c.found) << c.text;

    // A definition whose text differs though its size matches is passed over.
    SaveBytes(SODT, OtherKey(uint16_t(plain), 0),
              {1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'c', 'r', 'e', 's', 'c', '!', 0},
              FX_VERSION_TEXTEXPRESSION_OLD);
    // "cresc!" has as many characters as "cresc.", so the size test alone would accept the
    // overwritten record. Comparing the text rules it out and the search moves on to the next
    // definition.
    EXPECT_EQ(FXUtilFindTextExpression("cresc.", nullptr), slanted);
    // A null text gives 0 here, not the -1 of FXUtilCreateTextBlock.
    EXPECT_EQ(FXUtilCreateTextExpression(nullptr, &times), 0);
}

} // namespace
