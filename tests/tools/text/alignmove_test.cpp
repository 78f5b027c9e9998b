// The Align/Move tool in-process: what it sets up before the walk and the staves it passes over.
#include <gtest/gtest.h>

#include <string>

#include "../../kernel/driverfixture.h"
#include "edtscoreexpressionwrap.h"
#include "hostyear.h"
#include "scriptedalerts.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "textservices.h"
#include "ttextexpressions2012.h"

namespace {

// Runs the alignment on a two-staff, two-measure score and reads the moved offsets back from the
// store. SetUp builds the score, loads the definitions and fills the option slots before it
// selects the region. Run hands the tool that same option array, so a test sees both what was
// moved and which options were rewritten. Each staff starts at -100 and -60, so -80, the midpoint,
// means aligned and -100 means passed over.
struct AlignTool : DriverTest {
    ScriptedAlerts alerts;
    // Read when the fixture is constructed, before SetUp overwrites the global, so that TearDown
    // can put the old year back.
    int savedVersion = HostYear;
    void SetUp() override {
        DriverTest::SetUp();
        HostYear = 2014;
        Build("staff 1\nstaff 2\nmeasure 1-2 time 4/4\ncategory 1 \"Dynamics\"\n"
              "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
              "assign 1 1 1 offset -100\nassign 2 1 1 offset -60\n"
              "assign 1 2 1 offset -100\nassign 2 2 1 offset -60\n");
        TextExpressions2012.Load();
        // Option numbers count from 1 while data counts from 0: option 9 is data[8].
        Options(29, {{1, 1}, {4, 1}, {6, 2}, {7, 1}, {9, 1}, {10, 1}, {11, 1}, {13, 1}, {18, 4}});
        kernel.data[18].str = AnsiString(std::string(" "));
        Select(1, 1, 2, 2);
    }
    void TearDown() override {
        HostYear = savedVersion;
        DriverTest::TearDown();
    }
    // inci counts the assignments within one measure: in measure 1, 0 is staff 1's and 1 is staff
    // 2's. The 9999 for a missing record cannot be mistaken for an expected offset.
    static int Offset(int measure, int inci) {
        EDTScoreExpressionWrap e;
        return e.fxload(measure, inci) ? e.lineAdd : 9999;
    }
    bool Run() {
        return AlignDynamics(kernel, region, kernel.data, true, nullptr, nullptr, nullptr, -1, nullptr);
    }
};

TEST_F(AlignTool, SeparateSidesAreForcedWhenOneSideIsLeftOut) {
    kernel.data[8].val = 0; // 9 off, 8 off
    ASSERT_TRUE(Run());
    EXPECT_EQ(kernel.data[8].val, 1);
    EXPECT_EQ(Offset(1, 0), -80);
    EXPECT_EQ(Offset(2, 0), -80);
    kernel.data[7].val = 1; // both sides: the caller's choice stays
    // The first run wrote 1 into this same array, so the slot has to be cleared again.
    kernel.data[8].val = 0;
    ASSERT_TRUE(Run());
    EXPECT_EQ(kernel.data[8].val, 0);
}

TEST_F(AlignTool, PercussionStavesArePassedOverWithOneMessage) {
    host::Bytes spec = *host::TheStore().Find(host::TAG_STAFF_SPEC, {1, 0, 0});
    spec[11] |= 0x20; // flag word +10, bit 0x2000
    host::TheStore().Put(host::TAG_STAFF_SPEC, {1, 0, 0}, spec);
    alerts.Text("percussion maps", host::alerts::OK);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());
    EXPECT_EQ(alerts.Transcript().size(), 1u) << "shown once while the suite is loaded";
    EXPECT_EQ(Offset(1, 0), -100) << "staff 1 untouched";
    EXPECT_EQ(Offset(1, 1), -80) << "staff 2 aligned";
}

TEST_F(AlignTool, ArticulationDynamicsAreNotConvertedAndSaySoOnce) {
    kernel.data[20].val = 1;
    alerts.Text("currently not implemented", host::alerts::OK);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());
    EXPECT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(Offset(1, 0), -80) << "the alignment goes on";
}

TEST_F(AlignTool, TheStaffSpecIsReadAtTheRegionsFirstMeasureUnlessADriverIsInside) {
    struct Case {
        uint64_t current;
        int first, last, read;
    } cases[] = {
        {0, 2, 4, 2},  // never set
        {1, 2, 4, 2},  // before the region
        {5, 2, 4, 2},  // one past the end, where a driver's walk leaves it
        {99, 2, 4, 2}, // left by a walk over another region
        {2, 2, 4, 2},  {3, 2, 4, 3}, {4, 2, 4, 4},
    };
    // A current measure within first..last is used as it stands, both ends included; otherwise the
    // first is taken. With 2..4, 4 gives 4 and 5 gives 2.
    for (const Case& c : cases) {
        EREGION r = region;
        r.start.measure = int16_t(c.first);
        r.end.measure = int16_t(c.last);
        EXPECT_EQ(AlignStaffSpecMeasure(c.current, r), c.read) << c.current;
    }
    kernel.curMeasure = 3; // past the selection: the run still reads each staff's specification
    host::Bytes spec = *host::TheStore().Find(host::TAG_STAFF_SPEC, {1, 0, 0});
    spec[11] |= 0x20;
    host::TheStore().Put(host::TAG_STAFF_SPEC, {1, 0, 0}, spec);
    alerts.Text("percussion maps", host::alerts::OK);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Offset(1, 0), -100) << "staff 1 passed over";
    EXPECT_EQ(Offset(1, 1), -80);
}

} // namespace
