// The tremolo pairs and the grace notes picked for trill notes, found by the region driver's walk;
// the note tools' routines are stood in for by recorders that report a change.
#include "tremolos.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driverfixture.h"
#include "trillnotes.h"

namespace {

struct HookKernel : TMiscKernel {
    std::function<void(TEntryStep&)> hook;
    TEntryOutcome EntryHooks(TEntryStep& s) override {
        hook(s);
        return TEntryOutcome::Next;
    }
};

struct PairTest : DriverTest {
    HookKernel hooks;
    std::string made;
    void Walk(const std::string& music, const std::function<void(TEntryStep&)>& hook) {
        Build("staff 1\nmeasure 1\nmusic 1 1\n" + music + "\n");
        Select(1, 1, 1, 1);
        hooks.hook = hook;
        PSelRegion = &region;
        hooks.massEdit = FX_StartMassEdit(&region, 10, FX_VERSION);
        ASSERT_TRUE(hooks.MainLoop(1));
        FX_EndMassEdit(hooks.massEdit, 0, FX_VERSION);
        hooks.massEdit = nullptr;
    }
    void Tremolos(const std::string& music) {
        Walk(music, [this](TEntryStep& s) {
            TremolosEntry(s, [this](EXENTRY& a, EXENTRY& b, EXENTRY* after, TEntryStep&) {
                made += Name(a.notes[0]) + "-" + Name(b.notes[0]) + (after ? "+" : "") + " ";
                return true;
            });
        });
    }
};

TEST_F(PairTest, TremoloPairsAreNotUsedTwice) {
    Tremolos("C4:4 E4:4 C4:4 E4:4");
    EXPECT_EQ(made, "C4-E4+ C4-E4 ");
}

TEST_F(PairTest, TremoloPartnersMustMatch) {
    struct Case {
        const char* music;
        const char* made;
    } cases[] = {
        {"C4:4 r:4 C4:4 E4:8 G4:8 r:8 overfull", "E4-G4+ "}, // a rest is no partner; values must match
        {"C4:4,f=0x8000 E4:4 r:2", ""},                      // a hidden entry
        {"C4:2 (E4:4 F4:4) G4:2", "C4-G4 E4-F4+ "}, // voice 1 passes over voice 2; voice 2 pairs within
        {"C4:4 D4:4,f2=0x800 r:2", ""},             // a partner the tools made
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        FreshStore::Reset();
        made.clear();
        Tremolos(c.music);
        EXPECT_EQ(made, c.made);
    }
}

TEST_F(PairTest, TrillNotesPickGraceNotesOfTheValueAsked) {
    hooks.data[0].val = 16; // sixteenths: 148 to 256 EDU
    int made = 0;
    Walk("C4:e148,grace C4:e147,grace D4:4 E4:e256,grace F4:2 G4:e300,grace A4:e100 B4:e256,grace",
         [&](TEntryStep& s) {
             const bool picked = TrillNotesEntry(hooks, s, [&](TEntryStep& t) {
                 made += t.Entry().duration;
                 return true;
             });
             if (picked) {
                 EXPECT_TRUE(s.trillMade && s.changed);
             }
         });
    EXPECT_EQ(made, 148 + 256); // the last entry of the frame is never taken
    hooks.variant = 2;          // Fix Trill Notes takes every note but the last
    made = 0;
    FreshStore::Reset();
    Walk("C4:4 D4:4 E4:2", [&](TEntryStep& s) {
        TrillNotesEntry(hooks, s, [&](TEntryStep& t) {
            made += t.Entry().duration;
            return true;
        });
    });
    EXPECT_EQ(made, 2048);
}

} // namespace
