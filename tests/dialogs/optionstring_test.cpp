// Option strings: the saved options' text read and written, positions and texts.
#include <gtest/gtest.h>

#include "macprefs.h"
#include "mvwindowtitle.h"
#include "optionstring.h"
#include "suiteglobals.h"
#include "tooltables.h"

#include <string>

namespace {

// A small row: a number 0..4 (default 2), a text (default "abc"), a check box (default on).
struct Row {
    // Entries past the third stay zeroed. A null label marks the end of a row, so this row has
    // three items although the array holds DialogItems of them.
    ddef items[DialogItems] = {};
    Row() {
        // The order is dependency code, labels in both languages, smallest and largest value, the
        // default for each variant, the text flag and its default text, then the check box flag.
        items[0] = {0, {U"/A/Number", U"/A/Zahl"}, 0, 4, {2, 2}, false, nullptr, false, 0, 0};
        items[1] = {0, {U"Text", U"Text"}, 0, 0, {0, 0}, true, U"abc", false, 0, 0};
        items[2] = {0, {U"Check", U"Haken"}, 0, 1, {1, 1}, false, nullptr, true, 0, 0};
    }
};

// The start values of -1 show which outputs the reader leaves alone. The table below expects -1
// for a coordinate that is absent, but 1 for an absent tab, so the reader must write the tab
// itself.
struct Read {
    bool valid;
    TData set[kOptionValues];
    int x = -1, y = -1, tab = -1;
};

// Reads the text against the small row as tool 2, options variant 1. With position false both
// coordinate pointers are null, while the tab pointer is still passed.
Read ReadRow(const std::string& text, bool position = true) {
    static const Row row;
    Read r;
    r.valid = ReadOptionString(AnsiString(text), row.items, 2, 1, r.set, position ? &r.x : nullptr,
                               position ? &r.y : nullptr, &r.tab);
    return r;
}

// The three values correspond to the row's items in order. The last argument is printed on failure
// and names the table case.
void ExpectSet(const Read& r, int number, const char* text, int check, const std::string& what) {
    EXPECT_EQ(r.set[0].val, number) << what;
    EXPECT_EQ(r.set[1].str, AnsiString(text)) << what;
    EXPECT_EQ(r.set[2].val, check) << what;
}

class OptionStrings : public ::testing::Test {
  protected:
    // MacConfig is global, so a string saved by one test would otherwise be loaded by the next.
    void SetUp() override {
        for (AnsiString& s : MacConfig.slot)
            s = AnsiString();
    }
    // The language goes back to 0 as well, because the round trip test changes it and the tables
    // are read by language.
    void TearDown() override {
        for (AnsiString& s : MacConfig.slot)
            s = AnsiString();
        language = 0;
    }
};

} // namespace

TEST_F(OptionStrings, TheOptionsToolWithItsDefaults) {
    TData set[kOptionValues];
    DataDefaults(Dialog[21], 21, 1, set);
    // The position text is appended to the items as it stands, and the tab follows as the last
    // token, here T2.
    SaveOptionsString(21, 1, set, AnsiString(":X200:Y140"), 2);
    // Slot 72 comes from 30 + 2 * 21 for the first variant; a second variant would use the slot
    // after it.
    EXPECT_EQ(MacConfig.slot[72], AnsiString(":1:15:20:0:1:1:0:1:X200:Y140:T2"));
    TData back[kOptionValues];
    int x = 0, y = 0, tab = 0;
    EXPECT_TRUE(LoadOptions(Dialog[21], 21, 1, back, &x, &y, &tab));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 140);
    EXPECT_EQ(tab, 2);
    // Sheet 1 writes no T token. The reader gives 1 when the token is absent, so nothing is lost.
    SaveOptionsString(21, 1, set, AnsiString(), 1);
    EXPECT_EQ(MacConfig.slot[72], AnsiString(":1:15:20:0:1:1:0:1")) << "no window, first page";
}

// Items are matched by position and end at the first token that looks like a position. One value
// out of range puts the whole set back to its defaults, but the window position is still taken:
// ":5:zz:0:X1:Y2" gives invalid, 2, "abc", 1 and the position 1, 2.
TEST_F(OptionStrings, ReadingTable) {
    struct Case {
        std::string text;
        bool valid;
        int number;
        const char* str;
        int check, x, y, tab;
    } cases[] = {
        {"", true, 2, "abc", 1, -1, -1, 1},
        {":3:hello:0:X10:Y20:T3", true, 3, "hello", 0, 10, 20, 3},
        {":4:a\x03"
         "b:1",
         true, 4, "a:b", 1, -1, -1, 1},                 // escaped colon
        {":x:t:1", true, 2, "t", 1, -1, -1, 1},         // no number: the default
        {":12abc:t:0", false, 2, "abc", 1, -1, -1, 1},  // 12 is above 4
        {":5:zz:0:X1:Y2", false, 2, "abc", 1, 1, 2, 1}, // one bad value discards the set
        {":-1:zz:0", false, 2, "abc", 1, -1, -1, 1},
        {":99999999999999999999:t:0", false, 2, "abc", 1, -1, -1, 1}, // no overflow into range
        {":4294967297:t:0", false, 2, "abc", 1, -1, -1, 1},           // 2^32 + 1 is not 1
        {":1:t:0:X5:Y6:T2", true, 1, "t", 0, 5, 6, 2},
        {"1:t", false, 2, "abc", 1, -1, -1, 1},                  // no leading colon
        {":1:t:0:X5;Y6", true, 1, "t", 0, 5, -1, 1},             // "X5;Y6" reads x only
        {":1:t:0:Y6garbage:Z:T", true, 1, "t", 0, -1, 6, 1},     // unknown tokens ignored
        {":1:t:0:Xq:Yq:Tq", true, 1, "t", 0, -32768, -32768, 1}, // tokens that are no number
        {":1:X12:Y34", true, 1, "abc", 1, 12, 34, 1},            // fewer items written: the end marker
        {":1:t:0:X123456:Y1", true, 1, "t", 0, 123456, 1, 1},
        {":1:t:0:T2:X1", true, 1, "t", 0, 1, -1, 2},
        {":3", true, 3, "abc", 1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        const Read r = ReadRow(c.text);
        EXPECT_EQ(r.valid, c.valid) << c.text;
        ExpectSet(r, c.number, c.str, c.check, c.text);
        EXPECT_EQ(r.x, c.x) << c.text;
        EXPECT_EQ(r.y, c.y) << c.text;
        EXPECT_EQ(r.tab, c.tab) << c.text;
    }
}

// The X and Y tokens must be passed over without a write through the null pointers, and the T
// token behind them must still be found.
TEST_F(OptionStrings, APositionIsReadOnlyWhenBothCoordinatesAreAsked) {
    const Read r = ReadRow(":1:t:0:X5:Y6:T4", false);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.tab, 4);
}

TEST_F(OptionStrings, TextsKeepColonsAndLoseZeroBytes) {
    static const Row row;
    TData set[kOptionValues];
    DataDefaults(row.items, 2, 1, set);
    // The length of 7 is given because a plain literal would stop at the zero byte and lose the
    // "c::" after it.
    set[1].str = AnsiString(std::string("a:b\0c::", 7));
    const AnsiString written = OptionString(row.items, set, AnsiString(":X1:Y2"), 1);
    // Each colon is stored as byte 3, since a real colon separates items, and the zero byte is
    // dropped. The literal is split because a hex escape would take the following "b" and "c" as
    // further digits.
    EXPECT_EQ(written, AnsiString(":2:a\x03"
                                  "bc\x03\x03:1:X1:Y2"));
    // Reading turns byte 3 back into a colon, so three colons return. The zero byte is gone for
    // good.
    const Read r = ReadRow(written.std_str());
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.set[1].str, AnsiString("a:bc::"));
}

TEST_F(OptionStrings, ATextThatLooksLikeAPositionEndsTheItems) {
    static const Row row;
    TData set[kOptionValues];
    DataDefaults(row.items, 2, 1, set);
    set[0].val = 3;
    // The text is written unescaped, giving ":3:X12:0:X7:Y8". The reader takes X12 for the start
    // of the position, so neither the text nor the check box is read, and the later X7 decides x.
    set[1].str = "X12";
    set[2].val = 0;
    const Read r = ReadRow(OptionString(row.items, set, AnsiString(":X7:Y8"), 1).std_str());
    EXPECT_TRUE(r.valid);
    ExpectSet(r, 3, "abc", 1, "items from the text on keep their defaults");
    EXPECT_EQ(r.x, 7);
    EXPECT_EQ(r.y, 8);
}

TEST_F(OptionStrings, DefaultsRoundTripForEveryToolAndVariant) {
    for (int lang : {0, 1}) {
        language = lang;
        for (int tool = 0; tool < DialogTools; ++tool)
            for (int variant : {1, 2}) {
                // Folds variant 2 into 1 for tools that keep one set, so that saving and loading
                // agree on the slot.
                const int ov = OptionsVariant(tool, variant);
                TData set[kOptionValues];
                DataDefaults(Dialog[tool], tool, ov, set);
                // The x value differs for each tool, so a string read from the wrong slot shows
                // up. The tab runs through 1, 2 and 3, which covers both the omitted and the
                // written T token.
                SaveOptionsString(tool, ov, set, WindowPositionText(100 + tool, 50), tool % 3 + 1);
                TData back[kOptionValues];
                int x = 0, y = 0, tab = 0;
                ASSERT_TRUE(LoadOptions(Dialog[tool], tool, ov, back, &x, &y, &tab))
                    << "tool " << tool << " variant " << variant << ": "
                    << MacConfig.slot[OptionSlot(tool, ov)].std_str();
                // Compares the unused values at the end too, so neither call may disturb them.
                for (int i = 0; i < kOptionValues; ++i) {
                    EXPECT_EQ(back[i].val, set[i].val) << tool << "/" << variant << " item " << i + 1;
                    EXPECT_EQ(back[i].str, set[i].str) << tool << "/" << variant << " item " << i + 1;
                }
                EXPECT_EQ(x, 100 + tool);
                EXPECT_EQ(y, 50);
                EXPECT_EQ(tab, tool % 3 + 1);
            }
    }
}

// Tool 6 keeps a second set, so its variant 2 goes to slot 43 and leaves 42 empty. Tool 7 has one
// set, so variant 2 becomes 1 and lands in slot 44.
TEST_F(OptionStrings, ToolsWithTheirOwnVariantTwoKeepTwoStrings) {
    TData set[kOptionValues];
    DataDefaults(Dialog[6], 6, 2, set);
    SaveOptionsString(6, OptionsVariant(6, 2), set, AnsiString(), 1);
    EXPECT_TRUE(MacConfig.slot[42].IsEmpty());
    EXPECT_FALSE(MacConfig.slot[43].IsEmpty());
    DataDefaults(Dialog[7], 7, OptionsVariant(7, 2), set);
    SaveOptionsString(7, OptionsVariant(7, 2), set, AnsiString(), 1);
    EXPECT_FALSE(MacConfig.slot[44].IsEmpty());
    EXPECT_TRUE(MacConfig.slot[45].IsEmpty());
}

TEST_F(OptionStrings, DefaultsTakeTheVariantColumnTextsAndTheEmptyCueName) {
    TData set[kOptionValues];
    DataDefaults(Dialog[60], 60, 1, set);
    EXPECT_EQ(set[6].str, AnsiString("C#5"));
    EXPECT_EQ(set[3].val, 2);
    TData cue[kOptionValues];
    // Filled beforehand to prove that an empty default text overwrites what was there and is not
    // skipped.
    cue[8].str = "kept?";
    DataDefaults(Dialog[24], 24, 1, cue);
    EXPECT_TRUE(cue[8].str.IsEmpty());
    // Items that do not exist are left as they are.
    TData few[kOptionValues];
    few[29].val = 77;
    DataDefaults(Dialog[21], 21, 1, few);
    EXPECT_EQ(few[29].val, 77);
    for (int tool = 0; tool < DialogTools; ++tool)
        for (int i = 0; i < DialogItems; ++i) {
            const ddef& d = Dialog[tool][i];
            if (!d.label[0]) continue;
            TData v1[kOptionValues], v2[kOptionValues];
            DataDefaults(Dialog[tool], tool, 1, v1);
            DataDefaults(Dialog[tool], tool, 2, v2);
            EXPECT_EQ(v1[i].val, d.def[0]);
            // The second default column counts only for tools flagged in VariantsHaveDiffOptions;
            // the others use the first column for both variants.
            EXPECT_EQ(v2[i].val, VariantsHaveDiffOptions[size_t(tool)] ? d.def[1] : d.def[0]);
        }
}

TEST_F(OptionStrings, TheChartChoiceOfPitchesUsedIsKept) {
    // Its default names a third choice of two; a saved set must not be thrown away for it.
    TData set[kOptionValues];
    DataDefaults(Dialog[60], 60, 1, set);
    SaveOptionsString(60, 1, set, AnsiString(), 1);
    TData back[kOptionValues];
    // All three pointers may be null when the caller wants just the values.
    EXPECT_TRUE(LoadOptions(Dialog[60], 60, 1, back, nullptr, nullptr, nullptr));
    EXPECT_EQ(back[3].val, 2);
    // The stored 2 is kept as it is, and only the display limits it: two choices have the indexes
    // 0 and 1, so 1 is shown.
    EXPECT_EQ(ShownRadioChoice(Dialog[60][3], back[3].val), 1) << "shown as the last choice";
}
