// The Tuplets tool at its hook of the region driver: neighbouring equal tuplets merge into one of the
// doubled unit, beams of tuplets are separated.
#include "tuplets.h"

#include <gtest/gtest.h>

#include "driverfixture.h"

namespace {

// The tuplets of measure 1 as "entry index:count:unit/reference count:unit", and the beam starts
// ("b" and the entry index; the score text starts a beam at every entry not written with '=').
std::string Tuplets() {
    std::string out;
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    for (int i = 0; f && i < f->count; ++i) {
        const EXENTRY e = f->entries[i];
        EDTTuplet2005 t;
        if (fx_loadtuplet(int(e.entryNumber), 0, t))
            out += std::to_string(i) + ":" + std::to_string(t.symbolicNum) + ":" +
                   std::to_string(t.symbolicDur) + "/" + std::to_string(t.refNum) + ":" +
                   std::to_string(t.refDur) + ((e.flags & EF_TUPLET) ? "" : "(unflagged)") + " ";
        if (e.flags & EF_BEAMSTART) out += "b" + std::to_string(i) + " ";
    }
    FX_FreeTGF(f, FX_VERSION);
    return out;
}

struct TupletCase {
    const char* name;
    const char* music;
    int merge, separate;
    const char* expected;
};

const TupletCase kCases[] = {
    {"TwoEighthTripletsBecomeOneQuarterTriplet", "[3:2/8 C5:8 =D5:8 =E5:8] [3:2/8 C5:8 =D5:8 =E5:8] r:2", 1,
     0, "0:3:1024/2:1024 b0 b6 "},
    {"DifferentRatiosStayApart", "[3:2/8 C5:8 =D5:8 =E5:8] [5:4/8 C5:8 =D5:8 =E5:8 =F5:8 =G5:8] r:4", 1, 0,
     "0:3:512/2:512 b0 3:5:512/4:512 b3 b8 "},
    {"TupletAtTheEndOfTheMeasureHasNoSuccessor", "r:2. [3:2/8 C5:8 =D5:8 =E5:8]", 1, 0,
     "b0 1:3:512/2:512 b1 "},
    {"SeparatingBeamsMarksBothTuplets", "[3:2/8 C5:8 =D5:8 =E5:8] [3:2/8 =C5:8 =D5:8 =E5:8] r:2", 0, 1,
     "0:3:512/2:512 b0 3:3:512/2:512 b3 b6 "},
};

struct TupletsTest : DriverTest, testing::WithParamInterface<TupletCase> {};

TEST_P(TupletsTest, Merges) {
    const TupletCase& c = GetParam();
    Build(std::string("staff 1\nmeasure 1\nmusic 1 1\n") + c.music + "\n");
    Options(79, {{1, c.merge}, {2, c.separate}});
    Select(1, 1, 1, 1);
    ASSERT_TRUE(RunMainLoop());
    EXPECT_EQ(Tuplets(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TupletsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
