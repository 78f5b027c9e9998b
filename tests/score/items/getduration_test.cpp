// Region duration: tempo changes from elements and tempo markings, their order and conflicts, the
// seconds a region plays, the message that tells them, errors and a cancelled read.
#include "getduration.h"

#include "edits/edits.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "scorefixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using GetDurationTest = ScoreTest;

// A document's tempo sources, written with the suite's own record wrappers.
struct Tempo {
    // The first two kinds are written as tempo elements of the measure, the other three as an
    // expression definition with an assignment.
    enum What { Absolute, Relative, TextMarking, ShapeMarking, TextNoMarking } what;
    // The position may lie past the measure's length; one case puts a change at 6000 in a measure
    // of 4096.
    int measure, edu;
    double tempo; // absolute: quarters per minute; relative: thousandths; markings: quarters per minute
    // Read for the expression kinds alone. False leaves 0x400 out of the assignment's flag, and
    // the marking then counts from the start of its measure whatever edu says.
    bool positioned = true;
};

void PutPrefs(int divisor, int value) {
    EDTPlaybackPrefs p;
    p.tempoDivisor = int16_t(divisor);
    p.tempoValue = int16_t(value);
    ASSERT_TRUE(fx_saveglobal(TAG_PLAYBACKPREFS, 0, &p, sizeof p));
}

// Appends an element or an assignment of a new definition to the measure.
void Put(const Tempo& t) {
    // Static, so each marking gets a definition number not used before in this run, even after the
    // store was reset between cases.
    static int definition = 0;
    if (t.what == Tempo::Absolute || t.what == Tempo::Relative) {
        int inci = 0;
        EDTTempoElement el;
        // Probes the incidences from 0 until one does not load, which yields the first free one.
        // Several elements in one measure therefore follow each other instead of overwriting the
        // first.
        while (fx_loadother(TAG_TEMPOELEMENT, t.measure, inci, &el, sizeof el))
            ++inci;
        // The probe may have left the previous element's contents in el, so it is cleared before
        // the fields are set.
        el = EDTTempoElement{};
        el.edu = t.edu;
        if (t.what == Tempo::Relative) {
            el.value = int32_t(t.tempo);
            el.flags = TEF_RELATIVE;
        } else {
            // 60/1024 x value x unit / 65536 quarters per minute, with a quarter as unit.
            el.unit = 1024;
            // A tempo of 60 is stored as 65536, and 60/1024 x 65536 x 1024 / 65536 gives 60 again.
            // The cast truncates, but the tempi used in these tests come out as whole numbers (90
            // gives 98304), so results can be compared without a tolerance.
            el.value = int32_t(t.tempo * 65536.0 / 60.0);
        }
        ASSERT_TRUE(fx_saveother(TAG_TEMPOELEMENT, t.measure, inci, &el, sizeof el));
        return;
    }
    ++definition;
    const bool shape = t.what == Tempo::ShapeMarking;
    // One zeroed block serves both kinds of definition: a text expression saves all 760 bytes, a
    // shape expression the first 34. The fields set below lie within those 34.
    char def[760] = {};
    // A marking holds its tempo directly as beats per minute next to the beat's length, here a
    // quarter of 1024 EDU, without the scaling an element needs.
    int16_t a = int16_t(t.tempo), b = 1024;
    // The lowest bit is the only difference between a tempo marking and an expression that must
    // not affect the duration.
    uint16_t flags = t.what == Tempo::TextNoMarking ? 0x1000 : 0x1001;
    std::memcpy(def + 4, &a, 2);
    std::memcpy(def + 6, &b, 2);
    std::memcpy(def + 10, &flags, 2);
    if (shape)
        ASSERT_TRUE(fx_saveother(MAKETAG('O', '\x03', 'D', 'O'), definition, 0, def, 34));
    else
        ASSERT_TRUE(fx_savetextexpression(short(definition), def, 760, 0x19000000u));
    EDTScoreExpression2009 ex;
    ex.dynumber = int16_t(definition);
    ex.edu = int16_t(t.edu);
    // The shape bit has to match the kind of definition saved above, because text and shape
    // definitions are stored separately and may carry the same number.
    ex.flag = uint16_t((t.positioned ? 0x400 : 0) | (shape ? SEF_SHAPE : 0));
    ASSERT_TRUE(fx_createscoreexpression2009(short(t.measure), ex));
}

// Both ends lie on slot 1, and the members not set here stay zero. Positions are passed through
// unchecked so that tests can hand in ends outside their measure.
EREGION Region(int m1, int e1, int m2, int e2) {
    EREGION r{};
    r.start.slot = 1;
    r.start.measure = int16_t(m1);
    r.start.eduPosition = e1;
    r.end.slot = 1;
    r.end.measure = int16_t(m2);
    r.end.eduPosition = e2;
    return r;
}

// The length in EDU of a whole note and of the 4/4 measures the tests lay out. At 120 quarters per
// minute it lasts 2 seconds.
constexpr int kWhole = 4096;

// Each case writes its tempo sources into an empty store, reads the changes for the region and
// then asks for the seconds. With an absolute 60 halfway through measure 2, for example, measure 1
// takes 2 seconds, the next half measure 1 and the last half 2, together 5.
TEST_F(GetDurationTest, SecondsOfARegion) {
    struct Case {
        const char* name;
        std::vector<Tempo> tempi;
        EREGION region;
        double seconds;
        // The base tempo in quarters is value x 1024 / divisor: 120 with a divisor of 2048 plays
        // at 60, so one measure takes 4 seconds. Zero for both means that no preferences are
        // written at all.
        int divisor = 1024, value = 120;
    } cases[] = {
        {"no changes, four bars at 120", {}, Region(1, 0, 4, kWhole), 8.0},
        {"default tempo from a divisor of 2048", {}, Region(1, 0, 1, kWhole), 4.0, 2048, 120},
        {"missing preferences play at 120", {}, Region(1, 0, 1, kWhole), 2.0, 0, 0},
        {"region within measures", {}, Region(1, 2048, 2, 1024), 1.5},
        {"end past the measure's end stops at its end", {}, Region(1, 0, 1, 9999), 2.0},
        {"zero-length region", {{Tempo::Absolute, 1, 0, 30}}, Region(2, 1024, 2, 1024), 0.0},
        {"relative 500 halves the tempo", {{Tempo::Relative, 3, 0, 500}}, Region(1, 0, 4, kWhole), 12.0},
        {"absolute element mid-measure",
         {{Tempo::Absolute, 2, 2048, 60}},
         Region(1, 0, 2, kWhole),
         2.0 + 1.0 + 2.0},
        {"start tempo from far before the region",
         {{Tempo::Absolute, 2, 0, 60}},
         Region(10, 0, 10, kWhole),
         4.0},
        {"text tempo marking at its position",
         {{Tempo::TextMarking, 2, 2048, 60}},
         Region(1, 0, 2, kWhole),
         5.0},
        {"shape tempo marking", {{Tempo::ShapeMarking, 1, 0, 240}}, Region(1, 0, 2, kWhole), 2.0},
        {"unpositioned marking counts from the measure start",
         {{Tempo::TextMarking, 2, 2048, 60, false}},
         Region(2, 0, 2, kWhole),
         4.0},
        {"expression that is no tempo marking",
         {{Tempo::TextNoMarking, 1, 0, 60}},
         Region(1, 0, 1, kWhole),
         2.0},
        {"change past its measure's end takes effect at the end",
         {{Tempo::Absolute, 1, 6000, 60}},
         Region(1, 0, 2, kWhole),
         2.0 + 4.0},
        {"later change in the region's last measure beyond its end",
         {{Tempo::Absolute, 2, 3072, 30}},
         Region(1, 0, 2, 2048),
         3.0},
        {"relative change on top of an earlier one",
         {{Tempo::Absolute, 1, 0, 60}, {Tempo::Relative, 2, 0, 2000}},
         Region(1, 0, 2, kWhole),
         4.0 + 2.0},
        // A relative change scales the tempo in force where it stands, wherever the region starts.
        {"relative change at the region's start on the tempo before the region",
         {{Tempo::Absolute, 3, 0, 60}, {Tempo::Relative, 4, 0, 500}},
         Region(4, 0, 4, kWhole),
         8.0},
        {"relative change before the region on the tempo before it",
         {{Tempo::Absolute, 1, 0, 60}, {Tempo::Relative, 2, 0, 500}},
         Region(3, 0, 3, kWhole),
         8.0},
        {"relative change after a marking earlier in its measure",
         {{Tempo::TextMarking, 2, 0, 60}, {Tempo::Relative, 2, 2048, 500}},
         Region(1, 0, 2, kWhole),
         2.0 + 2.0 + 4.0},
    };
    for (const Case& c : cases) {
        // Without the reset, the elements and preferences of earlier cases would still be in
        // force, and the case without preferences would find some.
        FreshStore::Reset();
        fixture::PutMeasures(12);
        if (c.divisor || c.value) PutPrefs(c.divisor, c.value);
        for (const Tempo& t : c.tempi)
            Put(t);
        // A new object for each case, since the changes found are kept in the object.
        // ReadTempoChanges has to run before GetDuration, which works from that list.
        TGetDuration d(0);
        ASSERT_TRUE(d.ReadTempoChanges(c.region, nullptr)) << c.name;
        EXPECT_DOUBLE_EQ(d.GetDuration(c.region, false, nullptr), c.seconds) << c.name;
        // Whatever mass edit the read opened must be closed again when it returns.
        EXPECT_EQ(host::MassEditDepth(), 0) << c.name;
    }
    // Checked once after the table: no case may raise a conflict or an error, and passing false to
    // GetDuration keeps the result message away.
    EXPECT_TRUE(alerts.Transcript().empty()) << host::alerts::TranscriptText();
}

// Four measures hold 16 quarters, which take 8 seconds at 120. Thirty-two hold 128 quarters, or 64
// seconds, so the text has to carry over to 1 minute and 4 seconds.
TEST_F(GetDurationTest, MessageTellsMinutesAndSeconds) {
    struct Case {
        int measures;
        const char* text;
    } cases[] = {
        {4, "Calculated duration of the selected region is 0 minutes,    8.000 seconds."},
        {32, "Calculated duration of the selected region is 1 minutes,    4.000 seconds."},
    };
    for (const Case& c : cases) {
        // Empties the transcript so that the count of one below covers this case's message alone.
        host::alerts::Reset();
        fixture::PutMeasures(c.measures);
        PutPrefs(1024, 120);
        TGetDuration d(0);
        EREGION r = Region(1, 0, c.measures, kWhole);
        ASSERT_TRUE(d.ReadTempoChanges(r, nullptr));
        d.GetDuration(r, true, nullptr);
        ASSERT_EQ(alerts.Transcript().size(), 1u);
        EXPECT_EQ(alerts.Transcript()[0].text, c.text);
        EXPECT_EQ(alerts.Transcript()[0].style, 0);
    }
}

TEST_F(GetDurationTest, ConflictingTempiAreReportedOnceAndTheLaterWins) {
    fixture::PutMeasures(4);
    PutPrefs(1024, 120);
    Put({Tempo::Absolute, 3, 0, 120});
    // Two away from the element's 120 at the same place, which is more than the 1.5 that passes as
    // equal.
    Put({Tempo::TextMarking, 3, 0, 122});
    Put({Tempo::Absolute, 4, 0, 60});
    // A second and wider conflict, but in a measure after the region, so it must not add a
    // message.
    Put({Tempo::TextMarking, 4, 0, 90});
    TGetDuration d(0);
    EREGION r = Region(3, 0, 3, kWhole);
    ASSERT_TRUE(d.ReadTempoChanges(r, nullptr));
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].text,
              "There are conflicting tempo specifications in this document. The first one is at measure 3.");
    EXPECT_TRUE(d.conflictReported);
    ASSERT_EQ(d.changes.size(), 1u); // the backward pass stops at the start measure's own change
    // The marking replaced the element at the same position, so the survivor has the marking's
    // kind and its tempo of 122.
    EXPECT_EQ(d.changes[0].kind, 'e');
    EXPECT_DOUBLE_EQ(d.changes[0].tempo, 122.0);
}

TEST_F(GetDurationTest, ChangesStayOrderedOnePerPosition) {
    using C = TGetDuration::TempoChange;
    // The changes are handed to AddTempoChange in the order of added; kept is the list expected
    // afterwards, sorted by measure and then by edu. A difference of exactly 1.5, as between 80
    // and 81.5, still counts as the same tempo.
    struct Case {
        const char* name;
        std::vector<C> added;
        std::vector<C> kept;
        bool reported;
    } cases[] = {
        {"appended in order",
         {{'t', 1, 0, 60}, {'t', 1, 10, 70}, {'t', 2, 0, 80}},
         {{'t', 1, 0, 60}, {'t', 1, 10, 70}, {'t', 2, 0, 80}},
         false},
        {"inserted before a later one",
         {{'t', 2, 0, 80}, {'e', 1, 5, 70}, {'t', 1, 0, 60}},
         {{'t', 1, 0, 60}, {'e', 1, 5, 70}, {'t', 2, 0, 80}},
         false},
        {"same place within 1.5 replaces quietly",
         {{'t', 2, 0, 80}, {'e', 2, 0, 81.5}},
         {{'e', 2, 0, 81.5}},
         false},
        {"same place further apart is reported",
         {{'t', 2, 0, 80}, {'t', 3, 0, 60}, {'e', 2, 0, 90}},
         {{'e', 2, 0, 90}, {'t', 3, 0, 60}},
         true},
    };
    for (const Case& c : cases) {
        host::alerts::Reset();
        TGetDuration d(0);
        for (const C& a : c.added)
            d.AddTempoChange(a, nullptr);
        ASSERT_EQ(d.changes.size(), c.kept.size()) << c.name;
        for (size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(d.changes[k].kind, c.kept[k].kind) << c.name << " #" << k;
            EXPECT_EQ(d.changes[k].measure, c.kept[k].measure) << c.name << " #" << k;
            EXPECT_EQ(d.changes[k].edu, c.kept[k].edu) << c.name << " #" << k;
            EXPECT_DOUBLE_EQ(d.changes[k].tempo, c.kept[k].tempo) << c.name << " #" << k;
        }
        EXPECT_EQ(d.conflictReported, c.reported) << c.name;
        EXPECT_EQ(alerts.Transcript().size(), c.reported ? 1u : 0u) << c.name;
        if (c.reported) {
            // The message must name the place of the conflict, measure 2, although a change at
            // measure 3 was added in between.
            EXPECT_NE(alerts.Transcript()[0].text.find("at measure 2."), std::string::npos);
        }
    }
}

TEST_F(GetDurationTest, CurrentTempoAndTheNextChange) {
    TGetDuration d(0);
    // The preferences are set straight on the object and no read takes place, so this test needs
    // nothing in the store. 100 is the tempo before the first change.
    d.playbackPrefs.tempoDivisor = 1024;
    d.playbackPrefs.tempoValue = 100;
    d.AddTempoChange({'t', 2, 0, 60}, nullptr);
    d.AddTempoChange({'t', 2, 1024, 70}, nullptr);
    // A change is in force from its own position on: at 2/0 the tempo is already 60 and the next
    // change is the one at 2/1024.
    struct Case {
        int measure, edu;
        double tempo;
        int nextIndex; // -1: none
    } cases[] = {
        {1, 0, 100, 0}, {2, 0, 60, 1}, {2, 500, 60, 1}, {2, 1024, 70, -1}, {9, 0, 70, -1},
    };
    for (const Case& c : cases) {
        // Both outputs start with values that differ from the result for no next change, so the
        // checks fail if the call leaves them alone.
        TGetDuration::TempoChange* next = &d.changes[0];
        int index = 77;
        EXPECT_DOUBLE_EQ(d.GetCurrentTempo(c.measure, c.edu, &next, &index), c.tempo)
            << c.measure << "/" << c.edu;
        if (c.nextIndex < 0) {
            EXPECT_EQ(next, nullptr);
            // The index is 0 both for no next change and for the first one; only the pointer tells
            // the two apart.
            EXPECT_EQ(index, 0);
        } else {
            // Compares addresses: next points into the object's own list and is not a copy of the
            // change.
            EXPECT_EQ(next, &d.changes[size_t(c.nextIndex)]);
            EXPECT_EQ(index, c.nextIndex);
        }
    }
}

// Reading the changes succeeds in each case; the trouble shows only when the time is added up.
// GetDuration then gives 1 second and one message. A relative -500 on 120, for example, would mean
// a tempo of -60.
TEST_F(GetDurationTest, InconsistentPositionsGiveOneSecondAndAMessage) {
    struct Case {
        const char* name;
        std::vector<Tempo> tempi;
        EREGION region;
    } cases[] = {
        {"start past its measure's end", {}, Region(1, 5000, 2, 1024)},
        // A tempo of zero would give endless time.
        {"tempo of zero in force", {{Tempo::Absolute, 1, 1024, 0}}, Region(1, 0, 1, kWhole)},
        {"negative relative tempo", {{Tempo::Relative, 1, 0, -500}}, Region(1, 0, 1, kWhole)},
    };
    for (const Case& c : cases) {
        FreshStore::Reset();
        // The alerts are emptied along with the store, because each case expects exactly one
        // message.
        host::alerts::Reset();
        fixture::PutMeasures(2);
        PutPrefs(1024, 120);
        for (const Tempo& t : c.tempi)
            Put(t);
        TGetDuration d(0);
        ASSERT_TRUE(d.ReadTempoChanges(c.region, nullptr)) << c.name;
        EXPECT_DOUBLE_EQ(d.GetDuration(c.region, true, nullptr), 1.0) << c.name;
        ASSERT_EQ(alerts.Transcript().size(), 1u) << c.name;
        EXPECT_EQ(alerts.Transcript()[0].text, "There was an internal error calculating the duration")
            << c.name;
    }
}

TEST_F(GetDurationTest, BackwardReadStopsAtTheNearestChangeBeforeTheRegion) {
    fixture::PutMeasures(6);
    PutPrefs(1024, 120);
    Put({Tempo::Absolute, 1, 0, 60});
    Put({Tempo::Absolute, 3, 1024, 90});
    Put({Tempo::Absolute, 5, 2048, 30}); // inside the region: the read goes on past it
    Put({Tempo::Absolute, 6, 0, 45});    // after the region: never read
    TGetDuration d(0);
    EREGION r = Region(5, 0, 5, kWhole);
    ASSERT_TRUE(d.ReadTempoChanges(r, nullptr));
    // The change in measure 3 supplies the tempo at the region's start, so the one in measure 1 is
    // not needed and must not be in the list.
    ASSERT_EQ(d.changes.size(), 2u);
    EXPECT_EQ(d.changes[0].measure, 3);
    EXPECT_EQ(d.changes[1].measure, 5);
    // The first half of measure 5 plays at the 90 from measure 3 and takes 1.333 seconds; the
    // second half plays at 30 and takes 4.
    EXPECT_DOUBLE_EQ(d.GetDuration(r, false, nullptr), 2048 * 60.0 / 90 / 1024 + 2048 * 60.0 / 30 / 1024);
}

TEST_F(GetDurationTest, CancelStopsTheReadAndRollsBack) {
    fixture::PutMeasures(6);
    PutPrefs(1024, 120);
    Put({Tempo::Absolute, 2, 0, 60});
    Put({Tempo::Absolute, 5, 0, 90});
    TGetDuration d(0);
    host::CancelAtProgress(3); // measures 2 (backward), 3, then 4 is cancelled
    EXPECT_FALSE(d.ReadTempoChanges(Region(2, 0, 6, kWhole), nullptr));
    // The cancelled path has to close the mass edit too, or later edits would run nested inside
    // it.
    EXPECT_EQ(host::MassEditDepth(), 0);
    // What was read before the cancel stays in the list; measure 5 was not reached, so its change
    // is missing.
    ASSERT_EQ(d.changes.size(), 1u);
    EXPECT_EQ(d.changes[0].measure, 2);
}

} // namespace
