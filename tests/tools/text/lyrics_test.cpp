// Syllable access and the removal of word extensions, on small lyric documents in score text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../../platform/framesfixture.h"
#include "addsyllable.h"
#include "edits/edits.h"
#include "people/keystate.h"
#include "fxgeneric.h"
#include "pdk_calls.h"
#include "scoretext/scoretext.h"
#include "syllableaccess.h"
#include "ddef.h"
#include "keptlyrictexts.h"
#include "lyricstools.h"
#include "mainloop.h"
#include "optionstring.h"
#include "rawtext.h"
#include "staffsystems.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "txtstripcarets.h"

namespace {

struct Lyrics : FramesStore {
    static void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    static EXENTRY Entry(uint32_t number, uint32_t flags = EF_LYRIC) {
        EXENTRY e{};
        e.entryNumber = number;
        e.flags = flags;
        return e;
    }
    static EDTLyric2011 Assignment(int tag, uint32_t entry, int inci) {
        EDTLyric2011 lyric;
        EXPECT_TRUE(LoadLyric(kLyricAssignTags[tag], Entry(entry), inci, lyric));
        return lyric;
    }
};

TEST_F(Lyrics, SyllablesAreCutAtTheirHyphenOrBlankAndSizedByTheLeadingCaret) {
    struct Case {
        const char* text;
        int syllable;
        const char16_t* expected;
        int size, width;
    };
    const Case cases[] = {
        {"Hel-lo world", 1, u"Hel", 12, 24}, // 12 x 3 x 16 / 12 / 2
        {"Hel-lo world", 2, u"lo", 12, 16},
        {"Hel-lo world", 3, u"world", 12, 40},
        {"^size(9)Sing on", 1, u"Sing", 9, 24},
        {"^size(9)Sing on", 2, u"on", 9, 12},
        {"one two", 3, u"", 12, 0}, // no such syllable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.syllable));
        FreshStore::Reset();
        Build(std::string("lyrics verse 1 \"") + c.text + "\"\n");
        EDTLyric2011 lyric;
        lyric.textNumber = 1;
        lyric.syllable = int16_t(c.syllable);
        ETextStyle style;
        const eu16string got = GetSyllable(lyric, kLyricTextTags[0], style);
        EXPECT_TRUE(got == eu16string(reinterpret_cast<const unsigned short*>(c.expected)));
        EXPECT_EQ(style.font.size, c.size);
        EXPECT_EQ(GetSyllableWidth(lyric, kLyricTextTags[0]), c.width);
    }
    EDTLyric2011 missing;
    missing.textNumber = 7;
    missing.syllable = 1;
    ETextStyle style;
    EXPECT_TRUE(GetSyllable(missing, kLyricTextTags[0], style).empty());
}

// What a syllable read leaves: the syllable, the style and the caret captures.
struct SyllableRead {
    eu16string syllable;
    ETextStyle style;
    eu16string font, size, efx;
    int flags = 0;
    int width = 0;
    bool operator==(const SyllableRead& o) const {
        return syllable == o.syllable && std::memcmp(&style, &o.style, sizeof style) == 0 && font == o.font &&
               size == o.size && efx == o.efx && flags == o.flags && width == o.width;
    }
};

SyllableRead ReadSyllable(int text, int syllable, uint16_t font) {
    // What the captures held before.
    for (unsigned short* capture : {ucaretfont, ucaretsize, ucaretefx}) {
        capture[0] = capture[1] = 'C';
        capture[2] = 0;
    }
    uicaretefx = 9;
    EDTLyric2011 lyric;
    lyric.textNumber = int16_t(text);
    lyric.syllable = int16_t(syllable);
    SyllableRead r;
    r.style.font.font = font;
    r.syllable = GetSyllable(lyric, kLyricTextTags[0], r.style);
    r.font = eu16string(ucaretfont), r.size = eu16string(ucaretsize), r.efx = eu16string(ucaretefx);
    r.flags = uicaretefx;
    r.width = GetSyllableWidth(lyric, kLyricTextTags[0]);
    return r;
}

// A text kept for a walk gives every syllable, read in any order, as loading the text for it
// gives it: carets before and inside syllables, blanks, tabs and line ends, hyphens, soft hyphens
// and dashes, words and caret arguments longer than a first look takes, texts without syllables,
// and syllable numbers before the first and past the last.
TEST_F(Lyrics, AKeptTextGivesEverySyllableAsALoadedOne) {
    const std::u16string texts[] = {
        u"Hel-lo world",
        u"^size(9)^font(Times New Roman)Sing on^size(14) high-er",
        u"  ^efx(bold)lead-ing\tblank\r\nlines -",
        u"B^flat() C^sharp()-D \u00ADsoft \u2013dash a\u00A0b ^^car-et",
        std::u16string(300, u'a') + u" x ^font(" + std::u16string(100, u'F') + u")" +
            std::u16string(200, u'w') + u"-end",
        u"",
        u"^size(20)",
        u"^size(11)" + std::u16string(150, u'z'),
    };
    std::vector<std::pair<int, int>> reads;
    for (int t = 1; t <= int(std::size(texts)); ++t) {
        short number = short(t);
        ASSERT_TRUE(fx_putrawtext(number, reinterpret_cast<const unsigned short*>(texts[t - 1].c_str()),
                                  kLyricTextTags[0]));
        for (int syllable : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 999, 32767})
            reads.push_back({t, syllable});
    }
    reads.push_back({99, 1}); // a text that is not there
    std::mt19937 random(60);
    std::shuffle(reads.begin(), reads.end(), random);
    std::vector<SyllableRead> loaded;
    for (const auto& [text, syllable] : reads)
        loaded.push_back(ReadSyllable(text, syllable, uint16_t(syllable % 2 ? 0 : 5)));
    const TKeptLyricTexts kept(true);
    for (size_t i = 0; i < reads.size(); ++i) {
        const auto& [text, syllable] = reads[i];
        SCOPED_TRACE("text " + std::to_string(text) + " syllable " + std::to_string(syllable));
        EXPECT_TRUE(ReadSyllable(text, syllable, uint16_t(syllable % 2 ? 0 : 5)) == loaded[i]);
    }
}

// A kept text the suite writes is read again: saved whole, or grown by a syllable. Once the walk
// ends the texts go, so a later walk reads what the document holds then, however it was changed.
TEST_F(Lyrics, AKeptTextIsReadAgainOnceWritten) {
    Build("lyrics verse 1 \"la li lo\"\n");
    const auto syllable = [](int n) {
        EDTLyric2011 lyric;
        lyric.textNumber = 1;
        lyric.syllable = int16_t(n);
        ETextStyle style;
        return AnsiString(GetSyllable(lyric, kLyricTextTags[0], style)).std_str();
    };
    {
        const TKeptLyricTexts kept(true);
        EXPECT_EQ(syllable(3), "lo");
        EXPECT_EQ(syllable(4), "");
        short number = 1;
        ASSERT_TRUE(fx_putrawtext(number, "do re mi fa", kLyricTextTags[0]));
        EXPECT_EQ(syllable(3), "mi");
        ASSERT_TRUE(AddSyllable(kLyricTextTags[0], 1, "so"));
        EXPECT_EQ(syllable(5), "so");
        EXPECT_EQ(syllable(6), "");
    }
    FreshStore::Reset();
    Build("lyrics verse 1 \"one two\"\n");
    const TKeptLyricTexts kept(true);
    EXPECT_EQ(syllable(2), "two");
    EXPECT_EQ(syllable(3), "");
}

// A syllable replaced in its text: the units counted as caret stripping counts them, the caret
// commands in front of it and after it kept.
TEST(ReplaceSyllableAt, CountsVisibleUnitsAndKeepsTheCaretsAround) {
    struct Case {
        const char* text;
        size_t from;
        int length;
        const char *replacement, *result;
    } const cases[] = {
        {"Bb C", 0, 2, "C", "C C"},
        {"^size(9)Bb-c", 0, 2, "C", "^size(9)C-c"},
        {"la B^flat() da", 3, 2, "C", "la C da"},
        {"G^font(Times)", 0, 1, "A", "A^font(Times)"},
        {"F^sharp()x", 0, 2, "G", "Gx"},
        {"ab", 5, 1, "x", "ab"}, // nothing there: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceSyllableAt(eu16string(c.text), c.from, c.length, eu16string(c.replacement)),
                  eu16string(c.result))
            << c.text;
}

TEST_F(Lyrics, AnEntrysSyllableIsTheVerseElseTheSectionElseTheChorus) {
    Build("staff 1\nmeasure 1\n"
          "lyrics verse 1 \"v\"\nlyrics chorus 1 \"ch\"\nlyrics section 1 \"se\"\n"
          "music 1 1\n C4:4,ly=c1 D4:4,ly=c1.1,ly=s1 E4:4,ly=v1,ly=c1.1 F4:4,ly=v3,ly=v1.9\n");
    EXPECT_EQ(GetEntrySyllable(Entry(1)).std_str(), "ch");
    EXPECT_EQ(GetEntrySyllable(Entry(2)).std_str(), "se");
    EXPECT_EQ(GetEntrySyllable(Entry(3)).std_str(), "v");
    EXPECT_EQ(GetEntrySyllable(Entry(3, 0)).std_str(), ""); // without the lyrics flag
    EXPECT_EQ(GetEntrySyllable(Entry(4)).std_str(), "");    // assignments to a missing text and syllable
    int low = 200, high = 1;
    GetEntrySyllableRange(Entry(4), low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 3);
    low = 200, high = 1;
    GetEntrySyllableRange(Entry(4, 0), low, high);
    EXPECT_EQ(low, 200); // no lyrics: nothing widens
    EXPECT_TRUE(IsOptSpace('\xCA') && IsOptSpace('\xA0') && !IsOptSpace(' '));
    EXPECT_TRUE(IsSoftHyphen('\xAD') && IsSoftHyphen('\xD0') && !IsSoftHyphen('-'));
    EXPECT_TRUE(IsSoftHyphenUnit(0x2013) && IsSoftHyphenUnit(0xAD) && !IsSoftHyphenUnit(0xD0));
}

TEST_F(Lyrics, RemovingWordExtensionsKeepsTheLongOnesAndStaysInTheRegion) {
    Build("staff 1\nstaff 2\nmeasure 1-2\nlyrics verse 1 \"a b c d e f\"\nlyrics chorus 1 \"x\"\n"
          "music 1 1\n C4:2,ly=v1.1/0/0/40 D4:2,ly=v1.2/0/0/29,ly=c1/0/0/10 | E4:2,ly=v1.3/0/0/30 "
          "F4:2,ly=v1.4/0/0/5\n"
          "music 2 1\n C4:1,ly=v1.5/0/0/12 | C4:1\n");
    // Slot 1 from beat 3 of measure 1 to beat 1 of measure 2: D4 and E4 only.
    EREGION region{{0, 1, 1, 2048}, {0, 1, 2, 0}};
    EXPECT_TRUE(DoDeleteWordExtensions(&region, false, 30));
    EXPECT_EQ(Assignment(0, 1, 0).extension, 40); // before the region
    EXPECT_EQ(Assignment(0, 2, 0).extension, 0);  // 29 goes
    EXPECT_EQ(Assignment(1, 2, 0).extension, 0);  // every kind
    EXPECT_EQ(Assignment(0, 3, 0).extension, 30); // 30 stays
    EXPECT_EQ(Assignment(0, 4, 0).extension, 5);  // after the region
    EXPECT_EQ(Assignment(0, 5, 0).extension, 12); // another staff
    EXPECT_FALSE(DoDeleteWordExtensions(&region, false, 30)) << "nothing left to remove";
    EREGION all{{0, 1, 1, 0}, {0, 2, 2, 0x7FFFFFFF}};
    EXPECT_TRUE(DoDeleteWordExtensions(&all, true, 1));
    for (uint32_t e : {1u, 3u, 4u, 5u})
        EXPECT_EQ(Assignment(0, e, 0).extension, 0) << e;
    EXPECT_FALSE(DoDeleteWordExtensions(nullptr, true, 1));
}

TEST_F(Lyrics, ACancelledRemovalLeavesEveryExtensionAndFails) {
    struct Case {
        const char* name;
        bool commandPeriod; // held from the start
        int cancelAt;       // the host's progress call that answers "cancelled" (0: none)
    };
    const Case cases[] = {
        {"command-period", true, 0},
        {"progress after the first frame", false, 1},
        {"progress after the second frame", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore::Reset();
        Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"a b\"\n"
              "music 1 1\n C4:1,ly=v1.1/0/0/40 | C4:1,ly=v1.2/0/0/40\n");
        if (c.commandPeriod) {
            host::keystate::Press(host::keystate::kKeyCommand);
            host::keystate::Press(host::keystate::kKeyPeriod);
        }
        host::CancelAtProgress(c.cancelAt);
        EREGION all{{0, 1, 1, 0}, {0, 1, 2, 0x7FFFFFFF}};
        bool cancelled = false;
        EXPECT_FALSE(DoDeleteWordExtensions(&all, true, 1, &cancelled));
        host::keystate::Reset();
        host::CancelAtProgress(0);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(Assignment(0, 1, 0).extension, 40);
        EXPECT_EQ(Assignment(0, 2, 0).extension, 40);
        EXPECT_EQ(host::MassEditDepth(), 0);
    }
}

TEST_F(Lyrics, OtherShiftsMoveCenteredSyllablesByTheirMarks) {
    Build("staff 1\nmeasure 1\nlyrics verse 1 \"<ab ., a< <b<\"\n"
          "music 1 1\n C4:4,ly=v1.1/10/0/50 D4:4,ly=v1.2 E4:4,ly=v1.3 F4:4,ly=v1.4/0/0/-3\n");
    for (uint32_t e = 1; e <= 4; ++e) {
        uint8_t centered[10] = {};
        centered[8] = centered[9] = 1;
        ASSERT_TRUE(fx_savedetail(kEntryLyricSettingsTag, 0, int(e), centered, sizeof centered, 0));
    }
    TMiscKernel k;
    DataDefaults(Dialog[17], 17, 1, k.data);
    k.data[10].val = 4;                  // "<"
    k.data[18].val = 1;                  // word extensions follow
    k.data[21].val = 1;                  // syllables with adjustments too
    k.data[22].val = 1;                  // the shift replaces the adjustment
    k.data[9].str = AnsiString("  <  "); // trimmed
    TStaffSystems systems(nullptr);
    for (uint32_t e = 1; e <= 4; ++e) {
        EXENTRY entry = Entry(e);
        ShiftLyricsOther(k, 1, entry, kLyricAssignTags[0], kLyricTextTags[0], systems);
    }
    EXPECT_EQ(k.data[9].str.std_str(), "<");
    const EDTLyric2011 first = Assignment(0, 1, 0);
    EXPECT_EQ(first.hOffset, 4);
    EXPECT_EQ(first.extension, 56);            // 50 + (10 - 4)
    EXPECT_EQ(Assignment(0, 2, 0).hOffset, 0); // ".,": both punctuation marks
    EXPECT_EQ(Assignment(0, 3, 0).hOffset, 4); // "a<": two characters, one a mark
    const EDTLyric2011 last = Assignment(0, 4, 0);
    EXPECT_EQ(last.hOffset, 4);
    EXPECT_EQ(last.extension, 0); // a negative length becomes 0
}

// "Move melisma syllables to the right" (tool 5, variant 2) moves a syllable whose next note has
// none of its line; one followed by a syllable of its line stays.
TEST_F(Lyrics, TheMelismaVariantMovesMelismaSyllables) {
    Build("staff 1\nmeasure 1\nlyrics verse 1 \"^size(31)la li lo\"\n"
          "music 1 1\n C4:4,ly=v1 D4:4,ly=v1 E4:4 F4:4,ly=v1\n");
    TMiscKernel k;
    k.tool = 5;
    k.variant = 2;
    k.data[0].val = 1;   // syllables at least this wide
    k.data[1].val = 100; // moved by
    k.data[2].val = 1;   // also syllables with an offset
    EXTGF2005a* frame = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(frame, nullptr);
    TEntryStep step;
    step.frame = frame;
    step.measure = step.slot = 1;
    for (step.index = 0; step.index < 2; ++step.index)
        LyricsEntry(k, step);
    FX_FreeTGF(frame, FX_VERSION);
    EXPECT_EQ(Assignment(0, 1, 0).hOffset, 0) << "D4 carries the next syllable";
    EXPECT_NE(Assignment(0, 2, 0).hOffset, 0) << "E4 has none: a melisma";
}

} // namespace
