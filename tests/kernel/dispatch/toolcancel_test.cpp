// Every tool that lives inside the region drivers leaves the store as it was when the user cancels
// part way through the walk.
#include <gtest/gtest.h>

#include "driverfixture.h"
#include "hostyear.h"
#include "store/store.h"

namespace {

struct CancelCase {
    const char* name;
    int tool, page;
    std::vector<std::pair<int, int>> options;
    bool second; // MainLoop2
};

const CancelCase kCases[] = {
    {"Rests", 66, 1, {{8, 1}}, false},
    {"Shift", 57, 1, {{2, -8}}, false},
    {"ShiftAccidentals", 57, 3, {{12, 1}}, false},
    {"Tuplets", 79, 1, {{2, 1}}, false},
    {"NewSpacing", 20, 1, {{10, 1}, {14, 1}}, false},
    {"CreateSlurs", 46, 1, {{1, 2}, {2, 0}, {4, 16}, {5, 25}, {6, 1}}, true},
    {"CrossStaff", 85, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {11, 1}}, true},
};

struct ToolCancelTest : DriverTest, testing::WithParamInterface<CancelCase> {};

TEST_P(ToolCancelTest, RestoresTheStore) {
    const CancelCase& c = GetParam();
    std::string music;
    for (int m = 1; m <= 45; ++m)
        music +=
            std::string(m > 1 ? " | " : "") + "C#4:8,grace [3:2/8 =C5:8 =D5:8 =E5:8] F#4:4,f=0x8000 G4:1,x=4";
    Build("staff 1\nstaff 2\nmeasure 1-45 time 8/4\nmusic 1 1\n" + music + "\n");
    const int savedVersion = HostYear;
    HostYear = 2014;
    Options(c.tool, {}, c.page);
    for (const auto& [item, value] : c.options)
        kernel.data[item - 1].val = value;
    Select(1, 1, 1, 45);
    _DocRegion = Region(1, 1, 0, 2, 45, 0x7FFFFFFF); // staff 2 is the cross-staff tool's target
    const host::Store before = host::TheStore();
    host::CancelAtProgress(c.second ? 1 : 3);
    EXPECT_FALSE(c.second ? RunMainLoop2() : RunMainLoop());
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    // Not cancelled, the same run does change the store.
    EXPECT_TRUE(c.second ? RunMainLoop2() : RunMainLoop());
    HostYear = savedVersion;
    EXPECT_FALSE(host::TheStore().SameRecords(before));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCancelTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
