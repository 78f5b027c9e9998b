// Enclosures' Remove takes the enclosure record away itself: a definition whose save the host
// refuses still loses its frame.
#include "../../kernel/driverfixture.h"

#include "fxrecords.h"
#include "scriptedalerts.h"
#include "textservices.h"
#include "ttextexpressions.h"

namespace {

struct EnclosuresRun : DriverTest {};

TEST_F(EnclosuresRun, RemoveDeletesTheRecordWhenTheSaveIsRefused) {
    ScriptedAlerts alerts;
    Build("expression 1 \"^font(Times)^size(12)dolce\" flags 0x800 enclosure 0100020003000400000000ff\n"
          "staff 1\nmeasure 1\n");
    EDTEnclosure before;
    ASSERT_TRUE(fx_loadenclosure(1, before));
    TE.Load();
    ASSERT_EQ(TE.Count(), 1);
    // A record the host cannot take back: the save answers false before it writes anything.
    TE.Get(0)->has2004 = false;
    TE.Get(0)->write2003 = false;
    ASSERT_FALSE(TE.SaveOne(1, false));
    kernel.selection = {1};
    kernel.data[1].val = 1;
    EXPECT_TRUE(Enclosures(kernel));
    EDTEnclosure after;
    EXPECT_FALSE(fx_loadenclosure(1, after));
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("Deleting enc #0 = dolce"), std::string::npos);
    TE.records.clear();
}

} // namespace
