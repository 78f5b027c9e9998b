// Pages: which page holds a system, how many systems a page holds, blank pages inserted in memory.
#include "pages.h"

#include "scorefixture.h"

#include <vector>

namespace {

using PagesTest = ScoreTest;

TEST_F(PagesTest, PageOfSystem) {
    struct Case {
        std::vector<int> firsts;
        int system, page;
    } cases[] = {
        {{1, 4, 7}, 1, 1},
        {{1, 4, 7}, 3, 1},
        {{1, 4, 7}, 4, 2},
        {{1, 4, 7}, 40, 3},
        {{1, 4, 7}, 0, 0},
        {{2, 4}, 1, 0},
        {{1, 0, 4}, 2, 0},
        {{1, -1, 4}, 5, 3},
        // A blank page right after a page makes the page before it fail its last test.
        {{1, -1, 4}, 2, 0},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        fixture::PutPages(c.firsts);
        TPages pages;
        EXPECT_EQ(pages.GetPageOfSystem(c.system), c.page)
            << "system " << c.system << " of " << c.firsts.size();
    }
}

TEST_F(PagesTest, SystemsOnAPageAndItsLastSystem) {
    struct Case {
        std::vector<int> firsts;
        int page, systems, last;
        bool alert;
    } cases[] = {
        {{1, 4, 9}, 1, 3, 3, false},  {{1, 4, 9}, 2, 5, 8, false},
        {{1, 4, 9}, 3, 5, 0, false}, // the last page counts as the one before it
        {{1, -1, 4}, 2, 0, 0, false}, {{1, -1, 4}, 1, 0, 3, true}, // -1 - 1 is no count
        {{1}, 1, 0, 0, true},         {{1, 3}, 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        host::TheStore().Clear();
        host::alerts::Reset();
        fixture::PutPages(c.firsts);
        TPages pages;
        EXPECT_EQ(pages.GetSystemsOnPage(c.page), c.systems)
            << "page " << c.page << " of " << c.firsts.size();
        EXPECT_EQ(pages.GetLastSystemOn(c.page), c.last) << "page " << c.page << " of " << c.firsts.size();
        ASSERT_EQ(host::alerts::Transcript().size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(host::alerts::Transcript()[0].text, "Error determining the systems on page");
        }
    }
}

TEST_F(PagesTest, InsertedPagesReachTheHostOnSaveAll) {
    fixture::PutPages({1, 3, 5});
    TPages pages;
    pages.InsertPageAfter(1);
    pages.InsertPageAfter(9); // no such page
    EXPECT_EQ(fixture::HostPages(), (std::vector<int>{1, 3, 5}));
    pages.SaveAll();
    EXPECT_EQ(fixture::HostPages(), (std::vector<int>{1, -1, 3, 5}));
    EXPECT_EQ(+pages.pages[1].width, +pages.pages[0].width);
}

} // namespace
