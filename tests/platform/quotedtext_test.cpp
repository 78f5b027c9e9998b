// Texts as messages and listings show them: printable characters as they are, every other byte as
// \xNN, a direction control as \uNNNN.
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
    // As a word, a line break is a control too.
    EXPECT_EQ(host::QuotedText("caf\xC3\xA9\n"), "caf\xC3\xA9\\x0A");
}

// The controls that turn a line's direction or break it show as \uNNNN in either form, wherever
// they stand; their neighbours among the general punctuation stay as they are.
TEST(QuotedText, DirectionAndLineSeparatorControlsShowAsEscapes) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\xE2\x80\x8E\xE2\x80\x8F", "a\\u200E\\u200F"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
         "\\u202A\\u202B\\u202C\\u202D\\u202E"},
        {"\xE2\x81\xA6x\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066x\\u2067\\u2068\\u2069"},
        {"one\xE2\x80\xA8two\xE2\x80\xA9", "one\\u2028two\\u2029"},
        {"\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    };
    for (const auto& c : cases)
        for (host::Shown shown : {host::Shown::Word, host::Shown::Text})
            EXPECT_EQ(host::QuotedText(c.text, std::string::npos, shown), c.shown) << c.shown;
    // A control at the limit is left out whole.
    EXPECT_EQ(host::QuotedText("ab\xE2\x80\xAE", 4), "ab...");
}

} // namespace
