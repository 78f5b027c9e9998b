// The host's note spacing: the published rule for spans, accidentals and grace notes, and the
// automatic chart and width it leaves.
#include "layout/notespacing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "freshstore.h"
#include "frames/entryframes.h"
#include "pdk_records_spacing.h"
#include "pdk_records_specs.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

using namespace host::layout;

struct NoteSpacing : FreshStore {
    // A failed assertion here leaves only this helper, not the test that called it, so the test
    // carries on after reporting the parse error.
    void Build(const char* text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    void TearDown() override {
        // Frames are dropped first, while the base fixture has yet to do its own cleanup.
        host::frames::ForgetFrames();
        FreshStore::TearDown();
    }
    // Scans the beat charts of every measure and keeps those whose major key is this one. The
    // tests index the result, relying on the header coming first and the onsets following in
    // order.
    static std::vector<EDTBeatChartElement> Chart(int measure) {
        std::vector<EDTBeatChartElement> chart;
        for (const auto& [key, bytes] : host::TheStore().Records(TAG_BEAT_CHART)) {
            if (key.major != uint32_t(measure)) continue;
            EDTBeatChartElement e;
            std::memcpy(&e, bytes.data(), sizeof e);
            chart.push_back(e);
        }
        return chart;
    }
    // Call this only for a measure that Build has made, since the record found is read straight
    // away.
    static EDTMeasureSpec2014 Spec(int measure) {
        EDTMeasureSpec2014 spec;
        const host::Bytes* b = host::TheStore().Find(host::TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0});
        std::memcpy(&spec, b->data(), sizeof spec);
        return spec;
    }
    static void Space(int first, int last) {
        // The region runs from position 0 of the first measure to the largest 32-bit position in
        // the last, so both are covered whole.
        ASSERT_TRUE(SpaceNotes({{0, 1, int16_t(first), 0}, {0, 1, int16_t(last), 0x7FFFFFFF}}));
    }
};

// A span of 1024 takes 60, and each doubling adds 24: 84 at 2048, 108 at 4096. Between doublings
// the space grows evenly, so 1536, halfway from 1024 to 2048, takes 72. Below 512 it stays at 36,
// even for a span of 0.
TEST(NoteSpacingRule, SpaceGrowsByAFixedStepPerDoubling) {
    const struct {
        int span, space;
    } cases[] = {{1024, 60}, {2048, 84}, {4096, 108}, {512, 36}, {256, 36}, {1536, 72}, {3072, 96}, {0, 36}};
    for (const auto& c : cases)
        EXPECT_EQ(SpanSpace(c.span), c.space) << c.span;
}

// Staff 1 has onsets at 0 and 2048 and staff 2 at 0, 1024 and 2048; the chart holds their union,
// each once. The spans 1024, 1024 and 2048 take 60, 60 and 84.
TEST_F(NoteSpacing, AnAutomaticChartOverEveryStaffsOnsets) {
    Build("staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C5:2 C5:2 | C5:1\nmusic 2 1\n C4:4 C4:4 C4:2 | C4:1\n");
    Space(1, 1);
    const std::vector<EDTBeatChartElement> chart = Chart(1);
    ASSERT_EQ(chart.size(), 4u); // header and onsets 0, 1024, 2048
    const EDTBeatChartElement& h = chart[0];
    EXPECT_EQ(h.edu, 4096);
    EXPECT_EQ(h.pos, kLeadingSpace + 60 + 60 + 84);
    EXPECT_EQ(h.end, h.pos) << "automatic total width";
    const int edus[] = {0, 1024, 2048}, pos[] = {12, 72, 132};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart[size_t(i) + 1].edu, edus[i]);
        EXPECT_EQ(chart[size_t(i) + 1].pos, pos[i]);
        EXPECT_EQ(chart[size_t(i) + 1].autoPos, pos[i]);
        // Each onset ends where the next begins, and the last ends at the header's total.
        EXPECT_EQ(chart[size_t(i) + 1].end, i < 2 ? pos[i + 1] : h.pos);
    }
    EXPECT_EQ(Spec(1).flags & 7, 2);
    EXPECT_EQ(Spec(1).width, h.pos + kEndSpace);
    EXPECT_TRUE(Chart(2).empty()) << "measure 2 was not in the region";
}

TEST_F(NoteSpacing, AccidentalsAndGraceNotesWidenTheSpanBeforeThem) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C5:16 C#5:16 C5:8,grace D5:8 r:4 E5:2\n");
    Space(1, 1);
    const std::vector<EDTBeatChartElement> chart = Chart(1);
    // The header and onsets 0, 256, 512, 1024 and 2048. The rest has an onset of its own, but the
    // grace note takes no time and shares 512 with the D.
    ASSERT_EQ(chart.size(), 6u);
    EXPECT_EQ(chart[2].pos - chart[1].pos, kMinimumSpace + kAccidentalGap + 20) << "a sharp, 20 wide";
    EXPECT_EQ(chart[3].pos - chart[2].pos, kMinimumSpace + kGraceSpace) << "one grace note";
}

TEST_F(NoteSpacing, HiddenNotesAndGraceNotesPassedOverTakeNoSpace) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C5:4 D5:4,f=0x8000 E5:8,grace,f2=0x800 E5:2\n");
    Space(1, 1);
    const std::vector<EDTBeatChartElement> chart = Chart(1);
    ASSERT_EQ(chart.size(), 3u); // onsets 0 and 2048 only
    EXPECT_EQ(chart[2].edu, 2048);
    // Without the hidden D at 1024, the span runs from 0 to 2048 and takes the plain 84, with
    // nothing added for the grace note.
    EXPECT_EQ(chart[2].pos - chart[1].pos, 84);
}

TEST_F(NoteSpacing, ARespacingDropsTheOldChartsLaterHandles) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C5:4 C5:4 C5:4 C5:4\n");
    Space(1, 1);
    ASSERT_EQ(Chart(1).size(), 5u);
    // Emptying the cell leaves fewer onsets than the stored chart has. The second spacing must
    // then delete the surplus elements, or the count would stay at 5.
    host::frames::WriteCell({1, 1, 0}, nullptr, 0);
    Space(1, 1);
    EXPECT_EQ(Chart(1).size(), 2u);
    EXPECT_FALSE(SpaceNotes({{0, 1, 5, 0}, {0, 1, 6, 0}})) << "no such measures";
}

} // namespace
