// Word extensions and hyphens on small lyric documents: extension lengths from pinned geometry,
// extension syllables carried over a system break and reused by a second run, stale ones deleted,
// offsets only, hyphen syllables and a text outside Mac OS Roman kept whole.
#include <gtest/gtest.h>

#include <string>

#include "../../platform/framesfixture.h"
#include "../../score/scorefixture.h"
#include "ddef.h"
#include "fxgeneric.h"
#include "metrics/entrymetrics.h"
#include "optionstring.h"
#include "scoretext/scoretext.h"
#include "syllableaccess.h"
#include "textservices.h"
#include "wordext.h"

namespace {

struct WordExt : FramesStore {
    TData options[kOptionValues];
    void SetUp() override {
        FramesStore::SetUp();
        DataDefaults(Dialog[62], 62, 1, options);
    }
    void TearDown() override {
        host::metrics::ClearPinnedEntryMetrics();
        FramesStore::TearDown();
    }
    static void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    std::string Run(char mode) {
        EREGION region = Region(1, 1, 0, 1, 2, 0x7FFFFFFF);
        WordExtExecute(&region, nullptr, &options, mode);
        return host::scoretext::Dump();
    }
    static void Pin(uint32_t entry, int left, int right) {
        EEntryMetrics2014 m;
        m.base.first.left = left;
        m.base.first.right = right;
        host::metrics::PinEntryMetrics(entry, m);
    }
};

TEST_F(WordExt, AnExtensionEndsItemOnePastTheLastNoteOfTheWord) {
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah men\"\nmusic 1 1\n"
          " C4:4,ly=v1 D4:4 E4:4 r:4 | C4:4,ly=v1 D4:4 E4:4 F4:4\n");
    Pin(1, 100, 124);
    Pin(3, 276, 300);
    // Middle 112, end 300 + 11; minus the ordinary alignment's 4: 195. The rest stops the word.
    EXPECT_NE(Run('W').find("C4:4,ly=v1.1/0/0/195 D4:4 E4:4 r:4"), std::string::npos)
        << host::scoretext::Dump();
    // Shorter than item 8: written as 0.
    options[7].val = 196;
    EXPECT_NE(Run('W').find("C4:4,ly=v1.1 D4:4"), std::string::npos) << host::scoretext::Dump();
}

TEST_F(WordExt, AnExtensionStopsAtABarlineOfKindFive) {
    struct Case {
        const char* measure; // measure 1's line
        int length;
    } cases[] = {
        {"measure 1-2\n", 419},                        // on to B4, the last note before the next word
        {"measure 1-2\nmeasure 1 flags2 0x50\n", 195}, // ends at F4, the measure's last note
        {"measure 1-2\nmeasure 1 flags2 0x20\n", 419}, // another kind does not stop it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        FreshStore::Reset();
        host::frames::ForgetFrames();
        host::metrics::ClearPinnedEntryMetrics();
        Build(std::string("staff 1\n") + c.measure +
              "lyrics verse 1 \"Ah men\"\nmusic 1 1\n"
              " C4:4,ly=v1 D4:4 E4:4 F4:4 | G4:4 A4:4 B4:4 C5:4,ly=v1\n");
        Pin(1, 100, 124);
        Pin(4, 276, 300);
        Pin(7, 500, 524);
        const std::string dump = Run('W');
        EXPECT_NE(dump.find("C4:4,ly=v1.1/0/0/" + std::to_string(c.length) + " "), std::string::npos) << dump;
    }
}

TEST_F(WordExt, ItemSevenWritesOnlyThePunctuationOffset) {
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah , no\"\nmusic 1 1\n"
          " C4:4,ly=v1 D4:4 E4:4,ly=v1 F4:4 | C4:4,ly=v1 D4:4 E4:4 F4:4\n");
    options[3].val = 1; // punctuation on the last note allowed
    options[6].val = 1; // offsets only
    const std::string dump = Run('W');
    EXPECT_NE(dump.find("C4:4,ly=v1.1 D4:4 E4:4,ly=v1.2/55/0/0"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\u00A0"), std::string::npos) << "no syllable added";
}

TEST_F(WordExt, ASystemBreakCarriesAnExtensionSyllableThatASecondRunReuses) {
    Build("staff 1\nmeasure 1-3\nlyrics verse 1 \"\u03B1\u03C9 men\"\nmusic 1 1\n"
          " C4:2,ly=v1 D4:2 | E4:2 F4:2 | G4:2,ly=v1 A4:2\n");
    fixture::PutSystems({{1, 2}, {2, 4}});
    const std::string first = Run('W');
    // The Greek text is kept; the extension syllable goes at its end and on E4, the system's first note.
    EXPECT_NE(first.find("lyrics verse 1 \"\u03B1\u03C9 men \u00A0 \""), std::string::npos) << first;
    EXPECT_NE(first.find("E4:2,ly=v1.3"), std::string::npos) << first;
    // The second run reuses the syllable at the system's start (placed now as an existing space
    // syllable, at item 2), and from then on the runs agree.
    const std::string second = Run('W');
    EXPECT_NE(second.find("lyrics verse 1 \"\u03B1\u03C9 men \u00A0 \""), std::string::npos) << second;
    EXPECT_NE(second.find("E4:2,ly=v1.3/-30/0/169 F4:2"), std::string::npos) << second;
    EXPECT_EQ(Run('W'), second);
    // Once E4 no longer starts a system the assignment goes (its text stays).
    host::TheStore().Erase(host::TAG_SYSTEM_SPEC, {2, 0, 0});
    fixture::PutSystems({{1, 4}});
    const std::string single = Run('W');
    EXPECT_EQ(single.find("ly=v1.3"), std::string::npos) << single;
}

TEST_F(WordExt, StaleExtensionSyllablesAreAllDeleted) {
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"a \u00A0 \u00A0 b\"\nlyrics verse 2 \"\u00A0 c\"\n"
          "music 1 1\n C4:4,ly=v1.1 D4:4,ly=v1.2,ly=v1.3,ly=v2.1 E4:4,ly=v1.4 F4:4 | r:1\n");
    const std::string dump = Run('W');
    EXPECT_NE(dump.find("D4:4,f=0x100000 E4:4,ly=v1.4"), std::string::npos) << "none skipped\n" << dump;
}

TEST_F(WordExt, AHyphenatedWordBrokenBySystemsGetsItsHyphenSyllable) {
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"be-gin\"\nmusic 1 1\n C4:2,ly=v1 D4:2 | E4:2 F4:2,ly=v1\n");
    fixture::PutSystems({{1, 2}, {2, 3}});
    options[15].val = 0; // no alternative character
    const std::string dump = Run('H');
    EXPECT_NE(dump.find("lyrics verse 1 \"be-gin \u00A0-\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("E4:2,ly=v1.3/-77/0/0"), std::string::npos) << dump;
}

TEST_F(WordExt, AHyphenatedWordBrokenByABarlineGetsItsHyphenSyllableInModeJ) {
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"be-gin\"\nmusic 1 1\n C4:2,ly=v1 D4:2 | E4:2 F4:2,ly=v1\n");
    fixture::PutSystems({{1, 3}});
    options[24].val = 0; // no alternative character
    options[22].val = 5; // offset
    const std::string dump = Run('J');
    EXPECT_NE(dump.find("lyrics verse 1 \"be-gin \u00A0-\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("E4:2,ly=v1.3/5/0/0"), std::string::npos) << dump;
}

TEST_F(WordExt, HyphenCharactersOfAnyLengthAddOneSyllableOrNone) {
    struct Case {
        const char* character; // option 13
        const char* text;      // the lyric afterwards
        const char* e4;        // E4 afterwards
    } cases[] = {
        {"x", "be-gin x-", "E4:2,ly=v1.3/-77/0/0 "},
        {"xyz", "be-gin x-", "E4:2,ly=v1.3/-77/0/0 "}, // the first character only
        {"", "be-gin", "E4:2 "},                       // nothing to add: no syllable, no assignment
        {"-", "be-gin", "E4:2 "},                      // a separator would not make a syllable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        FreshStore::Reset();
        host::frames::ForgetFrames();
        Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"be-gin\"\nmusic 1 1\n C4:2,ly=v1 D4:2 | E4:2 "
              "F4:2,ly=v1\n");
        fixture::PutSystems({{1, 2}, {2, 3}});
        options[15].val = 0;
        options[12].str = AnsiString(c.character);
        const std::string dump = Run('H');
        EXPECT_NE(dump.find(std::string("lyrics verse 1 \"") + c.text + "\"\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find(c.e4), std::string::npos) << dump;
    }
}

TEST_F(WordExt, TextsWithHolesAndAssignmentsToMissingSyllablesArePassedOver) {
    // Verse 5 without verses 2 to 4; C4 also points at a text that does not exist and past the end
    // of verse 1.
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah\"\nlyrics verse 5 \"Oh men\"\nmusic 1 1\n"
          " C4:4,ly=v1,ly=v5,ly=v7,ly=v1.9 D4:4 E4:4 r:4 | C4:4,ly=v5 D4:4 E4:4 F4:4\n");
    Pin(1, 100, 124);
    Pin(3, 276, 300);
    const std::string dump = Run('W');
    EXPECT_NE(dump.find("C4:4,ly=v1.1/0/0/195,ly=v5.1/0/0/195,ly=v7.1,ly=v1.9 D4:4"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("lyrics verse 5 \"Oh men\"\n"), std::string::npos) << "no syllable added\n" << dump;
}

TEST_F(WordExt, AnAssignmentToTextZeroIsPassedOver) {
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah men\"\nmusic 1 1\n"
          " C4:4,ly=v1 D4:4 E4:4 r:4 | C4:4,ly=v1 D4:4 E4:4 F4:4\n");
    EDTLyric2011 zero;
    zero.textNumber = 0;
    zero.syllable = 1;
    int inci = -1;
    ASSERT_TRUE(fx_createentrydetail(kLyricAssignTags[0], 1u, inci, &zero, sizeof zero, FX_VERSION));
    Pin(1, 100, 124);
    Pin(3, 276, 300);
    const std::string dump = Run('W');
    EXPECT_NE(dump.find("C4:4,ly=v1.1/0/0/195,ly=v0.1 D4:4"), std::string::npos) << dump;
    EXPECT_NE(dump.find("lyrics verse 1 \"Ah men\"\n"), std::string::npos) << "no syllable added\n" << dump;
}

TEST_F(WordExt, OddEntryMetricsWriteNoWrongLength) {
    struct Case {
        const char* what;
        int left1, right1, left3, right3;
        const char* c4; // C4 afterwards
    } cases[] = {
        {"start reversed", 124, 100, 276, 300, "C4:4,ly=v1.1/0/0/195 "}, // the middle is the same
        {"start of width 0", 112, 112, 276, 300, "C4:4,ly=v1.1/0/0/195 "},
        {"end reversed", 100, 124, 300, 76, "C4:4,ly=v1.1 "}, // ends before it starts: none
        {"end of width 0", 100, 124, 0, 0, "C4:4,ly=v1.1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStore::Reset();
        host::frames::ForgetFrames();
        host::metrics::ClearPinnedEntryMetrics();
        Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah men\"\nmusic 1 1\n"
              " C4:4,ly=v1 D4:4 E4:4 r:4 | C4:4,ly=v1 D4:4 E4:4 F4:4\n");
        Pin(1, c.left1, c.right1);
        Pin(3, c.left3, c.right3);
        const std::string dump = Run('W');
        EXPECT_NE(dump.find(c.c4), std::string::npos) << dump;
        EXPECT_NE(dump.find("lyrics verse 1 \"Ah men\"\n"), std::string::npos) << dump;
    }
}

TEST_F(WordExt, CaretTextSwitchesOnlyWhatDiffers) {
    ETextStyle a, b;
    a.font.size = 12;
    b.font.size = 9;
    b.font.effects = 3;
    EXPECT_TRUE(TextStyleToCaretText(a, b) == eu16string("^size(9)^efx(bold)^efx(italic)"));
    EXPECT_TRUE(TextStyleToCaretText(b, a) == eu16string("^size(12)^efx(plain)"));
    EXPECT_TRUE(TextStyleToCaretText(a, a).empty());
}

} // namespace
