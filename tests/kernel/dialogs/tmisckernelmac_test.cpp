// Options dialog construction: items, sheets, stars, information lines and labels.
#include "optionsdialogfixture.h"

#include "texts/macroman.h"

namespace {

using DialogConstruction = OptionsDialogTest;

// The kernel's state after the construction, for tools whose rows show each rule.
TEST_F(DialogConstruction, CountsItemsSheetsStarsInformationAndBrowseItems) {
    const struct {
        int tool;
        int itemCount, tabCount;
        int starItem, starTab; // an item whose label began with "*", and its sheet
        const char* info;      // item 200, the information text
        int browse1, browse2;
    } cases[] = {
        {3, 1, 1, 0, 0,
         "This plug-in requires that Automatic Music Spacing or manual Note Spacing has previously performed "
         "an "
         "initial spacing of the measures.",
         0, 0},
        {8, 18, 0, 1, 1, nullptr, 0, 0},
        {59, 24, 2, 0, 0, nullptr, 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        TMiscKernelMac* k = Kernel(c.tool);
        OpaqueCocoaWindow* d = Open(k);
        EXPECT_EQ(k->itemCount, c.itemCount);
        // A zero in a row means "not checked" rather than "expect zero": the row for tool 8 leaves
        // its sheet count at 0, so that count is skipped here. A zero starItem and a null info
        // skip their checks in the same way.
        if (c.tabCount) {
            EXPECT_EQ(k->tabCount, c.tabCount);
        }
        if (c.starItem) {
            // Item numbers in the rows count from 1 while starTab counts from 0, so star item 1 of
            // tool 8 is looked up at index 0.
            EXPECT_EQ(k->starTab[c.starItem - 1], c.starTab);
        }
        if (c.info) {
            EXPECT_EQ(host::Utf8FromUtf16(Item(d, 200)->text), c.info);
        }
        EXPECT_EQ(k->browseItem1, c.browse1);
        EXPECT_EQ(k->browseItem2, c.browse2);
        EXPECT_EQ(k->page, 1);
        host::dialogs::Click(d, 2);
    }
}

TEST_F(DialogConstruction, LabelsOpenSheetsAndEndWithTheirMark) {
    TMiscKernelMac* k = Kernel(1);
    OpaqueCocoaWindow* d = Open(k);
    ASSERT_NE(d->tabs, nullptr);
    EXPECT_EQ(d->tabs->labels, (std::vector<std::u16string>{u"Adjustments", u"Notes", u"Stems or Rests"}));
    EXPECT_EQ(Item(d, 7)->text, u"Vertical displacements from rests:");
    // The sheet names are held from index 0, so index 1 is the second label, "Notes".
    EXPECT_EQ(k->tabNames[1], eu16string(L"Notes"));
    host::dialogs::Click(d, 2);
    k = Kernel(8);
    d = Open(k);
    EXPECT_EQ(Item(d, 7)->text, u"Break primary beams on beats? "); // a question keeps its mark
    EXPECT_TRUE(Dialog[8][0].isCheck);
    EXPECT_EQ(k->itemControl[0], 9);
    EXPECT_EQ(k->itemControl[1], 11);
    host::dialogs::Click(d, 2);
}

TEST_F(DialogConstruction, TextHelpers) {
    // Starts at a value no row expects, so a row whose answer is 0 still proves that PosRorN wrote
    // its second argument.
    int pos = -1;
    const struct {
        const wchar_t* text;
        int pos;
    } lines[] = {{L"ab", 0}, {L"a\rb", 2}, {L"ab\n", 3}, {L"\n\r", 1}, {L"", 0}};
    // The position counts from 1 and is that of the first break of either kind: "a\rb" gives 2,
    // "\n\r" gives 1. Text without a break, the empty string included, gives 0 both as the result
    // and through pos.
    for (const auto& c : lines) {
        EXPECT_EQ(PosRorN(eu16string(c.text), pos), c.pos);
        EXPECT_EQ(pos, c.pos);
    }
    EXPECT_TRUE(IsShortEdit(3, 1));   // a number
    EXPECT_FALSE(IsShortEdit(8, 1));  // a check box
    EXPECT_FALSE(IsShortEdit(59, 1)); // a file name
    EXPECT_FALSE(IsShortEdit(99, 1));
    EXPECT_EQ(MyGetWidth("anything"), 12);
    EXPECT_EQ(MyGetWidth(L"x"), 12);
}

} // namespace
