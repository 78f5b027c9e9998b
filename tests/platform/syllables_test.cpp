// The host's syllabifier: separators, the hyphen flag, caret commands and styles, option-space
// syllables, the 8-bit cut, the tag forms; and lyrics in score text.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <cstring>
#include <string>

#include "framesfixture.h"
#include "fonts/fonts.h"
#include "metrics/textmetrics.h"
#include "pdk_calls.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "texts/syllables.h"

namespace {

// The tests store lyrics under kVerseText and ask for them with kVerse or with kVerseText itself;
// both lead to the same text number. No test stores a chorus through PutText, so kChorus serves as
// the kind that finds nothing.
constexpr EXTAG kVerseText = MAKETAG('t', 'x', 'v', 'e');
constexpr EXTAG kVerse = MAKETAG('S', 'd', 'v', 'E');
constexpr EXTAG kChorus = MAKETAG('S', 'd', 'c', 'H');

using Syllables = FramesStore;

// Writes straight into the store, two bytes per UTF-16 unit and no terminator, so the record's
// size alone tells the length. An empty text becomes a record of zero bytes, which is not the same
// as no record.
void PutText(EXTAG tag, int number, const std::u16string& text) {
    host::Bytes raw(text.size() * 2);
    if (!text.empty()) std::memcpy(raw.data(), text.data(), raw.size());
    host::TheStore().Put(tag, {uint32_t(number), 0, 0}, raw);
}

// The outs start at -1 so that a value the call left alone can be told from a zero it wrote.
struct Info {
    fxresult found = 0;
    std::string text;
    int16_t length = -1, hyphen = -1;
    int32_t width = -1;
    ETextStyle style;
};

// Asks for one syllable, counted from 1. The size is passed on as the buffer's capacity, so it
// must not exceed the 256 bytes held here.
Info Ask(EXTAG tag, int number, int syllable, int16_t size = 256) {
    Info i;
    char buffer[256];
    // The fill leaves no zero byte in the buffer, so the text ends properly only if the call
    // writes its own terminator.
    std::memset(buffer, 'x', sizeof buffer);
    i.found = FX_SyllableInfo(tag, int16_t(number), int16_t(syllable), buffer, size, &i.length, &i.style,
                              &i.hyphen, &i.width, FX_VERSION);
    // Read only on success: after a refusal the buffer is still all 'x', and the copy would run
    // past its end in search of a zero.
    if (i.found) i.text = buffer;
    return i;
}

TEST_F(Syllables, TextsFallIntoSyllablesByTheDocumentedRule) {
    struct Case {
        std::u16string text;
        int syllable;
        const char* expected; // null: no such syllable
        int hyphen;
    };
    // Spaces, tabs and line ends separate, and a run of them counts once: "  a\tb\r\nc" has c as
    // its third syllable. A hyphen also separates, but sets the flag of the syllable before it
    // only when it follows directly: "Hel-lo" flags Hel, while in "one --two" the hyphens come
    // after a space and one stays unflagged.
    const Case cases[] = {
        {u"Hel-lo world", 1, "Hel", 1},
        {u"Hel-lo world", 2, "lo", 0},
        {u"Hel-lo world", 3, "world", 0},
        {u"Hel-lo world", 4, nullptr, 0},
        {u"  a\tb\r\nc", 3, "c", 0},
        {u"one --two", 2, "two", 0},
        {u"one --two", 1, "one", 0},
        {u"lo^size(9)-ve", 1, "lo", 1}, // the hyphen is found past the caret command
        {u"^font(Arial)Ja", 1, "Ja", 0},
        {u"a \u00A0 b", 2, "\xCA", 0},   // the option space is syllable text
        {u"x \u00A0- y", 2, "\xCA", 1},  // an extension syllable followed by a hyphen
        {u"\u2013 y", 1, "\xD0", 0},     // the en dash is syllable text
        {u"\u03B1\u03B2 y", 1, "??", 0}, // no Mac OS Roman form
        {u"a^^b c", 1, "a^b", 0},        // "^^" is a caret character
        {u"", 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected ? c.expected : "(none)") + " #" + std::to_string(c.syllable));
        // Each case overwrites verse text 1, so an answer remembered from the case before would
        // show here.
        PutText(kVerseText, 1, c.text);
        const Info i = Ask(kVerse, 1, c.syllable);
        EXPECT_EQ(i.found != 0, c.expected != nullptr);
        // The remaining checks compare with the expected string, which is null when no such
        // syllable exists.
        if (!c.expected) continue;
        EXPECT_EQ(i.text, c.expected);
        EXPECT_EQ(i.hyphen, c.hyphen);
        EXPECT_EQ(i.length, int16_t(std::strlen(c.expected)));
    }
}

TEST_F(Syllables, StylesStartFromTheLyricFontAndTakeTheCaretsBeforeTheSyllable) {
    // Carets add up along the text. The first syllable has none before it and shows the starting
    // font, Times 12; the second gets size 9 and effects 1; the third changes only the font, so it
    // keeps size 9.
    PutText(kVerseText, 2, u"one ^size(9)^efx(1)two ^font(Arial)three");
    const int times = host::fonts::FontNumber(u"Times"), arial = host::fonts::FontNumber(u"Arial");
    const Info first = Ask(kVerseText, 2, 1), second = Ask(kVerse, 2, 2), third = Ask(kVerse, 2, 3);
    EXPECT_EQ(first.style.font.font, times);
    EXPECT_EQ(first.style.font.size, 12);
    EXPECT_EQ(second.style.font.size, 9);
    EXPECT_EQ(second.style.font.effects, 1);
    EXPECT_EQ(third.style.font.font, arial);
    EXPECT_EQ(third.style.font.size, 9);
    // The width is the advance of the text in its style, rounded; pinned metrics win.
    ETextMetrics pinned;
    // Only the first value matters for the width: 24.6 rounds to 25.
    pinned.m[0] = 24.6;
    // A pin is found by text and font together, so it is set with the very font the first answer
    // reported.
    host::metrics::PinTextMetrics(u"one", first.style.font, pinned);
    EXPECT_EQ(Ask(kVerse, 2, 1).width, 25);
    // Without this the next question would still get 25 instead of the measured advance.
    host::metrics::ClearPinnedTextMetrics();
    EXPECT_EQ(Ask(kVerse, 2, 1).width,
              int32_t(std::lround(host::metrics::MeasureText(u"one", first.style.font, 100).m[0])));
}

TEST_F(Syllables, BuffersAreCutLengthsAreNotAndMissingThingsWriteNothing) {
    PutText(kVerseText, 3, u"extraordinary");
    // A capacity of 6 leaves room for five characters and the zero, hence "extra". The length
    // still reports all 13 letters, which lets a caller see that the text was cut.
    Info cut = Ask(kVerse, 3, 1, 6);
    EXPECT_EQ(cut.text, "extra");
    EXPECT_EQ(cut.length, 13);
    // Missing texts, kinds, syllables and numbers below 1: 0 and the outs untouched.
    for (auto [tag, number, syllable] :
         {std::tuple{kChorus, 3, 1}, std::tuple{kVerse, 4, 1}, std::tuple{kVerse, 3, 0},
          std::tuple{kVerse, 0, 1}, std::tuple{MAKETAG('t', 'x', 'b', 'l'), 3, 1}}) {
        // Only verse 3 exists, with a single syllable. The rows miss it by kind, by text number,
        // by syllable 0, by number 0 and by a tag of another sort; the -1 values must survive each
        // time.
        const Info none = Ask(tag, number, syllable);
        EXPECT_EQ(none.found, 0);
        EXPECT_EQ(none.length, -1);
        EXPECT_EQ(none.hyphen, -1);
        EXPECT_EQ(none.width, -1);
    }
}

TEST_F(Syllables, GetSyllablePointsIntoTheCallersTextAndAppliesEveryCaret) {
    // Here syllables count from 0, unlike in Ask: ab is 0, cd is 1 and ef is 2.
    const std::u16string text = u"^size(10)ab-cd ^size(14)ef";
    ETextStyle style;
    // The call gets this string's own buffer, so the pointer it returns is good only as long as
    // the string lives and stays unchanged.
    const auto* units = reinterpret_cast<const uint16_t*>(text.c_str());
    const uint16_t* second = FX_GetSyllable_UTF16(units, 1, kVerseText, &style, FX_VERSION);
    ASSERT_NE(second, nullptr);
    // The difference is in UTF-16 units: "^size(10)" takes 0 to 8, ab takes 9 and 10, the hyphen
    // 11, so cd starts at 12.
    EXPECT_EQ(second - units, 12);
    EXPECT_EQ(style.font.size, 10);
    ETextStyle end;
    // A null result does not mean an untouched style: the walk has passed all the carets by then,
    // and the last one set size 14.
    EXPECT_EQ(FX_GetSyllable_UTF16(units, 3, kVerseText, &end, FX_VERSION), nullptr);
    EXPECT_EQ(end.font.size, 14); // past the last: the style at the text's end
    EXPECT_EQ(FX_GetSyllable_UTF16(nullptr, 0, kVerseText, &end, FX_VERSION), nullptr);
}

// Syllable after syllable from fresh copies of texts that share a start and part later (a changed
// syllable, a caret command, a cut, another starting style): every answer is a fresh walk's.
TEST_F(Syllables, GetSyllableOnCopiesOfChangingTextsAnswersAsAFreshWalk) {
    // Seven syllables, la0 to la6, so index 6 is the last and 7 is past the end. The caret stands
    // before la3, so indexes 0 to 2 keep the starting size and later ones have 14.
    const std::u16string base = u"la0 la1-la2 ^size(14)la3 la4 la5 la6";
    // Inside this test the name hides the helper function Ask.
    struct Ask {
        std::u16string text;
        uint32_t index;
        uint16_t size; // the starting style's
    };
    // The order of the rows is part of the test, since each follows another that shares some of
    // its text. They go back from 5 to 2, on to 6 and past the end, change la4 to XX behind an
    // equal start, change the caret's size, cut the text short and lengthen it again, then start
    // from size 9. Even la1 to la1x, where the start offset stays the same, must be answered from
    // the new text.
    const Ask asks[] = {
        {base, 5, 12},
        {base, 2, 12},
        {base, 6, 12},
        {base, 7, 12}, // past the last
        {u"la0 la1-la2 ^size(14)la3 XX la5 la6", 5, 12},
        {u"la0 la1-la2 ^size(18)la3 la4 la5 la6", 4, 12},
        {u"la0 la1-la2 ^size(18)la3 la4 la5 la6", 3, 12},
        {u"la0 la1-la2", 2, 12},
        {u"la0 la1-la2", 3, 12},
        {u"la0 la1-la2 la3", 3, 12},
        {base, 4, 9},
        {u"la0 la1", 1, 9},
        {u"la0 la1x", 1, 9},
        {u"", 0, 9},
        {base, 6, 12},
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(std::string(a.text.begin(), a.text.end()) + " #" + std::to_string(a.index));
        ETextStyle start;
        start.font.size = a.size;
        // Split changes the style it is given into the one at the text's end, so it works on a
        // copy and leaves the start for the call under test.
        ETextStyle fresh = start;
        const auto split = host::syllables::Split(a.text, fresh);
        const std::u16string copy = a.text; // a buffer of its own, as the suite reads each time
        ETextStyle got = start;
        const auto* units = reinterpret_cast<const uint16_t*>(copy.c_str());
        const uint16_t* at = FX_GetSyllable_UTF16(units, a.index, kVerseText, &got, FX_VERSION);
        if (a.index < split.size()) {
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(size_t(at - units), split[a.index].start);
            // Packed members are read by value, never bound to a reference.
            EXPECT_EQ(int(got.font.size), int(split[a.index].style.font.size));
        } else {
            EXPECT_EQ(at, nullptr);
            // Past the last syllable the styles at the end must agree: base at index 7 gives 14,
            // and the empty text keeps its starting 9.
            EXPECT_EQ(int(got.font.size), int(fresh.font.size));
        }
    }
}

TEST_F(Syllables, ScoreTextLyricsBuildTextsAndAssignmentsAndReadBack) {
    // The first two verse assignments name no syllable and take the next in turn, 1 and 2. The
    // third names syllable 3 and adds three more values after slashes.
    const std::string text = "staff 1 clef treble\n"
                             "measure 1 time 4/4 key C\n"
                             "lyrics verse 1 \"Hel-lo \\\"you\\\"\"\n"
                             "lyrics chorus 2 \"la\"\n"
                             "music 1 1\n"
                             "  C4:4,ly=v1,ly=c2 D4:4,ly=v1 E4:4,ly=v1.3/2/-4/40 r:4\n";
    host::scoretext::ParseError error;
    ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    EXPECT_EQ(Ask(kVerse, 1, 3).text, "\"you\"");
    // The record is keyed by 3, for the third note, E4. Its words from the second on hold 3, 2, -4
    // and 40, in the order written in the text.
    const host::Bytes* third = host::TheStore().Find(kVerse, {3, 0, 0});
    ASSERT_NE(third, nullptr);
    int16_t w[5];
    std::memcpy(w, third->data(), sizeof w);
    EXPECT_EQ(w[1], 3);
    EXPECT_EQ(w[2], 2);
    EXPECT_EQ(w[3], -4);
    EXPECT_EQ(w[4], 40);
    // The dump spells out the syllable numbers the text left open, v1 becoming v1.1 and v1.2, so
    // it can be read back without counting.
    const std::string dump = host::scoretext::Dump();
    EXPECT_NE(dump.find("lyrics verse 1 \"Hel-lo \\\"you\\\"\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("C4:4,ly=v1.1,ly=c2.1 D4:4,ly=v1.2 E4:4,ly=v1.3/2/-4/40 r:4"), std::string::npos)
        << dump;
    // Both the records and the frames of the first build must go, so that the second dump can come
    // from the dumped text alone.
    FreshStore::Reset();
    host::frames::ForgetFrames();
    ASSERT_TRUE(host::scoretext::BuildFromText(dump, &error)) << error.Text();
    EXPECT_EQ(host::scoretext::Dump(), dump);
    // In turn: an unknown kind, a text number below 1, a text without quotes, an unknown kind
    // letter, and an assignment with only one of the three slash values.
    for (const char* bad :
         {"lyrics hymn 1 \"a\"\n", "lyrics verse 0 \"a\"\n", "lyrics verse 1 a\n",
          "staff 1\nmeasure 1\nmusic 1 1\n C4:4,ly=x1\n", "staff 1\nmeasure 1\nmusic 1 1\n C4:4,ly=v1/2\n"})
        EXPECT_FALSE(host::scoretext::BuildFromText(bad, &error)) << bad;
}

} // namespace
