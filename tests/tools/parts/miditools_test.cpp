// The Midi tool on the MIDI events of small documents (folding bends, writing them into the score,
// trimming events beyond the measure's end), and Distribute Notes' message. Both tools have no menu
// record, so they are run here through the kernel.
#include <algorithm>
#include <cstring>
#include <string>

#include "../../kernel/driverfixture.h"
#include "midiexpression.h"
#include "../notes/midirecords.h"
#include "partservices.h"

namespace {

// Measure-attached score expressions: the host keeps them as 'SODY', which 'otDY' reads.
constexpr EXTAG kMeasureExpression = MAKETAG('S', 'O', 'D', 'Y');

struct MidiToolsTest : DriverTest {
    void SetUp() override {
        DriverTest::SetUp();
        Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:1 | D4:1\n");
        Select(1, 1, 1, 2);
        kernel.tool = 77;
    }
    static void Bend(int measure, int edu, int bend) {
        ASSERT_TRUE(AddPitchBend(1, measure, edu, bend + 8192));
    }
    static std::string Records(int measure) { return MidiRecords(1, measure); }
    bool Said(const std::string& text) const {
        for (const auto& a : alerts.Transcript())
            if (a.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MidiToolsTest, AModuloFoldsBendsKeepingTheirSign) {
    Bend(1, 0, 5000);
    Bend(1, 100, -5000);
    Bend(1, 200, 300); // below the modulo: unchanged
    kernel.data[2].val = 4096;
    EXPECT_EQ(MidiTools(kernel), 1);
    EXPECT_EQ(Records(1), "0:224/8/71 100:224/120/56 200:224/44/66"); // 9096, 7288, 8492
    EXPECT_TRUE(Said("Bends that were changed with modulo: 2"));
}

TEST_F(MidiToolsTest, LargeBendsAreWrittenIntoTheScoreInAStackOfFour) {
    for (int i = 0; i < 5; ++i)
        Bend(1, i * 500, 100 + i);
    Bend(1, 3000, 99);
    Bend(1, 3100, -99);
    kernel.data[0].val = 1;
    kernel.data[1].val = 100;
    MidiTools(kernel);
    const int expected[] = {-200, -240, -280, -320, -200};
    for (int i = 0; i < 5; ++i) {
        const host::Bytes* b = host::TheStore().Find(kMeasureExpression, {1, 0, i});
        ASSERT_NE(b, nullptr) << i;
        EDTScoreExpression2009 x;
        std::memcpy(&x, b->data(), std::min(b->size(), sizeof x));
        EXPECT_EQ(x.lineAdd, expected[i]) << i;
        EXPECT_EQ(x.edu, i * 500) << i;
    }
    EXPECT_EQ(host::TheStore().Find(kMeasureExpression, {1, 0, 5}), nullptr)
        << "|bend| below 100 gets no text";
    EXPECT_FALSE(Said("Bends that were"));
}

TEST_F(MidiToolsTest, EventsAtOrBeyondTheMeasureEndAreDeletedUnlessTheMeasureIsExcluded) {
    ASSERT_TRUE(AddMidiExpression(1, 1, 4095, 0xB0, 7, 60));
    ASSERT_TRUE(AddMidiExpression(1, 1, 4096, 0xB0, 7, 64)); // at the end: deleted like a bend
    Bend(1, 5000, 10);
    ASSERT_TRUE(AddMidiExpression(1, 2, 4096, 0xB0, 7, 64));
    EDTMeasureSpec2014 spec;
    ASSERT_TRUE(fx_loadmeasurespec(2, spec));
    spec.flags |= 0x40;
    ASSERT_TRUE(fx_savemeasurespec(2, spec));
    kernel.data[3].val = 1;
    MidiTools(kernel);
    EXPECT_EQ(Records(1), "4095:176/7/60");
    EXPECT_EQ(Records(2), "4096:176/7/64");
    EXPECT_TRUE(Said("Bends that were deleted: 2"));
}

TEST_F(MidiToolsTest, DistributeNotesOnlySaysItIsNotThereAndFails) {
    const std::string before = host::scoretext::Dump();
    EXPECT_EQ(DistributeNotes(kernel), 0);
    EXPECT_TRUE(Said("Note distribution not implemented on Mac yet"));
    EXPECT_EQ(host::scoretext::Dump(), before);
}

} // namespace
