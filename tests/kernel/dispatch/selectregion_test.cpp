// Selecting music for the host: the region made the host's selection, redrawn, and the head of the
// host-command queue emptied.
#include <gtest/gtest.h>

#include "selectionfixture.h"
#include "tmisckernel.h"

namespace {

struct Selecting : HostSelection {
    TMiscKernel kernel;
    void SetUp() override {
        HostSelection::SetUp();
        // Values other than 0, so that the test can see which of them the selection clears.
        SimulateMenuNum = 602;
        SimulateMenuItem = 6;
        NextMenuItem = 7;
    }
};

TEST_F(Selecting, SelectRegionTakesWholeMeasuresFromTheSlotToTheLastSlot) {
    struct Case {
        int lastSlot;
        int16_t endSlot;
    } cases[] = {{0, 2}, {3, 3}};
    for (const Case& c : cases) {
        // Drops the redraws noted so far, so each case can expect exactly one. The item is set
        // again because the previous case emptied it.
        host::commands::Reset();
        SimulateMenuItem = 6;
        // Slot 2, measure 3, EDU 512. The region still starts at EDU 0, as whole measures are
        // taken, and a last slot of 0 ends it on the starting slot 2.
        EMUSICPOINT from{0, 2, 3, 512};
        kernel.FX_SelectRegion(&from, 5, true, c.lastSlot);
        const EREGION expected = Region(2, 3, 0, c.endSlot, 5, 0x7FFFFFFF);
        EXPECT_TRUE(Same(host::selection::Selected(), expected)) << c.lastSlot;
        ASSERT_EQ(host::commands::Redraws().size(), 1u);
        EXPECT_TRUE(Same(*host::commands::Redraws()[0], expected));
        EXPECT_EQ(SimulateMenuItem, 0);
        EXPECT_EQ(NextMenuItem, 7) << "only the head is emptied";
    }
    // Slot 0 is no staff: nothing is selected or redrawn, so the count stays at the 1 left by the
    // last case.
    EMUSICPOINT nowhere{0, 0, 3, 0};
    kernel.FX_SelectRegion(&nowhere, 5, true, 0);
    EXPECT_EQ(host::commands::Redraws().size(), 1u);
}

} // namespace
