// The host-command queue by host year, and the selection a tool hands back to the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostyear.h"
#include "selectionfixture.h"
#include "selregion.h"

namespace {

// The year is saved by the member initialiser, so it is taken when the fixture is built and before
// a test body can change it. TearDown puts it back before the base class cleans up.
struct QueueForms : HostSelection {
    int keepVersion = HostYear;
    void TearDown() override {
        HostYear = keepVersion;
        HostSelection::TearDown();
    }
    static std::vector<std::string> Asked() {
        std::vector<std::string> names;
        for (const auto& e : host::commands::Log())
            names.push_back(e.name);
        return names;
    }
};

TEST_F(QueueForms, SelectRegionSetToActsOnlyFromOne) {
    // A non-zero queue entry is planted first, so the test can see whether the call clears it:
    // with 0 it stays 6 and nothing is selected, with 3 the region is selected, one redraw follows
    // and the item becomes 0.
    SimulateMenuNum = 602;
    SimulateMenuItem = 6;
    const EREGION r = Region(1, 2, 0, 3, 4, 0x7FFFFFFF);
    FX_SelectRegionSetTo(0, r);
    EXPECT_EQ(host::selection::Selected().start.measure, 0);
    EXPECT_EQ(SimulateMenuItem, 6);
    FX_SelectRegionSetTo(3, r);
    EXPECT_TRUE(Same(host::selection::Selected(), r));
    ASSERT_EQ(host::commands::Redraws().size(), 1u);
    EXPECT_EQ(SimulateMenuItem, 0);
}

TEST_F(QueueForms, RunsItsEntriesInOrderWithTheSelectionToolForCopyAndPaste) {
    // The tool requests around a command depend on the year: 2010 asks for them by code, 2005
    // through items 11 and 10 of menu 550. The last case shows a command that runs with no tool
    // request before it.
    struct Case {
        int year;
        int headMenu, headItem, secondMenu, secondItem;
        std::vector<std::string> asked;
    } cases[] = {
        // A queue holding only its third entry runs it after two shifts.
        {2027, 0, 0, 602, 5, {"TOMs", "TOSe", "menu 602 item 5"}},
        {2010, 0, HostCommand('c', 'o', 'p', 'y'), 0, 0, {"TOMs", "TOEd", "copy"}},
        {2005, 0, HostCommand('p', 'a', 's', 't'), 0, 0, {"menu 550 item 11", "menu 550 item 10", "past"}},
        {2027, 0, HostCommand('M', 'S', 'p', 'B'), 0, 0, {"MSpB"}},
    };
    for (const Case& c : cases) {
        // Asked returns the whole log, so entries of the previous case must go first.
        host::commands::Reset();
        HostYear = c.year;
        SimulateMenuNum = c.headMenu;
        SimulateMenuItem = c.headItem;
        SecondNextMenuID = c.secondMenu;
        SecondNextMenuItem = c.secondItem;
        EXPECT_TRUE(CheckSimulateMenuNum());
        EXPECT_EQ(Asked(), c.asked) << c.year;
        // One sum covers all three queue places; a run entry has to leave 0 behind.
        EXPECT_EQ(SimulateMenuItem + NextMenuItem + SecondNextMenuItem, 0);
    }
}

} // namespace
