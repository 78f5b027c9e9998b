// The encoding conversions: each encoding's characteristic bytes, strict and '?' modes.
#include "textencoding.h"

#include <gtest/gtest.h>

#include <string>

#include "u16literal.h"

namespace {

// The texts are string objects so that a row can hold a zero byte, which has to be decoded like
// any other character.
struct DecodeCase {
    TextEncoding enc;
    std::string bytes;
    std::u16string want;
};

TEST(TextEncoding, DecodesEachEncoding) {
    // Byte 0x80 tells the 8-bit encodings apart: it is U+00C4 in Mac Roman, the euro sign in
    // Windows Latin 1 and the control character U+0080 in Latin 1.
    for (const DecodeCase& c : {
             DecodeCase{TextEncoding::MacRoman, "\x80\xdb\xf0\xbd\x11", u"\u00c4\u20ac\uf8ff\u03a9\x11"},
             DecodeCase{TextEncoding::WindowsLatin1, "\x80\xe4\x9f", u"\u20ac\u00e4\u0178"},
             DecodeCase{TextEncoding::Latin1, "\x80\xe4", u"\u0080\u00e4"},
             DecodeCase{TextEncoding::UTF8, "\xe2\x82\xac", u"\u20ac"},
             DecodeCase{TextEncoding::MacRoman, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
         }) {
        // The old content shows that a decode replaces the target and does not append to it.
        eu16string out = U(u"old");
        EXPECT_TRUE(DecodeText(c.enc, c.bytes.data(), c.bytes.size(), out));
        EXPECT_EQ(out, eu16string(reinterpret_cast<const unsigned short*>(c.want.data()), c.want.size()));
    }
    eu16string out = U(u"old");
    // 0xfe cannot occur in UTF-8. The failure empties the target, so neither the old text nor the
    // good "ok" before the bad byte remains.
    EXPECT_FALSE(DecodeText(TextEncoding::UTF8, "ok\xfe", 3, out));
    EXPECT_TRUE(out.empty());
    // A null pointer is accepted when the length is 0.
    EXPECT_TRUE(DecodeText(TextEncoding::UTF8, nullptr, 0, out));
    EXPECT_EQ(GetApplicationTextEncoding(), TextEncoding::MacRoman);
}

// strict is the output expected under Unmappable::Fail, which is empty when strictOk is false.
// marked is the output expected under Unmappable::Question.
struct EncodeCase {
    TextEncoding enc;
    const char16_t* text;
    bool strictOk;
    std::string strict, marked;
};

TEST(TextEncoding, EncodesStrictlyOrWithQuestionMarks) {
    // A surrogate without its partner is unmappable even in UTF-8 and becomes one "?". A proper
    // pair is joined first: U+1F600 takes two units in and gives a single four-byte sequence.
    for (const EncodeCase& c : {
             EncodeCase{TextEncoding::MacRoman, u"\u00c4\u20ac\u2206", true, "\x80\xdb\xc6", "\x80\xdb\xc6"},
             EncodeCase{TextEncoding::MacRoman, u"a\u03b1b", false, "", "a?b"},
             EncodeCase{TextEncoding::MacRoman, u"a\xd800", false, "", "a?"},
             EncodeCase{TextEncoding::MacRoman, u"\xdc00z", false, "", "?z"},
             EncodeCase{TextEncoding::WindowsLatin1, u"\u20ac\u00e4", true, "\x80\xe4", "\x80\xe4"},
             EncodeCase{TextEncoding::Latin1, u"\u00e4\u20ac", false, "", "\xe4?"},
             EncodeCase{TextEncoding::UTF8, u"\u00e4\U0001F600", true, "\xc3\xa4\xf0\x9f\x98\x80",
                        "\xc3\xa4\xf0\x9f\x98\x80"},
             EncodeCase{TextEncoding::UTF8, u"x\xd800y", false, "", "x?y"},
         }) {
        const eu16string u = U(c.text);
        // Starts with old content because a strict failure has to empty the target, not just leave
        // it alone.
        std::string out = "old";
        EXPECT_EQ(EncodeText(c.enc, u.data(), u.size(), out, Unmappable::Fail), c.strictOk) << Show(u);
        EXPECT_EQ(out, c.strict) << Show(u);
        // With question marks the call succeeds even for the rows that fail strictly. It reuses
        // out, so it also has to replace the strict result.
        EXPECT_TRUE(EncodeText(c.enc, u.data(), u.size(), out, Unmappable::Question)) << Show(u);
        EXPECT_EQ(out, c.marked) << Show(u);
    }
}

} // namespace
