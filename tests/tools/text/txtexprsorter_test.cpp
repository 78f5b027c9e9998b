// The Text Expression Sorter run in-process with its options: the new order, everything that
// names a definition following the new numbers, deleting unused ones, the refusals and cancels,
// and the selection list's lines.
#include "txtexprsorter.h"

#include <gtest/gtest.h>

#include <functional>

#include "commandglobals.h"
#include "commands/hostcommands.h"
#include "ddef.h"
#include "edits/edits.h"
#include "otarray.h"
#include "hostyear.h"
#include "optionstring.h"
#include "people/alerts.h"
#include "scriptedalerts.h"
#include "textexpressionfixture.h"
#include "tmisckernel.h"

namespace {

using namespace exprfixture;

// The second word of a palette entry. Text and shape definitions are numbered separately, so {1,
// 241} and {1, 235} name different things and the sort must renumber the first kind alone.
constexpr uint16_t kTextKind = 241, kShapeKind = 235;

struct Sorter : ExpressionTest {
    TMiscKernel kernel;
    // Read once, when the fixture is constructed and before SetUp overwrites the global. Tests
    // that call TearDown and SetUp again in a loop therefore still restore the value from before
    // the test.
    uint32_t keptVersion = HostVersionWord;

    // Several tests also call this themselves after TearDown, to give each case a fresh document.
    // Whatever a case may change, options and region included, has to be set again here.
    void SetUp() override {
        ExpressionTest::SetUp();
        HostVersionWord = 0x19000000;
        host::commands::SetCurrentPart(0);
        DataDefaults(Dialog[9], 9, 1, kernel.data);
        kernel.tool = 9;
        kernel.variant = 1;
        PutMeasures(3);
        // Cleared first so that no field keeps a value from an earlier case, such as the staff set
        // one of the refusal cases switches on.
        _DocRegion = EREGION{};
        _DocRegion.start = {0, 1, 1, 0};
        _DocRegion.end = {0, 1, 3, 0x7FFFFFFF};
        // 1 b (with a description Mac OS Roman lacks, a key and an enclosure), 2 a, 3 f and 4 p in
        // the music font, 5 c in Arial.
        PutDefinitions({{1, u"^font(Times)^size(12)b", u"second \u4e00", 0x800},
                        {2, u"^font(Times)^size(12)a"},
                        {3, u"^font(Maestro)^size(24)f"},
                        {4, u"^font(Maestro)^size(24)p"},
                        {5, u"^font(Arial)^size(10)c", u"third"}});
        // The 9 in the first byte is a marker: it lets a test recognise this record after it has
        // moved to another definition number.
        std::vector<uint8_t> enclosure(12, 0);
        enclosure[0] = 9;
        ASSERT_TRUE(SaveBytes(kEnclosure, Other(1), enclosure));
        PutShortcut(49, 1);
        // Together the five assignments use each definition once. Tests of deletion must therefore
        // erase one first, or nothing counts as unused.
        PutAssignment(1, 1);
        PutAssignment(1, 2);
        PutAssignment(2, 3);
        PutAssignment(2, 5);
        PutAssignment(3, 4);
        // Shape entries 1 and 2 share their numbers with texts 1 and 2 on purpose, so a
        // renumbering that ignored the kind would show up.
        PutDisplayOrder({{1, kTextKind},
                         {2, kTextKind},
                         {3, kTextKind},
                         {4, kTextKind},
                         {5, kTextKind},
                         {1, kShapeKind},
                         {2, kShapeKind}});
    }
    void TearDown() override {
        HostVersionWord = keptVersion;
        host::commands::SetCurrentPart(0);
        _DocRegion = EREGION{};
        ExpressionTest::TearDown();
    }

    // Items count from 1 and the array from 0: Set(7, 1) writes data[6].
    void Set(int item, int value) { kernel.data[item - 1].val = value; }

    // Stores the palette in two parts that must agree: the number and kind pairs as a flat array
    // under Other(2), and a 12-byte head with the entry count under Other(1).
    static void PutDisplayOrder(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
        std::vector<uint16_t> flat;
        for (auto [n, kind] : entries) {
            flat.push_back(n);
            flat.push_back(kind);
        }
        const EDataID list = Other(2);
        // Each element is 4 bytes, two 16-bit words, so the count passed is that of the pairs and
        // not of the words in flat.
        ASSERT_TRUE(OtArray_Save(kDisplayOrder, &list, short(entries.size()), 4, flat.data()));
        std::vector<uint8_t> head(12, 0);
        // Just the low byte of the count is written and the high byte stays 0, so a list given
        // here must have fewer than 256 entries.
        head[0] = uint8_t(entries.size());
        ASSERT_TRUE(SaveBytes(kDisplayOrder, Other(1), head));
    }

    // Reads back what PutDisplayOrder stores. A missing head or an array that fails to load gives
    // an empty list, which then fails the comparison in the calling test.
    static std::vector<std::pair<int, int>> DisplayOrder() {
        std::vector<uint8_t> head = LoadBytes(kDisplayOrder, Other(1), 12);
        if (head.size() < 2) return {};
        const int m = head[0] | head[1] << 8;
        std::vector<uint16_t> flat(size_t(2 * m));
        const EDataID list = Other(2);
        // An empty palette skips the load, because there is no array to fetch and a failed load
        // would mean something else.
        if (m > 0 && !OtArray_Load(kDisplayOrder, &list, short(m), 4, flat.data())) return {};
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < m; ++i)
            out.push_back({flat[size_t(2 * i)], flat[size_t(2 * i + 1)]});
        return out;
    }

    // The definitions' texts in number order, without their font commands.
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int n = 1; n <= DefinitionCount(); ++n) {
            const std::u16string t = DefinitionText(n);
            // Everything up to the last closing parenthesis is cut: "^font(Times)^size(12)b" gives
            // "b". A text without commands is kept whole, but one with a parenthesis of its own
            // would lose its start, so the fixture's texts have none.
            const size_t last = t.rfind(u')');
            out.push_back(
                std::string(t.begin() + (last == std::u16string::npos ? 0 : long(last) + 1), t.end()));
        }
        return out;
    }

    // Returned by value, so the copy stays as it was while the sorter edits the live store.
    host::Store Snapshot() const { return host::TheStore(); }
};

using Lines = std::vector<std::string>;

TEST_F(Sorter, RenumbersAssignmentsShortcutsEnclosuresAndThePalette) {
    // Taken before the run, since afterwards the same numbers name other definitions. These full
    // texts also check the font commands, which Texts() strips.
    const std::u16string textOfB = DefinitionText(1), textOfP = DefinitionText(4);
    ASSERT_TRUE(TextExpressionSorter(kernel));
    // Music first in the engraver's order (p before f), then the texts.
    EXPECT_EQ(Texts(), (Lines{"p", "f", "a", "b", "c"}));
    EXPECT_EQ(DefinitionText(1), textOfP);
    EXPECT_EQ(DefinitionText(4), textOfB);
    // Old 1 -> 4, 2 -> 3, 3 -> 2, 4 -> 1, 5 -> 5.
    EXPECT_EQ(Assignments(1), (std::vector<int>{4, 3}));
    // Measure 2 held f and c, 3 and 5: 3 becomes 2 while 5 stays. The assignments keep their own
    // order within the measure.
    EXPECT_EQ(Assignments(2), (std::vector<int>{2, 5}));
    EXPECT_EQ(Assignments(3), (std::vector<int>{1}));
    EXPECT_EQ(Shortcuts(), (std::vector<std::pair<int, int>>{{49, 4}}));
    EXPECT_EQ(LoadBytes(kEnclosure, Other(4), 12).at(0), 9);
    // The record must move and not be copied; one left here would give p, the new number 1, an
    // enclosure it never had.
    EXPECT_TRUE(LoadBytes(kEnclosure, Other(1), 12).empty());
    // Descriptions travel with their definitions, characters Mac OS Roman lacks included.
    EXPECT_EQ(Description(4), u"second \u4e00");
    EXPECT_EQ(Description(5), u"third");
    EXPECT_EQ(Description(1), u"");
    // The list reads as it did before the run, but not because it was skipped: mapping each entry
    // where it stood would give 4, 3, 2, 1, 5. The palette follows the new order, and the shape
    // entries keep their numbers.
    EXPECT_EQ(DisplayOrder(), (std::vector<std::pair<int, int>>{
                                  {1, 241}, {2, 241}, {3, 241}, {4, 241}, {5, 241}, {1, 235}, {2, 235}}));
    EXPECT_TRUE(alerts.Transcript().empty());
}

// A measure expression written in its own tag (as comments attach theirs) is an assignment like
// any other: read back in that tag it names the new number.
TEST_F(Sorter, MeasureExpressionsWrittenInTheirOwnTagFollowToo) {
    const EXTAG measureExpression = MAKETAG('o', 't', 'D', 'Y');
    constexpr uint32_t kMeasureExpressionVersion = 0xE000000;
    std::vector<uint8_t> a(24, 0);
    a[0] = 5; // c, which stays 5
    a[8] = 2;
    // The -1 leaves the choice of slot to the call. Measure 3 already holds the fixture's
    // assignment of p in slot 0, so these two land in slots 1 and 2, where they are read back
    // below.
    EDataID key = Other(3, -1);
    ASSERT_TRUE(FX_CreateEData(measureExpression, &key, a.data(), 24, kMeasureExpressionVersion));
    a[0] = 1; // b, which becomes 4
    // Set afresh so that the second record asks for a new slot as well, instead of naming the
    // first one's.
    key = Other(3, -1);
    ASSERT_TRUE(FX_CreateEData(measureExpression, &key, a.data(), 24, kMeasureExpressionVersion));
    ASSERT_TRUE(TextExpressionSorter(kernel));
    EXPECT_EQ(LoadBytes(measureExpression, Other(3, 1), 24, kMeasureExpressionVersion).at(0), 5);
    EXPECT_EQ(LoadBytes(measureExpression, Other(3, 2), 24, kMeasureExpressionVersion).at(0), 4);
    // The ordinary assignment of p went from 4 to 1; the two added here read 5 and 4 after it.
    EXPECT_EQ(Assignments(3), (std::vector<int>{1, 5, 4}));
}

// Each case starts from the defaults and changes the listed items. With sizes or families apart, c
// leads the texts: size 10 comes before 12, and Arial before Times. The last case deletes nothing,
// as all five definitions are used, and so needs no answer to a question.
TEST_F(Sorter, OptionsDecideTheOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> items;
        Lines order;
    } cases[] = {
        {"defaults", {}, {"p", "f", "a", "b", "c"}},
        {"music last", {{9, 0}}, {"a", "b", "c", "p", "f"}},
        {"music kept in number order", {{10, 0}}, {"f", "p", "a", "b", "c"}},
        {"sizes apart", {{3, 1}}, {"p", "f", "c", "a", "b"}},
        {"families apart", {{1, 1}}, {"p", "f", "c", "a", "b"}}, // Arial before Times
        {"delete only keeps the order", {{7, 1}, {8, 1}}, {"b", "a", "f", "p", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has renumbered the document and changed options, so both are built
        // anew.
        TearDown();
        SetUp();
        for (auto [item, value] : c.items)
            Set(item, value);
        ASSERT_TRUE(TextExpressionSorter(kernel));
        EXPECT_EQ(Texts(), c.order);
    }
}

TEST_F(Sorter, DeletesUnusedDefinitionsWhenTheUserAgrees) {
    // 5's number is used only by a shape expression, which numbers shape definitions: unused.
    host::TheStore().Erase(kAssignment, {2, 0, 1});
    // The flag 0x2000 makes this an assignment of shape 5. A usage count that went by the number
    // alone would take text 5 for used and keep c.
    PutAssignment(2, 5, 1, 0x2000);
    PutShortcut(50, 5); // goes with it, not to the number it is parked under
    Set(7, 1);
    // The answer is queued before the run because the question comes up inside the call.
    alerts.Next(host::alerts::Yes);
    ASSERT_TRUE(TextExpressionSorter(kernel));
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(
        alerts.Transcript()[0].text.find("This will delete 1 unused text expressions from the document."),
        std::string::npos);
    EXPECT_EQ(Texts(), (Lines{"p", "f", "a", "b"}));
    EXPECT_EQ(DefinitionCount(), 4);
    EXPECT_EQ(DisplayOrder(),
              (std::vector<std::pair<int, int>>{{1, 241}, {2, 241}, {3, 241}, {4, 241}, {1, 235}, {2, 235}}));
    // Key 50 has gone together with c, while key 49 has followed b from 1 to 4.
    EXPECT_EQ(Shortcuts(), (std::vector<std::pair<int, int>>{{49, 4}}));
}

TEST_F(Sorter, ANoOrNothingUnused) {
    Set(7, 1);
    // Everything is used: no question, just the sort.
    ASSERT_TRUE(TextExpressionSorter(kernel));
    EXPECT_TRUE(alerts.Transcript().empty());
    EXPECT_EQ(Texts(), (Lines{"p", "f", "a", "b", "c"}));

    TearDown();
    SetUp();
    Set(7, 1);
    host::TheStore().Erase(kAssignment, {3, 0, 0}); // p unused
    // Taken after the erase above, so the comparison covers what the sorter does and not the
    // test's own change.
    const host::Store before = Snapshot();
    alerts.Next(host::alerts::No);
    // A No gives up the whole run, not just the deletion: with the default options a sort would
    // have reordered the definitions, yet the store must be unchanged.
    EXPECT_FALSE(TextExpressionSorter(kernel));
    EXPECT_TRUE(host::TheStore().SameRecords(before));
}

// The result does not tell whether anything was done: the placeholder warning and the part view
// error return true, the other refusals false. What they share is one alert and an unchanged
// store.
TEST_F(Sorter, RefusalsAndBadOptionsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Sorter&)> arrange;
        const char* alert; // the start of its text
        bool result;
    } cases[] = {
        {"staff set", [](Sorter&) { _DocRegion.start.staffList = 1; }, "Please choose to show all staves",
         false},
        {"placeholders",
         [](Sorter&) {
             // The definitions end at 5, so adding number 7 leaves 6 empty.
             PutDefinition({7, u"x"});
         },
         "WARNING: There are empty text expressions", true},
        {"part view",
         [](Sorter& s) {
             host::commands::SetCurrentPart(2);
             s.Set(7, 1);
         },
         "ERROR: You are currently viewing a part.", true},
        {"out of range", [](Sorter& s) { s.Set(2, 7); }, "An option value is out of range", false},
        {"empty font name", [](Sorter& s) { s.kernel.data[12].str = AnsiString("Petrucci, ,Opus"); },
         "The list of additional music fonts contains an empty name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        // Must follow arrange, which may itself write to the store, as the placeholder case does.
        const host::Store before = Snapshot();
        EXPECT_EQ(TextExpressionSorter(kernel), c.result);
        EXPECT_TRUE(host::TheStore().SameRecords(before));
        ASSERT_EQ(alerts.Transcript().size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the alert begins with the expected words.
        EXPECT_EQ(alerts.Transcript()[0].text.rfind(c.alert, 0), 0u) << alerts.Transcript()[0].text;
        host::alerts::Reset();
    }
}

TEST_F(Sorter, ACancelLeavesTheDocumentAsItWas) {
    // 1: the usage count (counts cut short would delete used definitions); 2: the renumbering walk.
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        // Step 1 needs deletion switched on, since that is what the usage count serves; step 2
        // runs the plain sort.
        Set(7, step == 1 ? 1 : 0);
        const host::Store before = Snapshot();
        const uint16_t title[] = {'S', 'o', 'r', 't', 0};
        ASSERT_TRUE(FX_StartHostEdit_UTF16(title, FX_VERSION));
        host::CancelAtProgress(step);
        EXPECT_FALSE(TextExpressionSorter(kernel));
        FX_EndHostEdit(FX_VERSION);
        // Compared after the edit has been closed, so the check covers its end as well as the
        // cancelled run.
        EXPECT_TRUE(host::TheStore().SameRecords(before));
    }
}

TEST_F(Sorter, AForeignPaletteEntryKeepsThePaletteAsItWas) {
    PutDisplayOrder({{1, kTextKind}, {2, 17}});
    ASSERT_TRUE(TextExpressionSorter(kernel));
    // The whole list stays, not just the entry of kind 17: entry 1 still says 1 although b is now
    // number 4. The sort itself succeeds all the same.
    EXPECT_EQ(DisplayOrder(), (std::vector<std::pair<int, int>>{{1, 241}, {2, 17}}));
}

TEST_F(Sorter, TheListShowsSortedLinesWithTheirKeys) {
    TData options[kOptionValues];
    DataDefaults(Dialog[70], 70, 1, options);
    // Captures options by reference, so each change made below affects the next call.
    const auto lines = [&](int tool) {
        std::vector<std::string> out;
        for (const eu16string& l : TextExpressionListLines(tool, options)) {
            std::string s;
            l.GetStdString(s);
            out.push_back(s);
        }
        return out;
    };
    const host::Store before = Snapshot();
    EXPECT_EQ(lines(70), (Lines{"a", "b  (1)", "c"})); // text fonts only, sorted, '1' is key 49
    // This is item 2, counting from 1. Switched off, it lets the music font definitions into the
    // list, ahead of the texts.
    options[1].val = 0;
    EXPECT_EQ(lines(70), (Lines{"p", "f", "a", "b  (1)", "c"}));
    // With this off the music fonts move behind the texts but keep their own order, p before f.
    options[3].val = 0;
    EXPECT_EQ(lines(70), (Lines{"a", "b  (1)", "c", "p", "f"}));
    options[2].val = 0; // unsorted
    EXPECT_EQ(lines(70), (Lines{"b  (1)", "a", "f", "p", "c"}));
    // For this tool b gets a star in place of its key. The star does not stand for a description,
    // as c has one too and is listed bare.
    EXPECT_EQ(lines(73), (Lines{"b *", "a", "f", "p", "c"}));
    EXPECT_TRUE(host::TheStore().SameRecords(before)); // nothing written
}

} // namespace

#include <fstream>
#include <sstream>

#include "doc/document.h"
#include "scoretext/scoretext.h"
#include "toolroutines.h"

namespace {

// A file that cannot be opened gives an empty string and no error, which is why the caller checks
// for that first.
std::string ExampleText(const char* name) {
    std::ifstream in(std::string(MUVORA_TEST_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sorter's run as the kernel's engine starts it once its dialog's Go has been clicked: one
// undo step named after the tool, the example document before and after.
TEST_F(Sorter, TheEngineRunsTheSorterAsOneUndoStep) {
    // Discards the fixture's five definitions so that the example document is the only content;
    // the options set in the kernel remain.
    FreshStore::Reset();
    host::scoretext::ParseError error;
    const std::string text = ExampleText("expressions.txt");
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    _DocRegion.end.measure = 3;
    Immediate_DocRegion = _DocRegion;
    const std::string before = host::scoretext::Dump();
    // Registered under tool 9, the number passed to Engine below, and taken out again at the end
    // so that it does not stay behind for other tests.
    SetToolRoutine(9, [](TMiscKernel& k, int) { return TextExpressionSorter(k); });
    Set(7, 1); // delete the unused one
    alerts.Next(host::alerts::Yes);
    ASSERT_EQ(kernel.Engine(9, 1, 0, true, false), 1);
    // Comparing the whole list proves that deletion, sorting and renumbering were committed as a
    // single edit.
    EXPECT_EQ(host::CommittedEdits(), std::vector<std::string>{"MV Text Expression Sorter"});
    const std::string after = host::scoretext::Dump();
    EXPECT_NE(after, before);
    // The music-font dynamics first (the option's default), their marking category notwithstanding.
    for (const char* line :
         {"expression 1 \"^font(Maestro)^size(24)p\" marking 1\n",
          "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n",
          "expression 3 \"^font(Times)^size(12)arco\" shortcut 49\n",
          "expression 4 \"^font(Times)^size(12)dolce\" description \"sweetly\"\n",
          "expression 5 \"^font(Arial)^size(10)pizz.\" flags 0x800 enclosure 000000000000000000000000\n",
          "assign 1 1 4\n", "assign 1 2 1 at 512\n", "assign 2 1 3 offset -24\n", "assign 2 2 5\n",
          "assign 3 1 2\n", "palette 1:241 2:241 3:241 4:241 5:241 1:235\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line << after;
    EXPECT_EQ(after.find("unused"), std::string::npos);
    SetToolRoutine(9, nullptr);
}

} // namespace

#include <random>
#include <set>

namespace {

// Whatever the texts, fonts and numbers, the renumbering map is a permutation that names, for
// every old number, the position its definition was sorted to.
TEST(CatalogueSort, TheRenumberingMapFollowsTheSortedRecords) {
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(17);
    // With few texts and up to 40 records many compare equal, and the map has to stay one to one
    // for these ties too.
    const char* texts[] = {"", "a", "B", "9", "10", "(x)", " p", "f", "mf"};
    for (int round = 0; round < 200; ++round) {
        TTextExpressions catalogue;
        std::vector<int> numbers;
        for (int n = 1; n <= 40; ++n)
            if (random() % 3) numbers.push_back(n);
        std::shuffle(numbers.begin(), numbers.end(), random);
        // Cuts the shuffled list to a random length, from nothing to all of it. This covers the
        // empty catalogue and leaves gaps in the numbers.
        numbers.resize(random() % (numbers.size() + 1));
        for (int n : numbers) {
            auto r = std::make_unique<TTxtExprRec>();
            r->number = int16_t(n);
            r->text = AnsiString(texts[random() % std::size(texts)]);
            // The shift binds tighter than the OR: the low byte becomes 0 to 2 and the high byte
            // 0, 6 or 12. Drawing 1 and then 2, for example, gives 0x0C01.
            r->SetWord(0, uint16_t(random() % 3 | (random() % 3 * 6) << 8));
            r->has2004 = true;
            r->SetWord2004(13, uint16_t(random() % 3));
            catalogue.records.push_back(std::move(r));
        }
        // The sorter object is shared between rounds, so its options are reset before the random
        // one is set.
        ExprSorter.options = TSortOptions();
        ExprSorter.options.caseSensitive = random() % 2;
        catalogue.Sort(random() % 2);
        ASSERT_EQ(catalogue.count, int(numbers.size()));
        std::set<int> seen;
        for (int n : numbers) {
            // One array is read in two ways: at the old number less one for the map, and at the
            // position for the sorted records. If number 7 is sorted first, Get(6)->newNumber is 1
            // and Get(0)->number is 7. The index n - 1 can lie beyond count, where blank records
            // carry the map.
            const int slot = catalogue.Get(n - 1)->newNumber;
            ASSERT_GE(slot, 1);
            ASSERT_LE(slot, catalogue.count);
            EXPECT_EQ(catalogue.Get(slot - 1)->number, n);
            seen.insert(slot);
        }
        // With each slot between 1 and count, no duplicates means that every position is taken
        // exactly once.
        EXPECT_EQ(seen.size(), numbers.size());
        // Sorting again (the list's refresh) drops the map's blank records first.
        catalogue.Sort(false);
        // Had the blanks been taken for definitions, the count would have grown wherever the old
        // numbers have gaps.
        EXPECT_EQ(catalogue.count, int(numbers.size()));
    }
}

} // namespace
