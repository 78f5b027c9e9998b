// Saving a dialog's options into the tool's slot and reading them back per variant.
#include <gtest/gtest.h>

#include <string>

#include "macprefs.h"
#include "optionstring.h"
#include "people/headlesswindow.h"
#include "tmisckernelmac.h"
#include "tooltables.h"

namespace {

namespace w = host::windows;

struct SaveOptionsTest : testing::Test {
    // MacConfig is shared by the whole test program, so its slots are emptied before a test as
    // well as after it; text left by an earlier test could otherwise pass for a saved result.
    void SetUp() override { Clear(); }
    void TearDown() override {
        Clear();
        w::Reset();
    }
    static void Clear() {
        for (AnsiString& s : MacConfig.slot)
            s = AnsiString();
    }
};

TEST_F(SaveOptionsTest, WritesTheSetPositionAndPageIntoTheToolsSlot) {
    struct Case {
        int tool, optionsVariant;
        bool window; // at x 200, y 140
        int page;
        int slot;
        std::string text;
    } cases[] = {
        {21, 1, true, 2, 72, ":1:15:20:0:1:1:0:1:X200:Y140:T2"},
        {21, 1, false, 1, 72, ":1:15:20:0:1:1:0:1"},
        {21, 1, true, 1, 72, ":1:15:20:0:1:1:0:1:X200:Y140"},
    };
    for (const Case& c : cases) {
        // The three rows write the same slot, 72, so it is emptied first to keep one row's text
        // from satisfying the next.
        Clear();
        TMiscKernelMac k;
        k.tool = c.tool;
        k.optionsVariant = c.optionsVariant;
        k.page = c.page;
        DataDefaults(Dialog[c.tool], c.tool, c.optionsVariant, k.data);
        OpaqueCocoaWindow* dialog = nullptr;
        // Without a window SaveOptions gets a null dialog and the text ends after the option
        // values. With one, X and Y are appended, and T follows for page 2 but not for page 1.
        if (c.window) {
            dialog = w::CreateDialog({1});
            w::PlatformOf(dialog)->x = 200;
            w::PlatformOf(dialog)->y = 140;
        }
        k.SaveOptions(dialog);
        EXPECT_EQ(std::string(MacConfig.slot[c.slot].c_str()), c.text) << c.text;
        if (dialog) w::DestroyDialog(dialog);
    }
}

TEST_F(SaveOptionsTest, ChangedValuesReadBackWithTheirVariantsOwnString) {
    // Tool 1 keeps one string per options variant; a change to variant 2 leaves variant 1 alone.
    const int tool = 1;
    ASSERT_TRUE(VariantsHaveDiffOptions[tool]);
    TMiscKernelMac k;
    k.tool = tool;
    k.optionsVariant = 2;
    k.page = 3;
    DataDefaults(Dialog[tool], tool, 2, k.data);
    // Every existing item away from its default: texts with a colon, numbers at their maximum.
    for (int i = 0; i < kOptionValues && ItemExists(Dialog[tool], i); ++i) {
        const ddef& item = Dialog[tool][i];
        if (item.isText)
            k.data[i].str = AnsiString("a:b");
        else if (item.min > -1000000 && item.max > item.min)
            k.data[i].val = item.max;
    }
    // Copied before saving, so the comparison below is against the values that were set, whatever
    // SaveOptions does to k.data.
    TData expected[kOptionValues];
    for (int i = 0; i < kOptionValues; ++i)
        expected[i] = k.data[i];
    ASSERT_TRUE(ItemExists(Dialog[tool], 0));
    OpaqueCocoaWindow* dialog = w::CreateDialog({1});
    w::PlatformOf(dialog)->x = 31;
    w::PlatformOf(dialog)->y = 47;
    k.SaveOptions(dialog);
    w::DestroyDialog(dialog);

    // Saving variant 2 must leave the slot of variant 1 empty, as SetUp left it.
    EXPECT_EQ(MacConfig.slot[OptionSlot(tool, 1)], AnsiString());
    TData read[kOptionValues];
    int x = 0, y = 0, tab = 0;
    EXPECT_TRUE(LoadOptions(Dialog[tool], tool, 2, read, &x, &y, &tab));
    // Runs over the full array, past the last existing item, so entries that were not changed must
    // also come back equal to what DataDefaults gave them.
    for (int i = 0; i < kOptionValues; ++i) {
        EXPECT_EQ(read[i].val, expected[i].val) << i;
        EXPECT_EQ(read[i].str, expected[i].str) << i;
    }
    EXPECT_EQ(x, 31);
    EXPECT_EQ(y, 47);
    EXPECT_EQ(tab, 3);
}

} // namespace
