// Voice-2 repair of a staff that music was copied into, against the staff it came from; the target
// frames are disordered by hand as a faulty copy leaves them.
#include "repairv2s.h"

#include "../../score/scorefixture.h"
#include "entryframes.h"
#include "scoretext/scoretext.h"
#include "uilanguage.h"

#include <string>
#include <vector>

namespace {

// Entry numbers in frame order with /L for a launcher and /v2 for voice 2.
std::string Describe(int slot, int measure) {
    // Only layer 1 is described, though all layers are loaded and freed. A measure without a layer
    // 1 frame gives an empty string.
    EXTGF2005a* f[FRAME_LAYERS] = {};
    LoadFourPTGFs(0, measure, slot, f);
    std::string out;
    for (int i = 0; f[0] && i < f[0]->count; ++i) {
        const EXENTRY e = f[0]->entries[i];
        out += (i ? " " : "") + std::to_string(e.entryNumber);
        if (e.flags & EF_V2LAUNCH) out += "/L";
        if (e.flags & EF_VOICE2) out += "/v2";
    }
    FreeFourPTGFs(f);
    return out;
}

// Rewrites layer 1 of (slot, measure) in the order given (indices into its entries); the launcher bit
// of the first entry is dropped, as the faulty copy drops it.
void Disorder(int slot, int measure, const std::vector<int>& order) {
    EXTGF2005a* f[FRAME_LAYERS] = {};
    LoadFourPTGFs(0, measure, slot, f);
    // A failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_NE(f[0], nullptr);
    ASSERT_EQ(size_t(f[0]->count), order.size());
    // The entries are rewritten in place, so the order has to be read from a copy. With {0, 3, 1,
    // 2}, entries 6 7 8 9 become 6 9 7 8; without the copy, 7 would be overwritten before it was
    // moved.
    std::vector<EXENTRY> old(f[0]->entries, f[0]->entries + f[0]->count);
    for (size_t k = 0; k < order.size(); ++k)
        f[0]->entries[k] = old[size_t(order[k])];
    f[0]->entries[0].flags &= ~EF_V2LAUNCH;
    SaveFourPTGFs(f);
    FreeFourPTGFs(f);
}

struct RepairV2sTest : ScoreTest {
    TSmartShapes shapes;
    void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    bool Repair(int first, int last, int targetSlot) {
        // The source is fixed to staff slot 1, and both points start at the same measure, so
        // measures are compared one to one up to last.
        EMUSICPOINT source{0, 1, int16_t(first), 0}, target{0, int16_t(targetSlot), int16_t(first), 0};
        return RepairV2s(source, last, target, shapes, 0);
    }
};

// Entries are numbered through staff 1 first: 1 to 4 and 5 there, then 6 to 9 and 10 on staff 2.
// In each first measure C4 launches E5 and F5 in voice 2, and G4 follows in voice 1.
const char kTwoStaves[] = "staff 1\nstaff 2\nmeasure 1-2\n"
                          "music 1 1\n C4:2(E5:4 F5:4) G4:2 | C4:1\n"
                          "music 2 1\n C4:2(E5:4 F5:4) G4:2 | C4:1\n";

TEST_F(RepairV2sTest, MovesVoiceTwoBackBehindItsLauncher) {
    Build(kTwoStaves);
    const std::string source = Describe(1, 1);
    ASSERT_EQ(Describe(2, 1), "6/L 7/v2 8/v2 9");
    Disorder(2, 1, {0, 3, 1, 2});
    ASSERT_EQ(Describe(2, 1), "6 9 7/v2 8/v2");
    EXPECT_TRUE(Repair(1, 2, 2));
    // The repair restores the launcher flag as well as the order, and the entries keep their
    // numbers.
    EXPECT_EQ(Describe(2, 1), "6/L 7/v2 8/v2 9");
    EXPECT_EQ(Describe(1, 1), source);
    EXPECT_TRUE(alerts.Transcript().empty());
}

TEST_F(RepairV2sTest, TheGermanMessageNamesTheMeasure) {
    Build(kTwoStaves);
    language = 1;
    // Staff slot 9 does not exist, so the repair stops in the first measure and has to report it.
    EXPECT_FALSE(Repair(1, 2, 9));
    // Put back before the assertions, since a failing ASSERT would return with the shared language
    // still German.
    language = 0;
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    const std::string text = alerts.Transcript()[0].text;
    EXPECT_EQ(text.rfind("Es konnte nicht kopiert werden.  Bitte \u00dcberpr\u00fcfen Sie", 0), 0u) << text;
    EXPECT_NE(text.find("r\u00fcckg\u00e4ngig machen. Der Fehler ist in Takt 1 passiert."), std::string::npos)
        << text;
}

TEST_F(RepairV2sTest, AStaffInOrderIsLeftAsItIs) {
    Build(kTwoStaves);
    EXPECT_TRUE(Repair(1, 2, 2));
    EXPECT_EQ(Describe(2, 1), "6/L 7/v2 8/v2 9");
    EXPECT_EQ(Describe(2, 2), "10");
}

TEST_F(RepairV2sTest, DifferentEntryCountsStopWithTheMeasureNamed) {
    // Staff 1 has entries 1 to 8, staff 2 has 9 to 12 and then 13 and 14. In the first case
    // measure 1 matches and is repaired before measure 2 turns out to have four entries against
    // two, and that repair is kept. In the second case nothing matches from the start, so staff 2
    // stays disordered.
    struct Case {
        const char* name;
        int targetSlot;
        const char* measure;
        const char* firstAfter; // the target's first measure afterwards
    } cases[] = {
        {"second measure differs; the first is already repaired", 2, "measure 2.", "9/L 10/v2 11/v2 12"},
        {"no such target staff", 9, "measure 1.", "9 12 10/v2 11/v2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty score makes the entry numbers begin at 1 again; both cases expect
        // the same numbers.
        Reset();
        // This hides the fixture's member of the same name and gives each case its own transcript,
        // so exactly one alert can be expected.
        ScriptedAlerts alerts;
        Build("staff 1\nstaff 2\nmeasure 1-2\n"
              "music 1 1\n C4:2(E5:4 F5:4) G4:2 | C4:2(E5:4 F5:4) G4:2\n"
              "music 2 1\n C4:2(E5:4 F5:4) G4:2 | C4:2 G4:2\n");
        Disorder(2, 1, {0, 3, 1, 2});
        EXPECT_FALSE(Repair(1, 2, c.targetSlot));
        ASSERT_EQ(alerts.Transcript().size(), 1u);
        const std::string text = alerts.Transcript()[0].text;
        EXPECT_NE(text.find("Error using Selection tool to copy and paste music."), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.measure), std::string::npos) << text;
        EXPECT_EQ(Describe(2, 1), c.firstAfter);
        EXPECT_EQ(Describe(2, 2), "13 14");
    }
}

} // namespace
