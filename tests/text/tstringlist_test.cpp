// TStringList: Count follows the values; bad indexes are harmless.
#include "tstringlist.h"

#include <gtest/gtest.h>

#include "u16literal.h"

namespace {

TEST(TStringList, CountFollowsTheValues) {
    TStringList list;
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("b"), 2);
    EXPECT_EQ(list.Add("c"), 3);
    list.Delete(1);
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list[0], AnsiString("a"));
    EXPECT_EQ(list[1], AnsiString("c"));
    list[1] += "!";
    EXPECT_EQ(list.Strings[1], AnsiString("c!"));
    list.Clear();
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.Strings.empty());
}

TEST(TStringList, BadIndexesAreIgnored) {
    TStringList list;
    list.Add("only");
    list.Delete(-1);
    list.Delete(1);
    EXPECT_EQ(list.Count, 1);
    list[5] = "stray"; // lands on a spare value, not in the list
    EXPECT_EQ(list.Count, 1);
    EXPECT_TRUE(list[-1].IsEmpty());
    const TStringList& k = list;
    EXPECT_TRUE(k[3].IsEmpty());
    EXPECT_EQ(k[0], AnsiString("only"));
}

} // namespace
