// The text-expression cache: its loads, its bounds and finding or writing a definition.
#include <gtest/gtest.h>

#include <memory>

#include "../../score/scorefixture.h"
#include "ttextexpressions.h"
#include "ttextexpressions2012.h"

namespace {

// The records are built by hand instead of through Load, so count and the vector can be set apart
// from each other. Get takes an index from zero while numbers start at one: index 0 answers number
// 1.
TEST(TextExpressions2012, PositionsOutsideTheCacheGiveTheEmptyRecord) {
    TTextExpressions2012 cache;
    for (int n = 1; n <= 2; ++n) {
        auto rec = std::make_unique<TTxtExprRec2012>();
        rec->number = uint16_t(n);
        rec->size = 38;
        rec->data = std::make_unique<uint8_t[]>(38);
        cache.records.push_back(std::move(rec));
    }
    // Filling the vector leaves count alone, so it is set by hand to agree with the two records.
    cache.count = 2;

    // Both edges are tried: -1 and 2 lie just outside indexes 0 and 1. The last index is the
    // smallest int, written as a subtraction because 2147483648 does not fit an int.
    struct Case {
        int index;
        int number; // 0 = the empty record
    } cases[] = {{0, 1}, {1, 2}, {-1, 0}, {2, 0}, {100000, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        const TTxtExprRec2012* rec = cache.Get(c.index);
        ASSERT_NE(rec, nullptr) << c.index;
        EXPECT_EQ(rec->number, c.number) << c.index;
        EXPECT_EQ(rec->Record() == nullptr, c.number == 0) << c.index;
    }
    EXPECT_EQ(cache.Get(-1), cache.Get(5)); // one empty record for all

    // A count that runs ahead of the records still answers the empty record.
    cache.count = 3;
    // Index 2 is below the count of 3 but past the two records held, so a check against count
    // alone would read beyond the vector.
    EXPECT_EQ(cache.Get(2)->number, 0);
}

using TextExpressionLoads = ScoreTest;

TEST_F(TextExpressionLoads, TheCacheReadsEveryDefinitionWithItsTextAndTheCatalogueOnlyWhenItChanged) {
    // The catalogue is global and may hold another test's records; emptied and marked as not
    // loaded, it gives the next two definitions the numbers 1 and 2.
    TextExpressions.records.clear();
    TextExpressions.loaded = false;
    ASSERT_EQ(TE.GetDy(AnsiString("dolce"), "Times", 12, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(TE.GetDy(AnsiString("rit."), "Times", 12, 0, 0, 0, 0, 0), 2);

    TTextExpressions2012 cache;
    EXPECT_EQ(cache.Load(), 2);
    EXPECT_EQ(cache.Get(1)->number, 2);
    // The stored text has commands in front of the words, so the test looks for "rit." inside it
    // instead of comparing the whole.
    EXPECT_NE(cache.Get(1)->text.AnsiPos(eu16string("rit.")), 0) << "the text keeps its font commands";
    ASSERT_NE(cache.Get(0)->Record(), nullptr);
    EXPECT_FALSE(cache.mustLoad);

    TE.Load();
    // Changed in memory only: reading the definitions again would bring back "dolce", which makes
    // this a marker for whether LazyLoad did so.
    TE.records[0]->text = eu16string("marked");
    TE.LazyLoad(); // nothing changed: the catalogue stays as it is
    EXPECT_EQ(TE.Get(0)->text, eu16string("marked"));
    ASSERT_EQ(TE.GetDy(AnsiString("a tempo"), "Times", 12, 0, 0, 0, 0, 0), 3);
    TE.records.pop_back(); // the catalogue as it was before the new definition
    TE.LazyLoad();
    EXPECT_EQ(TE.Count(), 3);
    // The marker is gone, so the first record was read again too, not just the third one added.
    EXPECT_EQ(TE.Get(0)->text, eu16string("dolce"));
    EXPECT_EQ(cache.Load(), 3) << "loading again replaces what the cache held";
    TextExpressions.records.clear();
}

} // namespace

#include "scriptedalerts.h"
#include "textexpressionfixture.h"

namespace {

using namespace exprfixture;

using Cache2012 = ExpressionTest;

// Both character types are 16 bits wide, so the cast only changes the pointer's type. No length is
// passed, so the string must end in a zero.
eu16string U(const char16_t* s) {
    return eu16string(reinterpret_cast<const unsigned short*>(s));
}

TEST_F(Cache2012, LoadStopsAtTheFirstMissingNumber) {
    TTextExpressions2012 cache;
    EXPECT_EQ(cache.Load(), 0);
    EXPECT_EQ(cache.Get(0)->number, 0);

    PutDefinitions({{1, u"^font(Times)^size(12)cresc.", u"growing"}, {2, u"dim."}, {4, u"rit."}});
    ASSERT_EQ(cache.Load(), 2);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.lastLoaded, 2);
    EXPECT_EQ(cache.Get(0)->text, U(u"^font(Times)^size(12)cresc."));
    EXPECT_EQ(cache.Get(0)->description, U(u"growing"));
    EXPECT_EQ(cache.Get(0)->TextNoCarets(), U(u"cresc."));
    EXPECT_EQ(cache.Get(1)->number, 2);
    EXPECT_EQ(cache.Get(2)->number, 0); // 4 lies after the gap
}

TEST_F(Cache2012, GetDyMatchesTheGivenWordsOrWritesANewDefinition) {
    PutDefinitions({{1, u"pizz.", u"", 0x0010}, {2, u"arco"}});
    // Words are counted from zero and take two bytes, low byte first: word 2 starts at byte 4,
    // word 3 at byte 6. The change is saved before the cache loads, since Load reads the stored
    // definitions.
    std::vector<uint8_t> two = LoadBytes(kDefinition, Other(2), 1000, kCurrent);
    ASSERT_GE(two.size(), 38u);
    two[4] = 30; // word 2
    two[6] = 5;  // word 3
    ASSERT_TRUE(SaveBytes(kDefinition, Other(2), two, kCurrent));

    TTextExpressions2012 cache;
    cache.Load();
    // A zero for flags, w2 or w3 accepts whatever the definition has: "pizz." with flags 0 finds
    // the one with 0x10, but 0x20 does not. "arco" with w3 6 fails against the stored 5.
    struct Case {
        const char16_t* text;
        int flags, w2, w3;
        int number; // 0: a new one
    } cases[] = {
        {u"pizz.", 0, 0, 0, 1}, {u"pizz.", 0x10, 0, 0, 1}, {u"pizz.", 0x20, 0, 0, 0}, {u"arco", 0, 30, 5, 2},
        {u"arco", 0, 30, 0, 2}, {u"arco", 0, 0, 6, 0},     {u"Pizz.", 0, 0, 0, 0}, // exact text only
    };
    // The cases share one cache and their order counts: the three misses add definitions 3, 4 and
    // 5, which is why "Pizz." is found as 5 at the end.
    for (const Case& c : cases) {
        const int before = cache.Count();
        const int got = cache.GetDy(U(c.text), c.flags, c.w2, c.w3);
        if (c.number != 0) {
            // Only the first four characters go into the message; the shortest text, "arco", has
            // just that many.
            EXPECT_EQ(got, c.number) << std::string(c.text, c.text + 4);
            EXPECT_EQ(cache.Count(), before);
        } else {
            EXPECT_EQ(got, before + 1);
            EXPECT_EQ(cache.Count(), before + 1);
            // Written: 38 bytes, empty description, word 6 = 7, its text in a new block.
            const std::vector<uint8_t> rec = LoadBytes(kDefinition, Other(got), 1000, kCurrent);
            ASSERT_EQ(rec.size(), 38u);
            EXPECT_EQ(rec[12], 7);
            EXPECT_EQ(DefinitionText(got), std::u16string(c.text));
            EXPECT_EQ(Description(got), u"");
        }
    }
    // A new definition is found again.
    EXPECT_EQ(cache.GetDy(U(u"Pizz."), 0, 0, 0), 5);
}

TEST_F(Cache2012, AGetDyTheHostRefusesAnswersNothing) {
    PutDefinitions({{1, u"a"}});
    TTextExpressions2012 cache;
    cache.Load();
    FXHost_Withdraw("FX_SaveEData", true);
    // Numbers start at one, so 0 can stand for failure. The cache must not keep a record the host
    // did not store, or its count and the next number would be wrong.
    EXPECT_EQ(cache.GetDy(U(u"b"), 0, 0, 0), 0);
    host::RestoreAllCalls();
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(DefinitionCount(), 1);
    // The next one takes the number the refused one would have had.
    EXPECT_EQ(cache.GetDy(U(u"b"), 0, 0, 0), 2);
}

TEST_F(Cache2012, DynamicsAndMusicalByCategoryNameAndFont) {
    PutCategory(1, u"Dynamics");
    PutCategory(2, u"Soft dynamics");
    PutCategory(3, u"DYNAMICS");
    PutCategory(4, u"\u5F37\u5F31\u8A18\u53F7");
    PutCategory(5, u"x\u5F37\u5F31\u8A18\u53F7");
    PutCategory(6, u"Tempo");
    // Each Def gives number, text, description, flags and category. A dynamics category makes a
    // definition musical even without a font command; outside one, ^fontMus or Font0 in the text
    // does, as in 6 and 7.
    struct Case {
        Def def;
        bool dynamics, musical;
    } cases[] = {
        {{1, u"p", u"", 0, 1}, true, true},
        {{2, u"p", u"", 0, 2 | 0x4000}, true, true}, // the high bits are not the number
        {{3, u"p", u"", 0, 3}, false, false},
        {{4, u"p", u"", 0, 4}, true, true},
        {{5, u"p", u"", 0, 5}, false, false},
        {{6, u"^fontMus(Maestro)p", u"", 0, 6}, false, true},
        {{7, u"^font(Font0)p", u"", 0, 0}, false, true},
        {{8, u"p", u"", 0, 99}, false, false}, // no such category
    };
    for (const Case& c : cases)
        PutDefinition(c.def);
    TTextExpressions2012 cache;
    // Numbers 1 to 8 have no gap, so Load reaches them all and number - 1 is the index.
    ASSERT_EQ(cache.Load(), 8);
    for (const Case& c : cases) {
        EXPECT_EQ(cache.Get(c.def.number - 1)->isDynamics(), c.dynamics) << c.def.number;
        EXPECT_EQ(cache.Get(c.def.number - 1)->isMusical(), c.musical) << c.def.number;
    }
}

TEST_F(Cache2012, ShortcutsNameTheirDefinitions) {
    PutDefinitions({{1, u"a"}, {2, u"b"}});
    PutShortcut(3, 2);
    PutShortcut(4, 9);    // past the cache
    PutShortcut(5, 1, 2); // not a text expression
    TTextExpressions2012 cache;
    cache.Load();
    // Called after Load because it also sets shortcut on the records the cache holds.
    cache.LoadShortcuts();
    ASSERT_EQ(cache.shortcuts.size(), 255u);
    // Slot 4 sits at index 3. Its item 9 stays in the table although no record has that number.
    EXPECT_EQ(cache.shortcuts[3].item, 9);
    EXPECT_EQ(cache.Get(0)->shortcut, 0);
    EXPECT_EQ(cache.Get(1)->shortcut, 3);
}

TEST_F(Cache2012, SaveRewritesADirtyTextAndGrowsForTheDescription) {
    PutDefinitions({{1, u"old"}});
    TTextExpressions2012 cache;
    cache.Load();
    TTxtExprRec2012& r = *cache.Get(0);
    r.text = U(u"new \u00e9\u4e00");
    // Assigning the text field cannot mark the record, so the flag is set beside it.
    r.dirty = true;
    const std::u16string description = u"a description longer than the record";
    r.description = U(description.c_str());
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(DefinitionText(1), u"new \u00e9\u4e00");
    EXPECT_EQ(Description(1), description);
    // The description starts at byte 36 with two bytes a character: 36 characters give 36 + 72 =
    // 108 bytes, well past the 38 of a record with an empty one.
    EXPECT_EQ(r.size, int(36 + 2 * description.size()));
}

} // namespace
