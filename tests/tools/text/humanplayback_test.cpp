// Human-playback markers: the look-back of the off marker, replacing an on marker, the question of
// removing off markers, and the document's playback settings.
#include "fxutilspecs.h"
#include "humanplayback.h"

#include <gtest/gtest.h>

#include "hostyear.h"
#include "people/alerts.h"
#include "scriptedalerts.h"
#include "textexpressionfixture.h"

namespace {

using namespace exprfixture;

// Checks the routines that write, look for and remove human-playback markers, and the readers of
// the document's playback settings. Each marker test starts from 40 empty measures and three
// expression definitions. Mark places a definition on staff 1, a routine runs, and Assignments
// reads back which definitions the measure then holds. The routines work on the document store
// alone, so what one call writes is what the next call finds. Tests that run a table of
// independent cases therefore rebuild or reset the store before each case.
struct Markers : ExpressionTest {
    void SetUp() override {
        ExpressionTest::SetUp();
        PutMeasures(40);
        // 1 an off marker, 2 an on marker, 3 something else.
        PutDefinitions({{1, u"<HP off>", u"", 17}, {2, u"<HP on>", u"", 16}, {3, u"dolce"}});
    }
    // Markers of staff 1 shown on that staff only.
    static void Mark(int measure, int definition, uint16_t flag = SEF_ONEINSTONLY) {
        PutAssignment(measure, definition, 1, flag);
    }
};

TEST_F(Markers, TheOffMarkerLooksBack) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> marks; // measure, definition
        bool added;
    } cases[] = {
        {"nothing before", {}, true},
        {"off 10 before", {{20, 1}}, false},
        {"on after off", {{20, 1}, {25, 2}}, true},
        {"on and off in one measure", {{25, 1}, {25, 2}}, true},
        {"off further back than 25", {{4, 1}}, true},
        {"other expressions only", {{29, 3}}, true},
    };
    // The off marker goes to measure 30, and the nearest earlier marker decides. An off at 20 is
    // 10 measures back and still in force, so nothing is added. An on at 25 ends that off, and an
    // off at 4 is 26 measures back, out of reach.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run by hand so that each case starts without the previous case's markers. The pair stays
        // balanced with the SetUp and TearDown that the test framework calls around the whole
        // test.
        TearDown();
        SetUp();
        for (auto [m, d] : c.marks)
            Mark(m, d);
        EXPECT_EQ(TurnHumanPlaybackOff(1, 30), c.added);
        EXPECT_EQ(Assignments(30).size(), c.added ? 1u : 0u);
    }
}

TEST_F(Markers, AnOnMarkerInTheMeasureIsReplaced) {
    Mark(30, 2);
    Mark(30, 3);
    ASSERT_TRUE(TurnHumanPlaybackOff(1, 30));
    const std::vector<int> now = Assignments(30);
    // Two before and two after: the on marker went, the unrelated expression stayed, and the off
    // marker was added behind it.
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], 3);
    // The label is found by its playback word: the existing off definition.
    EXPECT_EQ(now[1], 1);
    // An off marker there already: nothing.
    Mark(31, 1);
    EXPECT_FALSE(TurnHumanPlaybackOff(1, 31));
}

TEST_F(Markers, OnMarkersOnlyWhereNoneIs) {
    Mark(5, 1);
    TurnHumanPlaybackOn(1, 5);
    // The off marker already in the measure blocks the on marker, so the count stays 1.
    EXPECT_EQ(Assignments(5).size(), 1u);
    TurnHumanPlaybackOn(1, 6);
    EXPECT_EQ(Assignments(6), std::vector<int>{2});
    // A marker shown on all staves is not seen.
    Mark(7, 1, 0);
    TurnHumanPlaybackOn(1, 7);
    EXPECT_EQ(Assignments(7).size(), 2u);
}

// Markers the routines write are the ones they look for later, in the same run or the next.
TEST_F(Markers, WrittenMarkersAreFoundAgain) {
    // This also drops the fixture's three definitions, and only the measures are put back. The
    // routines must create their own definitions, numbered in order of first use: off becomes 1
    // and on becomes 2.
    FreshStore::Reset();
    PutMeasures(40);
    struct Step {
        const char* name;
        char call; // 'f' off, 'n' on
        int measure;
        bool added;
        std::vector<int> there; // the measure's definitions afterwards
    } steps[] = {
        {"off where nothing is", 'f', 10, true, {1}},
        {"off again later: already off", 'f', 12, false, {}},
        {"off again in the same measure", 'f', 10, false, {1}},
        {"on where the off marker is: nothing", 'n', 10, false, {1}},
        {"on later", 'n', 15, true, {2}},
        {"off after the on", 'f', 20, true, {1}},
        {"off over the on marker: looking back finds the off at 10", 'f', 15, false, {2}},
    };
    // The steps share one store and depend on their order. The off at 20 is added only because the
    // on written at 15 is nearer than the off at 10.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const size_t before = Assignments(s.measure).size();
        if (s.call == 'f') {
            EXPECT_EQ(TurnHumanPlaybackOff(1, s.measure), s.added);
        } else {
            TurnHumanPlaybackOn(1, s.measure);
            // Whether a marker was added is judged by the count before and after the call.
            EXPECT_EQ(Assignments(s.measure).size(), before + (s.added ? 1 : 0));
        }
        EXPECT_EQ(Assignments(s.measure), s.there);
    }
    EXPECT_NE(DefinitionText(1).find(u"<HP off>"), std::u16string::npos);
    EXPECT_NE(DefinitionText(2).find(u"<HP on>"), std::u16string::npos);
    bool asked = false, answer = false;
    alerts.Next(host::alerts::Yes);
    // The measure comes first and the staff second here, the reverse of TurnHumanPlaybackOff.
    EXPECT_TRUE(RemoveHPoffExpressions(10, 1, asked, answer, L"Remove the markers?"));
    EXPECT_TRUE(Assignments(10).empty());
}

TEST_F(Markers, RemovingOffMarkersAsksOnce) {
    Mark(3, 1, 0); // shown on all staves: removed all the same
    Mark(3, 3);
    Mark(3, 1);
    Mark(4, 1);
    bool asked = false, answer = false;
    alerts.Next(host::alerts::Yes);
    EXPECT_TRUE(RemoveHPoffExpressions(3, 1, asked, answer, L"Remove the markers?"));
    EXPECT_EQ(Assignments(3), std::vector<int>{3});
    // No second answer is queued: asked and answer carry the first reply over, so the caller must
    // keep both variables for a whole run.
    EXPECT_TRUE(RemoveHPoffExpressions(4, 1, asked, answer, L"Remove the markers?"));
    EXPECT_EQ(alerts.Transcript().size(), 1u);

    Mark(5, 1);
    // The answer starts as true, so the refusals below can only come from the No given to the
    // alert.
    bool asked2 = false, answer2 = true;
    alerts.Next(host::alerts::No);
    EXPECT_FALSE(RemoveHPoffExpressions(5, 1, asked2, answer2, L"Remove the markers?"));
    Mark(6, 1);
    EXPECT_FALSE(RemoveHPoffExpressions(6, 1, asked2, answer2, L"Remove the markers?"));
    EXPECT_EQ(Assignments(5).size(), 1u);
    EXPECT_EQ(Assignments(6).size(), 1u);
    EXPECT_EQ(alerts.Transcript().size(), 2u);
}

TEST_F(Markers, DocumentSettings) {
    const EXTAG tag = MAKETAG('O', '\x03', 'h', 'p');
    struct Case {
        int year;
        bool record;
        uint16_t flags;
        int16_t off;
        bool kind0, kind1;
    } cases[] = {
        {2003, true, 0x8000, 0, false, false}, {2014, false, 0, 0, true, true},
        {2014, true, 0x8000, 0, true, true},   {2014, true, 0, 0, false, true},
        {2014, true, 0x8000, 1, false, false}, {2004, true, 0, 0, true, true},
        {2004, true, 0, 1, false, false},
    };
    // From 2014 on these rows, a clear 0x8000 bit turns off kind 0 only, while a nonzero value at
    // byte 12 turns off both. The 2004 rows stay on without the bit, and 2003 is off whatever the
    // record holds.
    for (const Case& c : cases) {
        FreshStore::Reset();
        HostYear = c.year;
        if (c.record) {
            std::vector<uint8_t> rec(36, 0);
            std::memcpy(rec.data(), &c.flags, 2);
            std::memcpy(rec.data() + 12, &c.off, 2);
            ASSERT_TRUE(SaveBytes(tag, Other(1), rec));
        }
        EXPECT_EQ(IsHumanPlaybackOnFor(0), c.kind0) << c.year << c.flags << c.off;
        // The kind1 column is read with argument 2, not 1.
        EXPECT_EQ(IsHumanPlaybackOnFor(2), c.kind1) << c.year << c.flags << c.off;
    }
    FreshStore::Reset();
    HostYear = 2014;
    EXPECT_FALSE(GetUsing2004AccidentalLogic());
    ASSERT_TRUE(SaveBytes(MAKETAG('o', 't', '2', '2'), Other(-2),
                          std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(GetUsing2004AccidentalLogic());
    // The record is still stored, so the false result comes from the host year alone.
    HostYear = 2003;
    EXPECT_FALSE(GetUsing2004AccidentalLogic());
}

} // namespace
