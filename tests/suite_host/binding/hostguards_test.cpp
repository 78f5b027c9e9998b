// The frame calls and the layout update behind the suite's guards.
#include <gtest/gtest.h>

#include "cleantgf.h"
#include "fakekit.h"
#include "updatelayout.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Names of the host calls reached, in order; the names match those in the case table so that they
// can be compared directly.
std::vector<std::string> gCalls;
uint16_t gSeenSecondId = 0; // the ID the host saw on the second note

// Reads the frame at the moment the host is called, after the guard has worked on it. The frame
// needs an entry with at least two notes. The 5 marks a result that came from the host.
int16_t Record(const char* what, EXTGF2005a* f) {
    gCalls.push_back(what);
    gSeenSecondId = f->entries[0].notes[1].noteID;
    return 5;
}
int16_t FakeSave(EXTGF2005a* f, uint32_t) {
    return Record("save", f);
}
int16_t FakeInsert(EXTGF2005a* f, int16_t, int16_t, uint32_t) {
    return Record("insert", f);
}
int16_t FakeDelete(EXTGF2005a* f, int16_t, int16_t, uint32_t) {
    return Record("delete", f);
}
void FakeUpdateLayout(int16_t, int16_t, uint32_t) {
    gCalls.push_back("layout");
}

// The switch for layout updates is a global, so the teardown turns it off for the tests that
// follow.
class HostGuardsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gCalls.clear();
        Offer(true);
    }
    void TearDown() override { GAvoidUpdateLayout = false; }
    // Can be called repeatedly within a test: it either installs all four fakes or withdraws the
    // same four calls, which gives both sides of the guards one fixture.
    void Offer(bool offered) {
        if (offered) {
            kit.Replace("FX_SaveTGF", &FakeSave);
            kit.Replace("FX_InsertEXENTRY", &FakeInsert);
            kit.Replace("FX_DeleteEXENTRY", &FakeDelete);
            kit.Replace("FX_UpdateLayout", &FakeUpdateLayout);
        } else {
            for (const char* name : {"FX_SaveTGF", "FX_InsertEXENTRY", "FX_DeleteEXENTRY", "FX_UpdateLayout"})
                kit.Withdraw(name);
        }
    }
    FakeKit kit;
};

// Each guard runs with and without its host call, because the frame must be normalised either way,
// while the result falls from 5 to 0 when there is no host call to make.
TEST_F(HostGuardsTest, FrameCallsSeeTheNormalisedFrame) {
    using Call = int16_t (*)(EXTGF2005a*);
    struct Case {
        const char* name;
        Call call;
    };
    const Case cases[] = {
        {"save", [](EXTGF2005a* f) { return FX_SaveTGF(f, FX_VERSION); }},
        {"insert", [](EXTGF2005a* f) { return FX_InsertEXENTRY(f, 0, 1, FX_VERSION); }},
        {"delete", [](EXTGF2005a* f) { return FX_DeleteEXENTRY(f, 0, 1, FX_VERSION); }},
    };
    for (bool offered : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (offered ? "" : " without the host call"));
            Offer(offered);
            gCalls.clear();
            // Cleared so that a 4 seen later must come from this round's host call.
            gSeenSecondId = 0;
            EXENTRY e;
            e.numNotes = 2;
            // Both notes start with the same ID. Normalising moves the first to 5 and leaves the
            // second at 4, so they end up different.
            e.notes[0].noteID = 4;
            e.notes[1].noteID = 4;
            EXTGF2005a frame;
            frame.entries = &e;
            frame.count = 1;
            EXPECT_EQ(c.call(&frame), offered ? 5 : 0);
            // Normalised in both cases; the host saw the unique IDs.
            EXPECT_EQ(+e.notes[0].noteID, 5);
            if (offered) {
                // Exactly one entry: the guard calls the host once and uses no other frame call on
                // the way.
                EXPECT_EQ(gCalls, std::vector<std::string>{c.name});
                EXPECT_EQ(gSeenSecondId, 4);
            }
        }
    }
}

// Three updates are asked for and two arrive; the one made while the switch is on is dropped, not
// postponed until the switch goes off.
TEST_F(HostGuardsTest, LayoutUpdateFollowsTheSwitch) {
    FX_UpdateLayout(1, 9, FX_VERSION);
    GAvoidUpdateLayout = true;
    FX_UpdateLayout(1, 9, FX_VERSION);
    GAvoidUpdateLayout = false;
    FX_UpdateLayout(1, 9, FX_VERSION);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"layout", "layout"}));
}

} // namespace
