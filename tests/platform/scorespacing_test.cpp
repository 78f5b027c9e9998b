// The score text's spacing and layout lines: beat charts, measure widths and flags, multimeasure
// rests, staff systems with their staff lists and locks, built into their records and dumped back.
#include <gtest/gtest.h>

#include <cstring>

#include "framesfixture.h"
#include "pdk_records_layout.h"
#include "pdk_records_spacing.h"
#include "pdk_records_specs.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "store/tagregistry.h"

using host::scoretext::BuildFromText;
using host::scoretext::Dump;
using host::scoretext::ParseError;

namespace {

using ScoreSpacing = FramesStore;

// Copies the record at key (major, 0, inci) into a zeroed T, taking no more bytes than the shorter
// of the two sizes. A record that is not there gives a T of zeros, so an expectation fails on its
// value and nothing reads through a null pointer.
template <typename T> T Record(EXTAG tag, uint32_t major, int32_t inci = 0) {
    T r{};
    const host::Bytes* image = host::TheStore().Find(tag, {major, 0, inci});
    if (image) std::memcpy(&r, image->data(), std::min(sizeof r, image->size()));
    return r;
}

// The text has to stand exactly as the dump writes it, header line and spaces included, because
// the last check compares the two whole. System 1 carries its lock as the word locked; the lock
// from measure 3 to 5 matches no system and needs a line of its own.
constexpr const char* kText = "# muvora score\n"
                              "staff 1 clef treble\n"
                              "staff 2 clef bass\n"
                              "measure 1-2 time 4/4 key C width 300 spacing 2\n"
                              "measure 3 time 3/4 key C flags 0x2000 flags2 0x8000\n"
                              "music 1 1\n"
                              "  C4:1\n"
                              "chart 1 width 280 auto 290\n"
                              "  0@20/22 1024@80/84 2048@140,end=141 3072@200/210,w=5\n"
                              "chart 2 width 100 total 4000 words 3 4\n"
                              "mmrest 2 width 250 end 4\n"
                              "system 1 measures 1-2 margins 10 -10 factor 5000 staves 2 1 locked\n"
                              "system 2 measures 3-3 margins 0 0\n"
                              "lock 3 end 5\n";

TEST_F(ScoreSpacing, LinesBuildTheirRecordsAndDumpBackAsWritten) {
    ParseError error;
    ASSERT_TRUE(BuildFromText(kText, &error)) << error.Text();
    auto spec = Record<EDTMeasureSpec2014>(host::TAG_MEASURE_SPEC, 1);
    EXPECT_EQ(spec.width, 300);
    EXPECT_EQ(spec.flags & 7, 2);
    spec = Record<EDTMeasureSpec2014>(host::TAG_MEASURE_SPEC, 3);
    EXPECT_EQ(spec.width, 240) << "a width is not carried to later measures";
    EXPECT_EQ(spec.flags, 0x2000);
    EXPECT_EQ(spec.flags2, 0x8000);

    // Inci 0 of a chart is its header and the handles follow from inci 1 in the order written, so
    // h2, h3 and h4 are the handles at 1024, 2048 and 3072.
    auto header = Record<EDTBeatChartElement>(TAG_BEAT_CHART, 1);
    EXPECT_EQ(header.edu, 4096) << "the total defaults to the measure's duration";
    EXPECT_EQ(header.pos, 280);
    EXPECT_EQ(header.end, 290);
    auto h2 = Record<EDTBeatChartElement>(TAG_BEAT_CHART, 1, 2),
         h3 = Record<EDTBeatChartElement>(TAG_BEAT_CHART, 1, 3),
         h4 = Record<EDTBeatChartElement>(TAG_BEAT_CHART, 1, 4);
    // h2 gives no end, so it takes 140, where the handle at 2048 stands; h3 keeps its written 141
    // although the next handle is at 200.
    EXPECT_EQ(h2.end, 140) << "an end not given is the next handle's position";
    EXPECT_EQ(h3.end, 141);
    EXPECT_EQ(h4.end, 280) << "the last end is the chart's width";
    EXPECT_EQ(h4.autoPos, 210);
    EXPECT_EQ(h4.word10, 5);
    EXPECT_EQ(Record<EDTBeatChartElement>(TAG_BEAT_CHART, 2).edu, 4000);

    auto rest = Record<EDTMultimeasureRest>(TAG_MULTIMEASURE_REST, 2);
    EXPECT_EQ(rest.width, 250);
    EXPECT_EQ(rest.endMeasure, 4);
    auto system = Record<EDTStaffSystemSpec2005>(host::TAG_SYSTEM_SPEC, 1);
    EXPECT_EQ(system.firstMeasure, 1);
    // The stored ends are one past the last measure: measures 1-2 give 3, both here and in the
    // lock that the word locked builds.
    EXPECT_EQ(system.nextMeasure, 3);
    EXPECT_EQ(+system.horzFactor, 5000);
    EXPECT_EQ(Record<EDTMeasureGroupLock>(TAG_MEASURE_GROUP_LOCK, 1).end, 3);
    EXPECT_EQ(Record<int16_t>(host::TAG_STAFF_LIST_SLOT, 1, 0), 2) << "the system's own staff order";

    EXPECT_EQ(Dump(), kText);
}

} // namespace
