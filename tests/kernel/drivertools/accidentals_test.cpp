// The Accidentals tool's rules applied by the second region driver, note by note.
#include "accidentals.h"

#include <gtest/gtest.h>

#include <vector>

#include "respellfixture.h"

namespace {

// A = accidental shown, Z = frozen, T = tied from before; '-' for none of them.
std::string Marks(const EXENTRY&, const EXNOTE& n) {
    const uint32_t f = n.flags;
    std::string out;
    if (f & NF_ACCISHOWN) out += "A";
    if (f & NF_ACCIFROZEN) out += "Z";
    if (f & NF_TIEEND) out += "T";
    return out.empty() ? "-" : out;
}

// An expected string lists the entries of one measure separated by blanks, with the notes of a
// chord joined by '+', so "AZ+AZ -+-" is a marked chord followed by an unmarked one.
struct AccCase {
    const char* name;
    TAccidentalsOptions options;
    const char* music; // staff 1 from measure 1, key C
    int last;
    std::vector<int> systemStarts;     // first measures of the systems; none: no systems
    std::vector<std::string> expected; // per measure
};

// Turns option numbers counted from 1 into fields: Opt({3, 5}) sets sharpsFlats and removeRepeats.
// A number must lie between 1 and 9, as it indexes the array directly.
TAccidentalsOptions Opt(std::initializer_list<int> on) {
    TAccidentalsOptions o;
    bool* items[] = {&o.unfreeze,   &o.check,      &o.sharpsFlats,       &o.naturals,      &o.removeRepeats,
                     &o.wholeChord, &o.removeTied, &o.systemSharpsFlats, &o.systemNaturals};
    for (int n : on)
        *items[n - 1] = true;
    return o;
}

// In the first case the second F#4 repeats its neighbour and loses the accidental, the fourth note
// keeps it because G4 lies between, and the first F#4 of measure 2 shows it again since a sharp is
// not compared across the bar line. The naturals case differs there: C4 at the start of measure 2
// counts as a repeat.
const AccCase kCases[] = {
    {"ImmediateRepeatLosesItsAccidentalButNotAtTheBarLine",
     Opt({3, 5}),
     "F#4:4 F#4:4 G4:4 F#4:4 | F#4:2 F#4:2",
     2,
     {},
     {"AZ - - AZ", "AZ -"}},
    {"RepeatedNaturalComparesAcrossTheBarLine",
     Opt({4, 5}),
     "C4:2 C4:2 | C4:2 D4:2",
     2,
     {},
     {"AZ -", "- AZ"}},
    {"OtherAlterationOnTheSameStepKeepsIt", Opt({3, 5}), "F#4:2 F##4:2", 1, {}, {"AZ AZ"}},
    {"ChordRepeatedLosesOnlyMatchingNotes",
     Opt({3, 5}),
     "C#4+F#4:4 C#4+F#4:4 D4+F#4:4 D4+G#4:4",
     1,
     {},
     {"AZ+AZ -+- -+- -+AZ"}},
    {"WholeChordModeNeedsTheIdenticalChord",
     Opt({3, 5, 6}),
     "C#4+F#4:4 C#4+F#4:4 D4+F#4:4 F#4:4",
     1,
     {},
     {"AZ+AZ -+- -+AZ AZ"}},
    {"TiedFromTheMeasureStartIsNoRepetition", Opt({3, 5}), "F#4~:1 | ~F#4:2 F#4:2", 2, {}, {"AZ", "AZT AZ"}},
    {"TieStartBeforeMarksTheNoteTied",
     Opt({7}),
     "G4~:1 | G4{f=0x1000000}:2 A4{f=0x1000000}:2",
     2,
     {},
     {"-", "T A"}},
    {"TiedNoteLosesItsAccidental", Opt({3, 7}), "F#4~:2 ~F#4:2", 1, {}, {"AZ T"}},
    {"CheckClearsShownAndUnfreezeClearsFrozen", Opt({1, 2}), "C4{f=0x1800002}:2 D4{f=0x2}:2", 1, {}, {"- -"}},
    {"UnfreezingAloneLeavesTheFrameAsItWas", Opt({}), "C4{f=0x2}:2 D4{f=0x1000002}:2", 1, {}, {"Z AZ"}},
    {"SystemStartsGetAccidentalsOnTheirFirstBeat",
     Opt({8, 9}),
     "F#4+C5:2 F#4:2 | F#4+C5:1 | G4:1",
     3,
     {1, 3},
     {"A+A -", "-+-", "A"}},
    {"SystemRuleOnlyForItsKindOfNote", Opt({8}), "F#4+C5:1 | C5:1", 2, {1, 2}, {"A+-", "-"}},
};

struct AccidentalsTest : RespellTest, testing::WithParamInterface<AccCase> {};

TEST_P(AccidentalsTest, AppliesTheRules) {
    const AccCase& c = GetParam();
    TStaffSystems systems(nullptr);
    // Only the systems of the case may count, so the list is emptied whatever the constructor put
    // there.
    systems.systems.clear();
    for (size_t i = 0; i < c.systemStarts.size(); ++i) {
        EDTStaffSystemSpec2005 spec{};
        spec.firstMeasure = int16_t(c.systemStarts[i]);
        // nextMeasure is exclusive: starts {1, 3} with last 3 give the pairs 1 to 3 and 3 to 4,
        // that is measures 1-2 and measure 3.
        spec.nextMeasure = int16_t(i + 1 < c.systemStarts.size() ? c.systemStarts[i + 1] : c.last + 1);
        systems.systems.push_back(spec);
    }
    const TAccidentalsOptions options = c.options;
    // The hook holds references to options and systems, so both have to live until Run has
    // returned.
    kernel.work = [&](TLoop2Step& s) { return AccidentalsEntry(s, options, &systems); };
    Run("staff 1\nmeasure 1-" + std::to_string(c.last) + "\nmusic 1 1\n" + c.music + "\n", c.last, 41);
    for (int m = 1; m <= c.last; ++m)
        EXPECT_EQ(Measure(m, Marks), c.expected[size_t(m - 1)]) << "measure " << m;
}

INSTANTIATE_TEST_SUITE_P(Rules, AccidentalsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RespellTest, CheckMarksTheEntryForTheHost) {
    const TAccidentalsOptions options = Opt({2});
    kernel.work = [&](TLoop2Step& s) { return AccidentalsEntry(s, options, nullptr); };
    Run("staff 1\nmeasure 1\nmusic 1 1\n C4:2 r:2\n", 1, 41);
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    const uint16_t note = f->entries[0].flags2, rest = f->entries[1].flags2;
    // Comparing with the whole mask requires each bit of EF2_EXTRACTED to be set on the note,
    // while the rest must have none of them.
    EXPECT_EQ(note & EF2_EXTRACTED, EF2_EXTRACTED);
    EXPECT_EQ(rest & EF2_EXTRACTED, 0);
    FX_FreeTGF(f, FX_VERSION);
}

TEST(AccidentalsKey, NonstandardKeyChangesNothingAndWarnsOnce) {
    ScriptedAlerts alerts;
    // The warning is given once and remembered in a global, so it is cleared here for a known
    // start and again at the end for the tests that follow.
    warnedNonLinearKey = false;
    EXENTRY entry{};
    entry.flags = EF_NOTE;
    entry.numNotes = 1;
    entry.notes[0].harmAlt = 1;
    EXTGF2005a frame{};
    frame.entries = &entry;
    frame.count = 1;
    // The step is put together by hand without a driver; it points at the local frame and entry,
    // which must outlive the calls.
    TLoop2Step s;
    s.frame = &frame;
    s.concertKey = 0x0200; // mode 2: not a standard key
    const TAccidentalsOptions options = Opt({3});
    for (int run = 0; run < 3; ++run)
        EXPECT_FALSE(AccidentalsEntry(s, options, nullptr));
    EXPECT_FALSE(s.changed);
    const uint32_t flags = entry.notes[0].flags;
    EXPECT_EQ(flags, 0u);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("standard key signatures only"), std::string::npos);
    // A standard key works again without a further message.
    s.concertKey = 0;
    EXPECT_TRUE(AccidentalsEntry(s, options, nullptr));
    EXPECT_EQ(alerts.Transcript().size(), 1u);
    warnedNonLinearKey = false;
}

} // namespace
