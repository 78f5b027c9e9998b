// The catalogue: gaps and where the scan ends, both layouts of a definition, finding or adding one
// by text and font, and writing one back.
#include "ttextexpressions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "hostyear.h"
#include "scriptedalerts.h"
#include "textexpressionfixture.h"

namespace {

using namespace exprfixture;

using Catalogue = ExpressionTest;

std::vector<int> Numbers(const std::vector<int>& present) {
    for (int n : present)
        PutDefinition({n, u"^font(Times)^size(12)x" + std::u16string(1, char16_t('0' + n % 10))});
    TextExpressions.Load();
    std::vector<int> out;
    for (int i = 0; i < TextExpressions.Count(); ++i)
        out.push_back(TextExpressions.Get(i)->number);
    return out;
}

TEST_F(Catalogue, GapsBecomePlaceholdersUntilALongRunIsMissing) {
    struct Case {
        std::vector<int> present, loaded;
    } cases[] = {
        {{1, 2, 5}, {1, 2, 3, 4, 5}},
        {{1, 2, 3}, {1, 2, 3}}, // none after the last
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{2, 105}, {1, 2}}, // 3 to 104 missing: 102 in a row end the scan
        {{2, 104}, {}},     // 101 missing do not: filled below
    };
    for (int i = 1; i <= 104; ++i)
        cases[4].loaded.push_back(i);
    for (const Case& c : cases) {
        FreshStore::Reset();
        EXPECT_EQ(Numbers(c.present), c.loaded) << c.present.back();
    }
    FreshStore::Reset();
    Numbers({1, 2, 5});
    EXPECT_TRUE(TextExpressions.hasEmpty);
    EXPECT_EQ(TextExpressions.Get(2)->Text(), AnsiString("empty: 3 (not read)"));
    EXPECT_EQ(TextExpressions.Get(3)->Text(), AnsiString("empty: 4 (not read)"));
    EXPECT_TRUE(TextExpressions.Get(3)->empty);
    EXPECT_EQ(TextExpressions.Get(3)->size2003, int16_t(std::string("empty: 4 (not read)").size() + 13));
    EXPECT_FALSE(TextExpressions.Get(4)->empty);
    EXPECT_EQ(TextExpressions.highest, 5);
}

TEST_F(Catalogue, ReadsBothLayoutsShortcutsAndEnclosures) {
    PutDefinitions({{1, u"^font(Times)^size(14)^nfx(2)Andante", u"tempo \u4e00", 0x800},
                    {2, u"^font(Maestro)^size(24)p", u"", 0x800},
                    {3, u"^^x^size(9)"}});
    std::vector<uint8_t> enclosure(12, 0);
    enclosure[0] = 7;
    ASSERT_TRUE(SaveBytes(kEnclosure, Other(1), enclosure));
    PutShortcut(2, 1);
    PutShortcut(3, 7); // past the catalogue

    TextExpressions.Load();
    ASSERT_EQ(TextExpressions.Count(), 3);
    const TTxtExprRec& a = *TextExpressions.Get(0);
    EXPECT_EQ(a.Text(), AnsiString("Andante"));
    EXPECT_EQ(a.FontWord(), 1 + (14 << 8)); // Times is font 1
    EXPECT_EQ(a.Effects(), 2);
    EXPECT_TRUE(a.has2004);
    EXPECT_EQ(a.description, AnsiString("tempo ?")); // the 8-bit form of a character Roman lacks
    EXPECT_EQ(a.UnicodeText(),
              eu16string(reinterpret_cast<const unsigned short*>(u"^font(Times)^size(14)^nfx(2)Andante")));
    EXPECT_EQ(a.rawText, AnsiString("^font(Times)^size(14)^nfx(2)Andante"));
    EXPECT_EQ(a.enclosure.xAdd, 7);
    EXPECT_EQ(a.FlagWord() & kEnclosedFlag, kEnclosedFlag);
    EXPECT_EQ(a.shortcut, 2);
    // An enclosure flag without its enclosure is dropped.
    EXPECT_EQ(TextExpressions.Get(1)->FlagWord() & kEnclosedFlag, 0);
    EXPECT_EQ(TextExpressions.Get(1)->Word2004(5) & kEnclosedFlag, 0);
    // Leading commands give the font only where they lead; a caret stays a caret.
    EXPECT_EQ(TextExpressions.Get(2)->Text(), AnsiString("^x"));
    EXPECT_EQ(TextExpressions.shortcuts.size(), 255u);
    EXPECT_EQ(TextExpressions.shortcuts[2].item, 7);
}

TEST_F(Catalogue, GetDyFindsByTextFontAndFlagsOrWritesAn2003Definition) {
    PutDefinitions({{1, u"^font(Times)^size(12)cresc."},
                    {2, u"^font(Times)^size(12)boxed", u"", 0x800},
                    {3, u"^font(Times)^size(12)^nfx(1)cresc."}});
    std::vector<uint8_t> enclosure(12, 0);
    ASSERT_TRUE(SaveBytes(kEnclosure, Other(2), enclosure));
    TextExpressions.Load();
    struct Case {
        const char* text;
        const char* font;
        int size, efx, flags;
        int number; // 0: a new one
    } cases[] = {
        {"cresc.", "Times", 12, 0, 0, 1},    {"cresc.", "Times", 12, 1, 0, 3},
        {"cresc.", "Times", 14, 0, 0, 0},    {"cresc.", "Arial", 12, 0, 0, 0},
        {"boxed", "Times", 12, 0, 0, 0}, // flags 0 passes over enclosed ones
        {"boxed", "Times", 12, 0, 0x800, 2},
    };
    for (const Case& c : cases) {
        const int before = DefinitionCount();
        const int got = TextExpressions.GetDy(AnsiString(c.text), c.font, c.size, c.efx, c.flags, 0, 0, 0);
        if (c.number) {
            EXPECT_EQ(got, c.number) << c.text << c.size;
            continue;
        }
        EXPECT_EQ(got, before + 1) << c.text << c.size;
        EXPECT_EQ(DefinitionCount(), before + 1);
        // The new definition reads back through the current layout and as a catalogue record.
        const std::u16string font = c.font[0] == 'T' ? u"Times" : u"Arial";
        EXPECT_EQ(DefinitionText(got), u"^font(" + font + u")^size(" + (c.size == 12 ? u"12" : u"14") + u")" +
                                           std::u16string(c.text, c.text + std::strlen(c.text)));
    }
    TextExpressions.Load();
    EXPECT_EQ(TextExpressions.Get(3)->FontWord(), 1 + (14 << 8));
    // The font number is used when no name is given.
    EXPECT_EQ(TextExpressions.GetDy(AnsiString("cresc."), nullptr, 12, 0, 0, 0, 0, 1), 1);
}

// What GetDy answers, as a scan of the catalogue in its order finds it: the number of the first
// definition that matches, 0 for none.
int FirstMatch(const AnsiString& text, int font, int size, int efx, int flags, int w2, int w3) {
    for (const auto& r : TextExpressions.records) {
        if (!r || r->empty || !(r->text == text) || r->FontWord() != (font | size << 8) ||
            r->Effects() != efx)
            continue;
        if (flags == 0 ? (r->FlagWord() & kEnclosedFlag) != 0 : r->FlagWord() != flags) continue;
        if ((w3 == 0 || int16_t(r->Word(3)) == w3) && (w2 == 0 || int16_t(r->Word(2)) == w2))
            return r->number;
    }
    return 0;
}

// Of equal texts the first definition wins, and a definition changed through Get is found as it is
// now: one that no longer matches is passed over, one that now matches wins where it comes first.
TEST_F(Catalogue, GetDyFindsTheFirstEqualDefinitionAsItIsNow) {
    PutDefinitions({{1, u"^font(Times)^size(12)a"},
                    {2, u"^font(Times)^size(12)b"},
                    {3, u"^font(Times)^size(12)a"},
                    {4, u"^font(Times)^size(12)a"}});
    TextExpressions.Load();
    const auto a = [] { return TextExpressions.GetDy(AnsiString("a"), "Times", 12, 0, 0, 0, 0, 0); };
    EXPECT_EQ(a(), 1);
    TextExpressions.Get(0)->SetText(AnsiString("z"));
    EXPECT_EQ(a(), 3);
    TextExpressions.Get(1)->SetText(AnsiString("a"));
    EXPECT_EQ(a(), 2);
    // Enclosed, it is no longer one for flags 0, but is for its own flag word.
    TTxtExprRec* second = TextExpressions.Get(1);
    second->SetFlag(uint16_t(second->FlagWord() | kEnclosedFlag));
    EXPECT_EQ(a(), 3);
    EXPECT_EQ(TextExpressions.GetDy(AnsiString("a"), "Times", 12, 0, kEnclosedFlag, 0, 0, 0), 2);
    TextExpressions.Get(2)->SetWord(0, uint16_t(TextExpressions.Get(2)->FontWord() + 1));
    EXPECT_EQ(a(), 4);
    // Read again, the catalogue is the host's: what was changed and not written is gone.
    TextExpressions.Load();
    EXPECT_EQ(a(), 1);
    EXPECT_EQ(DefinitionCount(), 4);
}

// The index answers as the scan would over a long run of look-ups, additions and changes: records
// changed through Get (text, font, effects, flag word, words 2 and 3, emptied), written, the
// catalogue read again, and rearranged by code that says so.
TEST_F(Catalogue, GetDyAnswersAsAScanWhateverChangesInBetween) {
    PutDefinitions({{1, u"^font(Times)^size(12)a"}, {2, u"^font(Times)^size(12)b"}});
    TextExpressions.Load();
    const int font = TextExpressions.Get(0)->FontWord() & 0xFF;
    const char* texts[] = {"a", "b", "c", ""};
    const int fonts[] = {font, font + 1}, sizes[] = {12, 14}, effects[] = {0, 1};
    const int flagWords[] = {0, kEnclosedFlag, 0x1001, 0x1001 | kEnclosedFlag}, w2s[] = {0, 96},
              w3s[] = {0, 1024};
    std::mt19937 random(60);
    const auto pick = [&](const auto& choices) { return choices[random() % std::size(choices)]; };
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        const unsigned what = random() % 100;
        if (what < 45) {
            const AnsiString text(pick(texts));
            const int f = pick(fonts), size = pick(sizes), efx = pick(effects), flags = pick(flagWords);
            const int w2 = pick(w2s), w3 = pick(w3s);
            const int expected = FirstMatch(text, f, size, efx, flags, w2, w3);
            const int count = TextExpressions.Count();
            EXPECT_EQ(TextExpressions.GetDy(text, nullptr, size, efx, flags, w2, w3, f),
                      expected ? expected : count + 1);
        } else if (what < 93) {
            const int i = int(random() % unsigned(TextExpressions.Count()));
            TTxtExprRec& r = *TextExpressions.Get(i);
            switch (random() % 7) {
            case 0:
                r.SetText(AnsiString(pick(texts)));
                break;
            case 1:
                r.SetWord(0, uint16_t(pick(fonts) | pick(sizes) << 8));
                break;
            case 2:
                r.SetWord(1, uint16_t(pick(effects)));
                break;
            case 3:
                r.SetFlag(uint16_t(pick(flagWords)));
                break;
            case 4:
                r.SetWord(2, uint16_t(pick(w2s)));
                break;
            case 5:
                r.SetWord(3, uint16_t(pick(w3s)));
                break;
            default:
                r.empty = !r.empty;
                break;
            }
            if (random() % 4 == 0) TextExpressions.SaveOne(i + 1, false);
        } else if (what < 96) {
            TextExpressions.Load();
        } else if (TextExpressions.Count() >= 3) {
            // The last stays: the catalogue is not read again for it.
            const unsigned before = unsigned(TextExpressions.Count()) - 1;
            std::swap(TextExpressions.records[random() % before], TextExpressions.records[random() % before]);
            TextExpressions.ForgetIndex();
        }
    }
}

TEST_F(Catalogue, GetDyTheHostRefusesAnswersNothing) {
    PutDefinitions({{1, u"a"}});
    TextExpressions.Load();
    FXHost_Withdraw("FX_SaveEData", true);
    EXPECT_EQ(TextExpressions.GetDy(AnsiString("b"), "Times", 12, 0, 0, 0, 0, 0), 0);
    host::RestoreAllCalls();
    EXPECT_EQ(TextExpressions.Count(), 1);
    EXPECT_EQ(TextExpressions.GetDy(AnsiString("b"), "Times", 12, 0, 0, 0, 0, 0), 2);
}

TEST_F(Catalogue, FontSizeEffectsCommands) {
    struct Case {
        uint16_t fontWord;
        int16_t efx;
        const char* text;
    } cases[] = {
        {1 + (12 << 8), 0, "^font(Times)^size(12)"},
        {1, 0, "^font(Times)"},
        {2 + (10 << 8), 3, "^font(Arial)^size(10)^nfx(3)"},
        {200 + (10 << 8), 0, "^size(10)"}, // a font without a name
        {1 + 0x8000, 0, "^font(Times)"},   // a negative size is no size
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFontSizeEFXString(c.fontWord, c.efx), AnsiString(c.text)) << c.text;
}

TEST_F(Catalogue, ChangedRecordsAreWrittenAndKeepWhatTheyDidNotChange) {
    PutDefinitions({{1, u"^font(Times)^size(12)one", u"\u4e00 first"}, {2, u"^font(Times)^size(12)two"}});
    TextExpressions.Load();
    TextExpressions.Get(1)->SetText(AnsiString("deux"));
    TextExpressions.Get(0)->SetFlag(0x10);
    TextExpressions.SaveAFewChangedOnes();
    EXPECT_TRUE(TextExpressions.someSaved);
    EXPECT_EQ(DefinitionText(2), u"^font(Times)^size(12)deux");
    // The first kept its text and its description, characters Roman lacks included.
    EXPECT_EQ(DefinitionText(1), u"^font(Times)^size(12)one");
    EXPECT_EQ(Description(1), u"\u4e00 first");
    TextExpressions.Load();
    EXPECT_EQ(TextExpressions.Get(0)->FlagWord(), 0x10);
}

TEST_F(Catalogue, LazyLoadReadsAgainOnlyWhenTheDefinitionsChanged) {
    PutDefinitions({{1, u"a"}, {2, u"b"}});
    TextExpressions.Load();
    TextExpressions.Get(0)->selected = true;
    TextExpressions.LazyLoad();
    EXPECT_TRUE(TextExpressions.Get(0)->selected); // kept
    PutDefinition({3, u"c"});
    TextExpressions.LazyLoad();
    EXPECT_EQ(TextExpressions.Count(), 3);
    EXPECT_FALSE(TextExpressions.Get(0)->selected);
    const EDataID three = Other(3);
    ASSERT_TRUE(FX_DeleteEData(kDefinition, &three, FX_VERSION));
    TextExpressions.LazyLoad();
    EXPECT_EQ(TextExpressions.Count(), 2);
}

} // namespace
