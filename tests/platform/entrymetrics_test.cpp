// The host's entry geometry: positions from the measure's width or beat chart, heights from the
// staff step and clef, stems and the override table.
#include "metrics/entrymetrics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "freshstore.h"
#include "frames/entryframes.h"
#include "pdk_records_spacing.h"
#include "pdk_records_specs.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"
#include "store/store.h"

namespace {

// Builds small scores from score text and reads entry geometry back through the kit calls. Entry
// numbers run through the whole document in the order the music is written, so the tests name
// entries by counting the notes in their text.
struct EntryMetricsTest : FreshStore {
    void Build(const char* text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    // Pins and loaded frames go before the store does. The tests use entry 1 again and again, so a
    // pin left behind would answer for another test's entry.
    void TearDown() override {
        host::metrics::ClearPinnedEntryMetrics();
        host::frames::ForgetFrames();
        FreshStore::TearDown();
    }
    // Reads from staff 1 only, so the bass check below makes the kit call itself. A failed call is
    // recorded but does not stop the test.
    static EEntryMetrics2014 Of(int measure, uint32_t entry) {
        EEntryMetrics2014 m;
        EXPECT_TRUE(FX_GetEntryMetrics2014(int16_t(measure), 1, entry, &m, nullptr, FX_VERSION));
        return m;
    }
};

TEST_F(EntryMetricsTest, NotesSitOnTheirStaffStepsInTheClef) {
    Build("staff 1\nstaff 2 clef bass\nmeasure 1\nmusic 1 1\nE4:4 F5:4 C4+G4:2\nmusic 2 1\nA3:1\n");
    // Heights count from the staff's top line at 12 per step, negative downwards: E4 lies eight
    // steps below F5, so -96, and C4 ten steps below, so -120.
    EXPECT_EQ(Of(1, 1).base.notes[0].y, -96); // bottom line of the treble staff
    EXPECT_EQ(Of(1, 2).base.notes[0].y, 0);   // top line
    const EEntryMetrics2014 chord = Of(1, 3);
    EXPECT_EQ(chord.base.noteCount, 2);
    EXPECT_EQ(chord.base.notes[0].y, -120);
    EXPECT_EQ(chord.base.notes[1].y, -72);
    EXPECT_EQ(chord.base.flags & 1, 1u); // low notes: stem up
    EXPECT_EQ(chord.stemTop, -72 + 84);
    EEntryMetrics2014 bass;
    ASSERT_TRUE(FX_GetEntryMetrics2014(1, 2, 4, &bass, nullptr, FX_VERSION));
    EXPECT_EQ(bass.base.notes[0].y, 0); // A3 is the bass staff's top line
}

TEST_F(EntryMetricsTest, PositionsFollowTheWidthOrTheBeatChart) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\nC4:4 D4:4 E4:2 | C4:2 D4:2\n");
    EDTMeasureSpec2014 spec;
    int32_t size = sizeof spec;
    EDataID key{};
    key.other.cmper = 2;
    ASSERT_TRUE(FX_LoadEData(MAKETAG('S', 'O', 'M', 'S'), &key, &spec, &size, FX_VERSION));
    const int width = spec.width;
    // Entry 2 starts after one quarter, 1024 of the measure's 4096 EDU, so it sits at a quarter of
    // the width. The unary plus hands the macro a copy of the value instead of a reference to the
    // field.
    EXPECT_EQ(+Of(1, 2).base.first.left, width * 1024 / 4096);
    // A beat chart of measure 2 puts the half-bar handle at 300.
    EDTBeatChartElement element;
    element.edu = 2048;
    element.pos = 300;
    key.other.inci = 1;
    ASSERT_TRUE(FX_SaveEData(MAKETAG('o', 't', 'B', 'C'), &key, &element, sizeof element, FX_VERSION));
    // Measure 1 holds entries 1 to 3, so entry 5 is the second half note of measure 2. It starts
    // at 2048, exactly on the chart element, and takes its position unchanged.
    EXPECT_EQ(+Of(2, 5).base.first.left, 300);
}

TEST_F(EntryMetricsTest, PinnedMetricsAndMissingEntries) {
    Build("staff 1\nmeasure 1\nmusic 1 1\nC4:1\n");
    EEntryMetrics2014 pinned;
    pinned.base.edu = 77;
    host::metrics::PinEntryMetrics(1, pinned);
    EXPECT_EQ(+Of(1, 1).base.edu, 77);
    EEntryMetrics m;
    EMeasureMetrics mm;
    EXPECT_TRUE(FX_GetEntryMetrics(1, 1, 1, &m, &mm, FX_VERSION));
    EXPECT_EQ(+mm.staffScaling, 10000);
    // The score has one entry in one measure, so entry 2 and measure 2 both miss; a null record to
    // fill is refused even for an entry that exists.
    EXPECT_FALSE(FX_GetEntryMetrics(1, 1, 2, &m, nullptr, FX_VERSION));
    EXPECT_FALSE(FX_GetEntryMetrics(2, 1, 1, &m, nullptr, FX_VERSION));
    EXPECT_FALSE(FX_GetEntryMetrics2014(1, 1, 1, nullptr, nullptr, FX_VERSION));
}

} // namespace
