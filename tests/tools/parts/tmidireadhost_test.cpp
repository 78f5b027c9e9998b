// The MIDI file reader against the host's document: measure lengths and alerts.
#include "freshstore.h"
#include "scriptedalerts.h"

#include "fxrecords.h"
#include "smfbytes.h"
#include "tmidiread.h"

namespace {

using TMidiReadHost = FreshStore;

// Beats times beat duration gives the measure's length in EDUs, 1024 to the quarter: 3 x 1024 and
// 6 x 512 are both 3072, three quarters, so 1440 ticks at 480 per quarter.
TEST_F(TMidiReadHost, MeasureLengthsAndAlertsComeFromTheDocument) {
    ScriptedAlerts alerts;
    EDTMeasureSpec2014 spec;
    spec.beats = 3;
    spec.beatDuration = 1024;
    ASSERT_TRUE(fx_savemeasurespec(1, spec));
    spec.beats = 6;
    spec.beatDuration = 512;
    ASSERT_TRUE(fx_savemeasurespec(2, spec));

    // Marker times are deltas, so the two fall at ticks 1440 and 2880, the starts of measures 2
    // and 3.
    const std::string file =
        smf::Header(0, 1, 480) + smf::Track(smf::Marker(1440, "m2") + smf::Marker(1440, "m3"));
    TMidiRead reader(file.data(), int(file.size()));
    EXPECT_EQ(reader.GetTPMFromHostTimeSigs(1, 480, 77, 480), 1440);
    EXPECT_EQ(reader.GetTPMFromHostTimeSigs(2, 480, 77, 480), 1440);
    // No record was saved for measure 9, so the third argument, 77, comes back as the fallback.
    EXPECT_EQ(reader.GetTPMFromHostTimeSigs(9, 480, 77, 480), 77);
    ASSERT_TRUE(reader.ReadHeader());
    ASSERT_TRUE(reader.LoadTrack(1, true));
    ASSERT_GE(reader.queue.size(), 2u);
    EXPECT_EQ(reader.queue[0].measure, 2);
    EXPECT_EQ(reader.queue[1].measure, 3);

    // Eight bytes with a wrong ID make ReadHeader fail and raise the alert.
    const std::string bad = "RIFF....";
    TMidiRead badReader(bad.data(), int(bad.size()));
    EXPECT_FALSE(badReader.ReadHeader());
    ASSERT_FALSE(alerts.Transcript().empty());
    EXPECT_EQ(alerts.Transcript().back().text, "Invalid header chunk ID");
}

} // namespace
