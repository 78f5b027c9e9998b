// Texts as messages and listings show them: printable characters as they are, every other byte as
// \xNN.
#include "texts/quotedtext.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedText, TextShowsWellFormedPrintableCharactersAndEscapesEveryOtherByte) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC\n\xF0\x9D\x84\x9E", "caf\xC3\xA9 \xE2\x82\xAC\n\xF0\x9D\x84\x9E"},
        {"\xC2\xA0 \xF4\x8F\xBF\xBF", "\xC2\xA0 \xF4\x8F\xBF\xBF"},
        {"a\x1B[2J\x7F\t", "a\\x1B[2J\\x7F\\x09"},
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},                                                          // U+009B, a terminal's CSI
        {"\xC0\xAF \xE0\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF"},                   // overlong
        {"\xED\xA0\x80 \xF4\x90\x80\x80", "\\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"}, // surrogate, past U+10FFFF
        {"\xF8\x90\x80\x80 \xFF", "\\xF8\\x90\\x80\\x80 \\xFF"}, // bytes no character starts with
        {"\xE2\x82", "\\xE2\\x82"},                              // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::QuotedText(c.text, std::string::npos, host::Shown::Text), c.shown) << c.shown;
    // Cut short after `most` bytes, never within a character.
    EXPECT_EQ(host::QuotedText("ab\xE2\x82\xAC", 3, host::Shown::Text), "ab...");
    EXPECT_EQ(host::QuotedText("ab\xE2\x82\xAC", 5, host::Shown::Text), "ab\xE2\x82\xAC");
    // As bytes, everything but ASCII is escaped.
    EXPECT_EQ(host::QuotedText("\xC3\xA9\n"), "\\xC3\\xA9\\x0A");
}

} // namespace
