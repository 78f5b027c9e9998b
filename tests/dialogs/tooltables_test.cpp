// The per-tool tables: options variants and slots, skipping dialogs, radio choices, saved sets.
#include <gtest/gtest.h>

#include "actionoptions.h"
#include "macprefs.h"
#include "optionstring.h"
#include "tooltables.h"

// The slot is 30 + 2 * tool, plus 1 for options variant 2. Tool 5 with variant 3 counts as 2 and
// gives 30 + 10 + 1 = 41, while variant 0 counts as 1 and gives 40.
TEST(ToolTables, OptionsVariantsAndSlots) {
    struct Case {
        int tool, variant, optionsVariant, slot;
    } cases[] = {{1, 1, 1, 32},  {1, 2, 2, 33}, {6, 2, 2, 43},   {10, 2, 2, 51}, {7, 2, 1, 44},
                 {21, 1, 1, 72}, {0, 2, 1, 30}, {89, 1, 1, 208}, {5, 0, 1, 40},  {5, 3, 2, 41}};
    for (const Case& c : cases) {
        EXPECT_EQ(OptionsVariant(c.tool, c.variant), c.optionsVariant) << c.tool << "/" << c.variant;
        EXPECT_EQ(OptionSlot(c.tool, OptionsVariant(c.tool, c.variant)), c.slot)
            << c.tool << "/" << c.variant;
    }
}

TEST(ToolTables, OnlyToolsWithoutListsMaySkipTheirDialog) {
    EXPECT_TRUE(TestCanSkipOptions(21));
    EXPECT_TRUE(TestCanSkipOptions(11)); // no items at all
    for (int tool = 0; tool < DialogTools; ++tool) {
        // Works out the answer again from the table, where a list item carries its kind in the min
        // field instead of a lower bound.
        bool hasList = false;
        for (int i = 0; i < DialogItems && Dialog[tool][i].label[0]; ++i)
            for (int kind : {kindFontList, kindFileList, kindMeasureList, kindExpressionList, kindGroupList,
                             kindStaffList})
                hasList = hasList || Dialog[tool][i].min == kind;
        EXPECT_EQ(TestCanSkipOptions(tool), !hasList) << tool;
    }
    EXPECT_FALSE(TestCanSkipOptions(14)); // its staff list
}

TEST(ToolTables, RadioChoices) {
    // The count is the number of entries between the brackets, separated by commas. A label
    // without brackets, or a null label, has 0.
    EXPECT_EQ(RadioChoiceCount(U"Add after:[beginning,selection,end]"), 3);
    EXPECT_EQ(RadioChoiceCount(U"Show results as:[List,Chart]"), 2);
    EXPECT_EQ(RadioChoiceCount(U"no choices"), 0);
    EXPECT_EQ(RadioChoiceCount(nullptr), 0);
    const ddef& item = Dialog[60][3];
    EXPECT_EQ(ShownRadioChoice(item, 0), 0);
    EXPECT_EQ(ShownRadioChoice(item, 1), 1);
    // This item has two choices, so an index past the end shows the last one and a negative index
    // the first.
    EXPECT_EQ(ShownRadioChoice(item, 2), 1);
    EXPECT_EQ(ShownRadioChoice(item, -3), 0);
}

namespace {
int shown = 0;
// Takes the place of the real dialog: it counts its calls and marks the first value, so the test
// can see that a dialog's changes reach the caller's set.
void Show(OpaqueCocoaWindow*, int tool, int, int, TData (&set)[kOptionValues]) {
    ++shown;
    set[0].val = 1000 + tool;
}
} // namespace

TEST(ActionOptions, LoadsTheSavedSetAndShowsOnlyWhenAsked) {
    for (AnsiString& s : MacConfig.slot)
        s = AnsiString();
    TData out[kOptionValues];
    // A value that a load would replace, which makes an untouched set recognizable.
    out[0].val = -5;
    EXPECT_TRUE(ActionOptions(nullptr, 11, 1, out, true)); // no options: nothing changes
    EXPECT_EQ(out[0].val, -5);

    TData saved[kOptionValues];
    DataDefaults(Dialog[28], 28, 1, saved);
    // Flips the value away from its default, so the check below can tell loaded options from plain
    // defaults.
    saved[1].val = saved[1].val == 0 ? 1 : 0;
    SaveOptionsString(28, 1, saved, AnsiString(":X1:Y2"), 1);
    SetSubMaskDialog(Show);
    shown = 0;
    // Without the request to show, the saved set is still loaded, but Show is not called.
    EXPECT_TRUE(ActionOptions(nullptr, 28, 1, out, false));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(out[1].val, saved[1].val);
    EXPECT_TRUE(ActionOptions(nullptr, 28, 0, out, true)); // variant 0 counts as 1
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(out[0].val, 1028);
    EXPECT_TRUE(ActionOptions(nullptr, 0, 2, out, true)); // variant 2 of tool 0 has no dialog
    EXPECT_EQ(shown, 1);
    // The hook is global and must not stay pointed at this test's function.
    SetSubMaskDialog(nullptr);

    EXPECT_EQ(SubVariants[36], 0);
    // Zeroed first, so the 1 found afterwards can only come from the call, which records the
    // variant even when no dialog is shown.
    SubVariants[35] = 0;
    ActionOptions(nullptr, 35, 1, out, false);
    EXPECT_EQ(SubVariants[35], 1);
    for (AnsiString& s : MacConfig.slot)
        s = AnsiString();
}
