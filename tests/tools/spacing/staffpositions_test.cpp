// Scale Staff Positions' facing pages in process: a page scaled to 0 gives no distances to compare,
// so its pairs are left alone with a notice.
#include <gtest/gtest.h>

#include <string>

#include "chartfixture.h"
#include "commandglobals.h"
#include "layout/layout.h"
#include "fxgeneric.h"
#include "instruments.h"
#include "pdk_records_layout.h"
#include "spacingservices.h"

namespace {

// Runs staff spacing over a four-page document and looks at the first systems of the two facing
// pages. Make gives each system its own staff 2 distance, 200 + 10 per system, so system 6 on page
// 2 starts at -260 and system 11 on page 3 at -310. It updates the layout after building, which
// spreads the systems over the pages. SetUp turns off the selection prompt and clears the
// selection, both globals, and TearDown turns the prompt on again for later tests.
struct FacingPages : ChartTest {
    // 16 one-measure systems: pages of 5, 5, 4 and 2; pages 2 and 3 face each other.
    void Make() {
        std::string score = "staff 1\nstaff 2\nmeasure 1-16\n";
        for (int s = 1; s <= 16; ++s)
            score += "system " + std::to_string(s) + " measures " + std::to_string(s) + "-" +
                     std::to_string(s) + " staves 1 2@-" + std::to_string(200 + 10 * s) + " locked\n";
        Build(score);
        host::layout::UpdateLayout();
    }
    void SetUp() override {
        ChartTest::SetUp();
        selregioncanask = false;
        PSelRegion = nullptr;
        kernel.page = 1;
        kernel.data[1].val = 1, kernel.data[2].val = 9999, kernel.data[4].val = 1;
    }
    void TearDown() override {
        selregioncanask = true;
        PSelRegion = nullptr;
        ChartTest::TearDown();
    }
    static int Staff2(int system) { return TInstruments{short(system)}.staves[1].Position(); }
};

TEST_F(FacingPages, APageScaledToZeroLeavesItsPairsAlone) {
    struct Case {
        int zeroPage; // 0: none
        int system6, system11;
        bool notice;
    } cases[] = {
        {0, -310, -310, false}, // the left system stood higher and moved down
        {3, -260, -310, true},
        {2, -260, -310, true},
    };
    for (const Case& c : cases) {
        // SpaceStaves changes the staff positions, so each case needs the document built afresh.
        Reset();
        Make();
        if (c.zeroPage) {
            EDTPageSpec spec;
            // Loaded first, so that saving changes the scaling and keeps the page's other
            // settings.
            ASSERT_TRUE(fx_loadother(TAG_PAGE_SPEC, c.zeroPage, 0, &spec, sizeof spec));
            spec.percent = 0;
            ASSERT_TRUE(fx_saveother(TAG_PAGE_SPEC, c.zeroPage, 0, &spec, sizeof spec));
        }
        // Counted beforehand, so that the check below sees just the alerts this call adds.
        const size_t shown = alerts.Transcript().size();
        SpaceStaves(kernel, kernel.data);
        EXPECT_EQ(Staff2(6), c.system6) << "page " << c.zeroPage;
        EXPECT_EQ(Staff2(11), c.system11) << "page " << c.zeroPage;
        // An assertion, since the text check below reads the last alert and needs one to be there.
        ASSERT_EQ(alerts.Transcript().size(), shown + (c.notice ? 1 : 0)) << "page " << c.zeroPage;
        if (c.notice) {
            EXPECT_EQ(alerts.Transcript().back().text,
                      "Facing systems on a page whose scaling is 0 were left as they were.");
        }
    }
}

} // namespace
