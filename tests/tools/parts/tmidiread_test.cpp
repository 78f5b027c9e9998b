// The MIDI file reader on tiny files built in the test, including hostile ones.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "smfbytes.h"
#include "tmidiread.h"

namespace {

using namespace smf;

// Stands in for the document the reader talks to: it keeps each alert's English text for later
// counting and answers measure lengths from a map the test fills.
class FakeDocument : public TMidiDocument {
  public:
    void Alert(const AnsiString& english, const AnsiString&) override { alerts.push_back(english.std_str()); }
    // Misses are counted too, so a test can limit how often the reader asks. On a miss both
    // outputs stay untouched, and the false return alone tells the caller.
    bool MeasureLength(int measure, int& beats, int& beatDuration) override {
        ++asked;
        auto it = measures.find(measure);
        if (it == measures.end()) return false;
        beats = it->second.first;
        beatDuration = it->second.second;
        return true;
    }
    // Counts alerts that contain the text, not occurrences: an alert holding it twice still counts
    // once.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& a : alerts)
            n += a.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> alerts;
    // Maps a measure number to its beats and the length of a beat, with 1024 for a quarter: {3,
    // 1024} is 3/4.
    std::map<int, std::pair<int, int>> measures;
    int asked = 0;
};

// Loads a whole file in its constructor and keeps the result for the checks. Members are
// initialised in declaration order, so doc and bytes must stay above reader, which is built from
// bytes.data() and the address of doc.
struct Reading {
    FakeDocument doc;
    std::string bytes;
    TMidiRead reader;
    bool ok = false;
    explicit Reading(std::string file, bool useDocument = false, int firstMeasure = 1,
                     int lastMeasure = 99999)
        : bytes(std::move(file)), reader(bytes.data(), int(bytes.size()), &doc) {
        // The region has to be set before loading, since the records for its bounds are made while
        // the tracks are read.
        reader.firstMeasure = firstMeasure;
        reader.lastMeasure = lastMeasure;
        ok = reader.ReadHeader();
        // Tracks count from 1, and the loop stops at the first failure. The limit is read again on
        // each pass because loading can lower reader.tracks when the file holds fewer tracks than
        // its header names.
        for (int t = 1; ok && t <= reader.tracks; ++t)
            ok = reader.LoadTrack(t, useDocument);
    }
    // Returns the first match in queue order, or null if there is none. The pointer leads into
    // reader.queue, so a later Enqueue may leave it dangling.
    const LEventRec* WithMarker(const std::string& text) const {
        for (const auto& r : reader.queue)
            if (r.marker.std_str() == text) return &r;
        return nullptr;
    }
};

TEST(TMidiRead, Headers) {
    const std::string track = Track(Marker(0, "A"));
    // The last two fields are compared only when ok is true; the zeros in failing rows are
    // fillers. In the SMPTE rows the division's high byte is a negative frame rate: 0xE728 is -25
    // and 40, giving 25 * 40 = 1000; 0xE302 is -29, counted as 30, and 2, giving 60; 0xE502 gives
    // 27 * 2 = 54.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* alert; // expected among the alerts, or empty for none at all
        int division, tracks;
    } const cases[] = {
        {"plain", Header(0, 1, 480) + track, true, "", 480, 1},
        {"long header", Header(1, 1, 96, 8) + track, true, "additinal bytes ignored", 96, 1},
        {"bad id", "MThx" + Header(0, 1, 96).substr(4) + track, false, "Invalid header chunk ID", 0, 0},
        {"short header", Header(0, 1, 96, 4).substr(0, 12) + track, false, "Invalid header chunk length", 0,
         0},
        {"format 3", Header(3, 1, 96) + track, false, "Invalid format ID", 0, 0},
        {"no tracks", Header(1, 0, 96), false, "No tracks in file", 0, 0},
        {"format 0, two tracks", Header(0, 2, 96) + track + track, false, "should be 1 for format 0", 0, 0},
        {"format 2, two tracks", Header(2, 2, 96) + track + track, true, "only track 1", 96, 1},
        {"division 0", Header(0, 1, 0) + track, false, "Invalid time division", 0, 0},
        {"25 fps, 40 ticks a frame", Header(0, 1, 0xE728) + track, true, "TPQ>0x7fff", 1000, 1},
        {"29 fps counts as 30", Header(0, 1, 0xE302) + track, true, "TPQ>0x7fff", 60, 1},
        {"27 fps", Header(0, 1, 0xE502) + track, true, "Unusual number of frames", 54, 1},
        {"SMPTE without ticks", Header(0, 1, 0xE700) + track, false, "Invalid time division", 0, 0},
        {"truncated", Header(0, 1, 96).substr(0, 9), false, "beyond EOF", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        if (*c.alert) {
            // One alert has to contain the text, but others may stand beside it; only a row with
            // an empty text demands silence.
            EXPECT_EQ(r.doc.Count(c.alert), 1);
        } else {
            EXPECT_TRUE(r.doc.alerts.empty());
        }
        if (c.ok) {
            EXPECT_EQ(r.reader.division, c.division);
            EXPECT_EQ(r.reader.tracks, c.tracks);
        }
        EXPECT_EQ(r.doc.Count("Unusual"), std::string(c.name) == "27 fps" ? 1 : 0);
    }
}

TEST(TMidiRead, TimeSignaturesPlaceEventsInMeasures) {
    // 3/8 at division 480: 240 ticks a beat, 720 a measure.
    Reading r(Header(0, 1, 480) + Track(TimeSig(0, 3, 3) + Marker(720 + 240, "m2b2") + Marker(1000, "x")));
    ASSERT_TRUE(r.ok);
    const LEventRec& meter = r.reader.queue.front();
    EXPECT_EQ(meter.numerator, 3);
    EXPECT_EQ(meter.denominator, 8);
    EXPECT_EQ(meter.ticksPerBeat, 240);
    EXPECT_EQ(meter.ticksPerMeasure, 720);
    EXPECT_EQ(r.reader.initialTimeSig.ticksPerMeasure, 720);
    const LEventRec* m = r.WithMarker("m2b2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->measure, 2);
    EXPECT_EQ(m->beat, 2);
    // The marker is at tick 960, 240 ticks after measure 2 began at 720. That is one whole beat,
    // so beat, counted from 1, is 2, and edu is 1024 for each beat passed.
    EXPECT_EQ(m->edu, 1024);
    const LEventRec* x = r.WithMarker("x");
    ASSERT_NE(x, nullptr);
    // The deltas add up to 960 + 1000 = 1960. Two measures of 720 leave 520, which is no multiple
    // of 240, and a position between beats has beat 0.
    EXPECT_EQ(x->tick, 1960);
    EXPECT_EQ(x->measure, 3);
    EXPECT_EQ(x->tickInMeasure, 520);
    EXPECT_EQ(x->beat, 0);
    EXPECT_TRUE(r.reader.queue.back().endOfTrack);
}

TEST(TMidiRead, LaterTrackWithoutMeterUsesTheEarlierTracksMeasures) {
    // Track 1: 4/4 for measure 1, then 2/4; track 2 has no meter of its own.
    const std::string t1 = TimeSig(0, 4, 2) + TimeSig(400, 2, 2);
    // Measure 1 takes 400 ticks and the next ones 200, so measure 3 starts at 600 and measure 4 at
    // 800. If 4/4 went on, tick 600 would still be in measure 2.
    const std::string t2 = Marker(400 + 200, "m3") + Marker(200, "m4");
    Reading r(Header(1, 2, 100) + Track(t1) + Track(t2));
    ASSERT_TRUE(r.ok);
    ASSERT_NE(r.WithMarker("m3"), nullptr);
    EXPECT_EQ(r.WithMarker("m3")->measure, 3);
    EXPECT_EQ(r.WithMarker("m4")->measure, 4);
    EXPECT_EQ(r.WithMarker("m4")->tickInMeasure, 0);
}

// A later track without a meter counts its beats by the earlier track's meters too, as that track
// counts its own events: in 6/8 a marker 720 ticks into the measure is on the fourth eighth.
TEST(TMidiRead, LaterTrackWithoutMeterCountsItsBeatsByTheEarlierTracksMeters) {
    // Both meters give 1440 ticks a measure, so the measure number can't tell which one was used;
    // the beat can. In eighths of 240 ticks, 720 is three beats in, hence beat 4; in quarters of
    // 480 it would fall between beats and give 0.
    const std::string meters = TimeSig(0, 3, 2) + TimeSig(1440, 6, 3); // 3/4, then 6/8 from measure 2
    Reading one(Header(0, 1, 480) + Track(meters + Marker(720, "fourth")));
    Reading two(Header(1, 2, 480) + Track(meters) + Track(Marker(1440 + 720, "fourth")));
    for (const Reading* r : {&one, &two}) {
        ASSERT_TRUE(r->ok);
        const LEventRec* m = r->WithMarker("fourth");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->measure, 2);
        EXPECT_EQ(m->tickInMeasure, 720);
        EXPECT_EQ(m->edu, 3 * 1024);
        EXPECT_EQ(m->beat, 4);
    }
}

// Between the measures the earlier tracks give a length, that length holds: a long pause in every
// later track is passed at once, not measure by measure (a small file naming many tracks).
TEST(TMidiRead, LongPausesInLaterTracksArePassedAtOnce) {
    // Large enough for the time to show a slow walk: 2999 later tracks of about 32000 measures
    // each would make some 96 million steps.
    constexpr int kTracks = 3000;
    // 4/4, then 2/4 for 20000 measures, then 3/4.
    std::string bytes =
        Header(1, kTracks, 100) + Track(TimeSig(0, 4, 2) + TimeSig(400, 2, 2) + TimeSig(200 * 20000, 3, 2));
    for (int t = 2; t <= kTracks; ++t)
        bytes += Track(Marker(400 + 200 * 20000 + 300 * 12000 + 50, "late"));
    const auto start = std::chrono::steady_clock::now();
    Reading r(bytes);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(r.ok);
    int late = 0;
    for (const auto& e : r.reader.queue) {
        if (e.marker.std_str() != "late") continue;
        ++late;
        // The 2/4 starts in measure 2 and lasts 20000 measures, so 3/4 begins in measure 20002;
        // 12000 more lead to 32002, with 50 ticks left over.
        EXPECT_EQ(e.measure, 32002);
        EXPECT_EQ(e.tickInMeasure, 50);
    }
    EXPECT_EQ(late, kTracks - 1);
    EXPECT_LT(took, std::chrono::milliseconds(250)) << "passed measure by measure";
}

// The measure lengths come from whatever the queue holds, also after the first track alone, and a
// record queued later is found too.
TEST(TMidiRead, MeasureLengthsFromTheQueuedRecordsOfAnyTrack) {
    Reading r(Header(0, 1, 100) + Track(TimeSig(0, 4, 2) + TimeSig(400, 2, 2)));
    ASSERT_TRUE(r.ok);
    // The last argument comes back when the queue has no record at the start of the measure asked
    // for. 777 fits none of the meters here, so it can't be mistaken for a length that was found.
    EXPECT_EQ(r.reader.GetTPMFromPreviousTrack(1, 100, 777), 400);
    EXPECT_EQ(r.reader.GetTPMFromPreviousTrack(2, 100, 777), 200);
    EXPECT_EQ(r.reader.GetTPMFromPreviousTrack(3, 100, 777), 777) << "no record starts measure 3";
    LEventRec meter;
    TMidiRead::ClearEvent(meter, 100, 800, 4, 0);
    meter.numerator = 3;
    meter.denominator = 4;
    meter.ticksPerMeasure = 300;
    r.reader.Enqueue(meter);
    EXPECT_EQ(r.reader.GetTPMFromPreviousTrack(4, 100, 777), 300);
    // The same meter, but 50 ticks into measure 5: only a record at tick 0 of its measure may give
    // the measure's length.
    TMidiRead::ClearEvent(meter, 100, 900, 5, 50);
    meter.numerator = 3;
    meter.denominator = 4;
    meter.ticksPerMeasure = 300;
    r.reader.Enqueue(meter);
    EXPECT_EQ(r.reader.GetTPMFromPreviousTrack(5, 100, 777), 777) << "not at the measure's start";
}

TEST(TMidiRead, DocumentMeasuresCanGiveTheMeasureLengths) {
    Reading r(Header(0, 1, 1024) + Track(Marker(3 * 1024, "m2") + Marker(2048, "m3") + Marker(4096, "m4")),
              true);
    // In the document measure 1 is 3/4, measure 2 is 2/4; measure 3 has no length (keeps 2/4).
    Reading withDoc(r.bytes, false);
    // At division 1024 a tick equals the document's unit, so measure 1 has 3072 ticks and measure
    // 2 has 2048. Measure 3 is found but has 0 beats; this must count as no length, or the measure
    // would take no ticks.
    FakeDocument doc;
    doc.measures = {{1, {3, 1024}}, {2, {2, 1024}}, {3, {0, 1024}}};
    TMidiRead reader(r.bytes.data(), int(r.bytes.size()), &doc);
    ASSERT_TRUE(reader.ReadHeader());
    ASSERT_TRUE(reader.LoadTrack(1, true));
    std::vector<std::pair<int, int>> got;
    for (const auto& e : reader.queue)
        if (!e.marker.IsEmpty()) got.push_back({e.measure, e.tickInMeasure});
    // The markers are at ticks 3072, 5120 and 9216. The first two start measures 2 and 3; the last
    // 4096 ticks are two measures of 2048, which leads to measure 5.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {5, 0}}));
}

// Past the document's last measure the length holds: a long pause is passed at once, not measure by
// measure; and a header naming more tracks than the file holds ends the walk at the last one.
TEST(TMidiRead, LongPausesAndMissingTracksArePassedAtOnce) {
    FakeDocument doc;
    doc.measures = {{1, {4, 1024}}, {2, {3, 1024}}};
    const std::string bytes =
        Header(1, 65535, 1024) + Track(Marker(4096 + 3072 + 4096 * 20000, "late") + Marker(0, "same"));
    TMidiRead reader(bytes.data(), int(bytes.size()), &doc);
    ASSERT_TRUE(reader.ReadHeader());
    // The condition must read reader.tracks on each pass: it starts at 65535 and drops to 1, which
    // ends the loop. No call made before that may fail.
    for (int t = 1; t <= reader.tracks; ++t)
        ASSERT_TRUE(reader.LoadTrack(t, true));
    EXPECT_EQ(reader.tracks, 1);
    EXPECT_EQ(doc.Count("fewer tracks"), 1);
    // A loose limit, far below the number of measures passed, so asking the document about each of
    // them would fail here.
    EXPECT_LT(doc.asked, 20);
    std::vector<std::pair<int, int64_t>> got;
    for (const auto& e : reader.queue)
        if (!e.marker.IsEmpty()) got.push_back({e.measure, e.tickInMeasure});
    // Measure 2's 3/4 holds after it.
    EXPECT_EQ(got, (std::vector<std::pair<int, int64_t>>{{26669, 2048}, {26669, 2048}}));
}

// A meter 100 ticks into a measure is reported and put at the measure's start. The track's clock
// goes back with it, so the events that follow keep their distance from the meter, not their
// written ticks.
TEST(TMidiRead, OffbeatTimeSignatureMovesTheTrackBackToTheMeasureStart) {
    Reading r(Header(0, 1, 480) + Track(TimeSig(100, 3, 2) + Marker(1440, "m2")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.doc.Count("offbeat time signature"), 1);
    const LEventRec& meter = r.reader.queue.front();
    EXPECT_EQ(meter.tick, 0);
    EXPECT_EQ(meter.beat, 1);
    // 100 ticks earlier than written: exactly the start of measure 2 in 3/4.
    ASSERT_NE(r.WithMarker("m2"), nullptr);
    // The delta of 1440 counts from the moved meter at 0; counted from 100 it would end 100 ticks
    // into measure 2.
    EXPECT_EQ(r.WithMarker("m2")->tick, 1440);
    EXPECT_EQ(r.WithMarker("m2")->measure, 2);
    EXPECT_EQ(r.WithMarker("m2")->tickInMeasure, 0);
}

TEST(TMidiRead, EventsAtOneTickShareARecordUnlessAFieldRepeats) {
    // All four events are at tick 10. The second marker finds its field taken and opens a new
    // record; text and tempo then join that newest record, though the first still has room for
    // them.
    Reading r(Header(0, 1, 96) +
              Track(Marker(10, "a") + Marker(0, "b") + Meta(0, 0x01, "t") + Tempo(0, 500000)));
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.reader.queue.size(), 2u);
    EXPECT_EQ(r.reader.queue[0].marker.std_str(), "a");
    EXPECT_TRUE(r.reader.queue[0].text.IsEmpty());
    EXPECT_EQ(r.reader.queue[1].marker.std_str(), "b");
    EXPECT_EQ(r.reader.queue[1].text.std_str(), "t");
    EXPECT_EQ(r.reader.queue[1].tempo, 500000);
    // Tempo is in microseconds a quarter: 60000000 / 500000 = 120.
    EXPECT_DOUBLE_EQ(r.reader.queue[1].bpm, 120.0);
}

TEST(TMidiRead, TempoAndSmpteAtTheStartFillTheInitialSlots) {
    Reading r(Header(0, 1, 96) + Track(Tempo(0, 600000) + Meta(0, 0x54, std::string{1, 2, 3, 4, 5})));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.reader.initialTempo.tempo, 600000);
    EXPECT_DOUBLE_EQ(r.reader.initialTempo.bpm, 100.0);
    EXPECT_EQ(r.reader.initialSmpte.smpte[4], 5);
    TMidiRead fresh(nullptr, 0);
    EXPECT_EQ(fresh.initialTempo.tempo, 1000000);
    EXPECT_EQ(fresh.initialTimeSig.numerator, 4);
    EXPECT_EQ(fresh.initialTimeSig.measure, 1);
}

TEST(TMidiRead, ChannelDataSysexAndRunningStatusAreSkippedExactly) {
    // Explicit lengths are needed because the literals hold zero bytes. The running status has to
    // last across the marker and take one data byte, as 0xC0 does, not the two of the note before
    // it. The 0xF7 within the sysex is plain data, since the length of 3 decides where the sysex
    // ends.
    const std::string events =
        std::string("\x00\x90\x3C\x40", 4) + std::string("\x00\xC0\x05", 3) + // note, program
        Marker(0, "after program") + std::string("\x10\x3C", 2) +             // running status: 0xC0
        std::string("\x00\xF0\x03\x01\xF7\x02", 6) +                          // sysex of 3 bytes
        std::string("\x00\xF7\x01\x7F", 4) +                                  // escape of 1 byte
        Marker(0, "after sysex");
    Reading r(Header(0, 1, 96) + Track(events));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.doc.alerts.empty());
    ASSERT_NE(r.WithMarker("after sysex"), nullptr);
    EXPECT_EQ(r.WithMarker("after sysex")->tick, 16);
    EXPECT_NE(r.WithMarker("after program"), nullptr);
}

TEST(TMidiRead, ATrackWithoutItsEndStillYieldsItsEventsAndAClosingRecord) {
    Reading r(Header(0, 1, 96) + Track(Marker(5, "a") + Marker(5, "b"), false));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.doc.Count("End of track meta event missing"), 1);
    // The closing record stands alone instead of joining marker b at tick 10, which makes three
    // records, the last two at the same tick.
    ASSERT_EQ(r.reader.queue.size(), 3u);
    EXPECT_EQ(r.reader.queue[1].marker.std_str(), "b");
    EXPECT_TRUE(r.reader.queue[2].endOfTrack);
    EXPECT_EQ(r.reader.queue[2].tick, 10);
}

TEST(TMidiRead, RegionBoundsGetTheirOwnRecords) {
    Reading r(Header(0, 1, 100) + Track(TimeSig(0, 2, 2) + Marker(1000, "m6")), false, 3, 4);
    ASSERT_TRUE(r.ok);
    // Gathers records that carry the meter, have no marker and start a measure: the file's own
    // meter at tick 0 and the region's two bounds. The upper bound is the start of the measure
    // after the last one, 5 for a region of 3 to 4.
    std::vector<std::pair<int, int64_t>> bounds;
    for (const auto& e : r.reader.queue)
        if (e.marker.IsEmpty() && e.numerator == 2 && e.tickInMeasure == 0)
            bounds.push_back({e.measure, e.tick});
    // Measures of 200 ticks: measure 3 starts at 400, measure 5 at 800.
    EXPECT_EQ(bounds, (std::vector<std::pair<int, int64_t>>{{1, 0}, {3, 400}, {5, 800}}));
}

TEST(TMidiRead, EnqueueKeepsTickOrderAndArrivalOrder) {
    TMidiRead reader(nullptr, 0);
    const int64_t ticks[] = {5, 10, 10, 3, 10, 7};
    // The measure field carries the arrival number, so equal ticks can be told apart: the records
    // at tick 10 must come out as 1, 2, 4, while tick 3, which arrived fourth, moves to the front.
    for (int i = 0; i < 6; ++i) {
        LEventRec e;
        e.tick = ticks[i];
        e.measure = i;
        reader.Enqueue(e);
    }
    std::vector<std::pair<int64_t, int>> got;
    for (const auto& e : reader.queue)
        got.push_back({e.tick, e.measure});
    EXPECT_EQ(got, (std::vector<std::pair<int64_t, int>>{{3, 3}, {5, 0}, {7, 5}, {10, 1}, {10, 2}, {10, 4}}));
}

// A later track's records go between the earlier tracks' by tick, after those of the same tick; a
// track's own records by tick too, when an offbeat meter moved the track back.
TEST(TMidiRead, TracksMergeByTickAndThenByArrival) {
    const std::string t1 = Marker(0, "a0") + Marker(100, "a100") + Marker(0, "b100") + Marker(200, "a300");
    const std::string t2 =
        Marker(100, "c100") + Marker(150, "c250") + Marker(50, "c300") + Marker(100, "c400");
    const std::string t3 = Marker(0, "d0") + Marker(250, "d250");
    // At 480 ticks a quarter the meter at tick 100 moves back to 0: "b10" lands before "a50".
    const std::string backwards = Marker(50, "a50") + TimeSig(50, 3, 2) + Marker(10, "b10");
    // The number in a marker's name is the tick it ends up at. In the moved track b10 is written
    // at tick 110 but lands at 10, while a50, queued before the meter, stays at 50.
    struct Case {
        const char* name;
        std::string file;
        const char* order;
    } const cases[] = {
        {"interleaved", Header(1, 3, 100) + Track(t1) + Track(t2) + Track(t3),
         "a0 d0 a100 b100 c100 c250 d250 a300 c300 c400"},
        {"later tracks after the earlier",
         Header(1, 3, 100) + Track(t1) + Track(Marker(300, "c300")) + Track(Marker(400, "d400")),
         "a0 a100 b100 a300 c300 d400"},
        {"a track that starts where the earlier ends",
         Header(1, 2, 100) + Track(Marker(0, "a0")) + Track(Marker(0, "c0")), "a0 c0"},
        {"a track moved back by its meter", Header(1, 1, 480) + Track(backwards), "b10 a50"},
        {"a moved track after another", Header(1, 2, 480) + Track(Marker(20, "x20")) + Track(backwards),
         "b10 x20 a50"},
    };
    for (const Case& c : cases) {
        Reading r(c.file);
        ASSERT_TRUE(r.ok) << c.name;
        std::string got;
        int64_t tick = -1;
        for (const auto& e : r.reader.queue) {
            EXPECT_GE(e.tick, tick) << c.name;
            tick = e.tick;
            if (!e.marker.IsEmpty()) got += (got.empty() ? "" : " ") + e.marker.std_str();
        }
        EXPECT_EQ(got, c.order) << c.name;
    }
}

TEST(TMidiRead, ClearEventAndNumberTexts) {
    LEventRec e;
    e.marker = "x";
    // 960 ticks at 480 a beat are two whole beats, so beat is 3 and edu is 2 * 1024. The 100 used
    // below is not on a beat and gives beat 0.
    TMidiRead::ClearEvent(e, 480, 1000, 3, 960);
    EXPECT_TRUE(e.marker.IsEmpty());
    EXPECT_EQ(e.beat, 3);
    EXPECT_EQ(e.edu, 2048);
    TMidiRead::ClearEvent(e, 480, 1000, 3, 100);
    EXPECT_EQ(e.beat, 0);
    // With 0 ticks a beat there is nothing to divide by, so beat and edu must both come out as 0.
    TMidiRead::ClearEvent(e, 0, 1000, 3, 100);
    EXPECT_EQ(e.beat, 0);
    EXPECT_EQ(e.edu, 0);
    EXPECT_EQ(TMidiRead::MyFloatToStr(96.5L, 0, 0).std_str(), "96.50");
    EXPECT_EQ(TMidiRead::MyFloatToStr(5, 0, 0).std_str(), "5.00");
}

// Corrupted files end with messages in bounded time, keeping at most the events before the fault.
TEST(TMidiRead, HostileFiles) {
    const std::string good =
        Header(1, 2, 96) + Track(TimeSig(0, 4, 2) + Marker(96, "one")) + Track(Marker(10, "two"));
    const std::string marker = Marker(1, "m");
    // Some rows in numbers: the open sysex claims 33554431 bytes while two follow; at division 1
    // an eighth would be half a tick. In the huge delta row 1/64 at division 16 makes a measure
    // one tick long, so the delta would pass 268435455 measures, far beyond the 32767 the alert
    // names.
    struct Case {
        const char* name;
        std::string bytes;
        const char* alert;
    } const cases[] = {
        {"chunk length 0xFFFFFFFF", Header(0, 1, 96) + "MTrk" + Be(0xFFFFFFFF, 4) + marker, "End of track"},
        {"six-byte number", Header(0, 1, 96) + Track(std::string("\x81\x81\x81\x81\x81\x01", 6) + marker),
         "variable-length"},
        {"numerator 0", Header(0, 1, 96) + Track(TimeSig(0, 0, 2) + marker), "Invalid time signature"},
        {"exponent 40", Header(0, 1, 96) + Track(TimeSig(0, 4, 40) + marker), "Invalid time signature"},
        {"denominator beyond the division", Header(0, 1, 1) + Track(TimeSig(0, 4, 3) + marker),
         "Invalid time signature"},
        {"short meter", Header(0, 1, 96) + Track(Meta(0, 0x58, "\x04") + marker), "Invalid time signature"},
        {"open sysex", Header(0, 1, 96) + Track(std::string("\x00\xF0\x8F\xFF\xFF\x7F\x01\x02", 8), false),
         "End of track"},
        {"one-byte tempo", Header(0, 1, 96) + Track(Meta(0, 0x51, "\x07") + marker), "Invalid tempo"},
        {"tempo 0", Header(0, 1, 96) + Track(Tempo(0, 0) + marker), "Invalid tempo"},
        {"short SMPTE", Header(0, 1, 96) + Track(Meta(0, 0x54, "\x01\x02") + marker), "Invalid SMPTE"},
        {"alien chunk", Header(0, 1, 96) + "XFIH" + Be(3, 4) + "abc" + Track(marker), ""},
        {"fewer tracks", Header(1, 3, 96) + Track(marker), "fewer tracks"},
        {"huge delta over tiny measures",
         Header(0, 1, 16) + Track(TimeSig(0, 1, 6) + Meta(0x0FFFFFFF, 0x06, "late")), "32767 measures"},
        {"running status undefined", Header(0, 1, 96) + Track(std::string("\x00\x3C\x40", 3)),
         "Running status"},
        {"meta past the chunk", Header(0, 1, 96) + Track(std::string("\x00\xFF\x06\x7F", 4) + "ab", false),
         "beyond EOF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result in ok is left unchecked; the rows are judged by their message and by the
        // limits below.
        Reading r(c.bytes);
        if (*c.alert) {
            EXPECT_GE(r.doc.Count(c.alert), 1);
        }
        EXPECT_LE(r.doc.Count("beyond EOF"), 1);
        EXPECT_LE(r.doc.alerts.size(), 4u);
        for (const auto& e : r.reader.queue) {
            EXPECT_GE(e.measure, 1);
            EXPECT_LE(e.measure, TMidiRead::kLastMeasure);
        }
    }
    // A fault repeated on every event is reported once.
    std::string tempi;
    // A hundred faulty events of just two kinds, tempo 0 and numerator 0, may leave no more than
    // two alerts.
    for (int i = 0; i < 50; ++i)
        tempi += Tempo(1, 0) + TimeSig(0, 0, 2);
    Reading repeated(Header(0, 1, 96) + Track(tempi));
    EXPECT_EQ(repeated.doc.alerts.size(), 2u);

    // Every truncation of a good file: no more events than the whole, one EOF message at most.
    Reading whole(good);
    ASSERT_TRUE(whole.ok);
    // Runs from the empty file to one byte short of the whole, so cuts also fall inside chunk
    // headers, deltas and texts.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        Reading r(good.substr(0, n));
        // The allowance of 2 is one closing record for each of the two tracks, since a track
        // without its end gets a record of its own.
        EXPECT_LE(r.reader.queue.size(), whole.reader.queue.size() + 2);
        EXPECT_LE(r.doc.Count("beyond EOF"), 1);
        for (const auto& e : r.reader.queue)
            if (!e.marker.IsEmpty()) {
                // A cut file may cut a marker's text short, never invent one.
                const std::string text = e.marker.std_str();
                EXPECT_TRUE(std::string("one").starts_with(text) || std::string("two").starts_with(text))
                    << text;
            }
    }
}

TEST(TMidiRead, LongMetaEventsAreCutAndSkippedPast) {
    Reading r(Header(0, 1, 96) + Track(Meta(0, 0x01, std::string(3000, 'x')) + Marker(1, "next")));
    ASSERT_TRUE(r.ok);
    // Only kMetaRoom characters are kept, yet all 3000 bytes must be skipped. If reading went on
    // right after the kept part, the remaining x characters would be taken for events and the next
    // marker missed.
    EXPECT_EQ(r.reader.queue.front().text.Length(), TMidiRead::kMetaRoom);
    EXPECT_NE(r.WithMarker("next"), nullptr);
}

} // namespace
