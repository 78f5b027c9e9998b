// Transfer inside its run: the paste closes the run's undo edit before it tells the user to switch
// views, so what it wrote is committed when the message shows.
#include "../../kernel/driverfixture.h"

#include "hostyear.h"
#include "scriptedalerts.h"
#include "spacingservices.h"

namespace {

struct TransferRun : DriverTest {};

TEST_F(TransferRun, APasteThatWroteClosesTheUndoEditBeforeItsMessage) {
    ScriptedAlerts alerts;
    const int keepVersion = HostYear;
    HostYear = 2014;
    Build("staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | D4:1\n");
    Select(1, 1, 1, 2);
    Options(55, {{11, 1}});
    Transfer(kernel, 3);
    const size_t committed = host::CommittedEdits().size();
    kernel.DoStartHostEdit(55, 1);
    ASSERT_EQ(host::UndoDepth(), 1);
    EXPECT_TRUE(Transfer(kernel, 1));
    EXPECT_EQ(host::UndoDepth(), 0);
    ASSERT_EQ(host::CommittedEdits().size(), committed + 1);
    EXPECT_EQ(host::CommittedEdits().back(), "MV Transfer");
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("switch to scroll view"), std::string::npos);
    HostYear = keepVersion;
}

} // namespace
