// Dialog resources: their text read and written back, bad text refused with its line.
#include <gtest/gtest.h>

#include "people/dialogresource.h"

namespace d = host::dialogs;

// Parses dialog resource text into a Resource and checks both directions: good text must give the
// expected tabs and items and survive being written and parsed again, bad text must fail with an
// exact message. No dialog is opened, so neither test needs a fixture.
TEST(DialogResource, ReadsItsTextAndWritesItBack) {
    const std::string text = "tabs \"Notes\" \"Rests \\\"r\\\"\"\n"
                             "item 1 button \"Go\"  # the OK button\n"
                             "\n"
                             "item 7 label sheet 0 for 8 \"Width:\"\n"
                             "item 8 edit sheet 0 hidden disabled\n"
                             "item 162 radio sheet 1 group 165 \"b\xC3\xA4r\"\n"
                             "item 174 list\n";
    d::Resource r;
    std::string error;
    ASSERT_TRUE(d::ParseResource(text, r, error)) << error;
    ASSERT_EQ(r.tabs.size(), 2u);
    EXPECT_EQ(r.tabs[1], u"Rests \"r\"");
    ASSERT_EQ(r.items.size(), 5u);
    // Item 7 names item 8 one line before item 8 is declared, so a forward reference has to be
    // accepted.
    EXPECT_EQ(r.items[1].labelFor, 8);
    EXPECT_EQ(r.items[1].text, u"Width:");
    EXPECT_TRUE(r.items[2].hidden && r.items[2].disabled);
    EXPECT_EQ(r.items[3].group, 165);
    EXPECT_EQ(r.items[3].sheet, 1);
    // The two bytes C3 A4 in the input are UTF-8 for ä; the stored text is UTF-16.
    EXPECT_EQ(r.items[3].text, u"bär");
    EXPECT_EQ(r.items[4].className, "FXList");
    d::Resource again;
    ASSERT_TRUE(d::ParseResource(d::ResourceText(r), again, error)) << error;
    // Compares two written forms instead of the input, whose comment and blank line need not come
    // back.
    EXPECT_EQ(d::ResourceText(again), d::ResourceText(r));
}

TEST(DialogResource, RefusesBadTextWithItsLine) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"item 1 button \"Go", "line 1: a quoted text is not closed"},
        {"\nwidget 3", "line 2: unknown statement 'widget'"},
        {"item 0 button", "line 1: an item needs a number and a role"},
        {"item 40000 button", "line 1: an item needs a number and a role"},
        {"item 3 slider", "line 1: unknown role 'slider'"},
        {"item 3 edit sheet", "line 1: bad attribute 'sheet' of item 3"},
        {"item 3 edit for x", "line 1: bad attribute 'for' of item 3"},
        {"item 3 edit sheet 1", "item 3 sits on a sheet the dialog lacks"},
        {"tabs", "line 1: a tab view needs 1 to 64 sheets"},
        {"tabs \"a\"\ntabs \"b\"", "line 2: a second tab view"},
    };
    for (const auto& c : cases) {
        d::Resource r;
        std::string error;
        EXPECT_FALSE(d::ParseResource(c.text, r, error)) << c.text;
        EXPECT_EQ(error, c.why) << c.text;
        // A line that is correct by itself can still fail: item 3 asks for sheet 1 where no tabs
        // were declared. That message carries no line number, and the item must not stay in the
        // result.
        EXPECT_TRUE(r.items.empty());
    }
}
