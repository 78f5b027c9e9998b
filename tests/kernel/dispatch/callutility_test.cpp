// A tool run through the engine and dispatch: the tools whose work lives in the region drivers'
// hooks (Find, Reset, Compare Entries) with their result lists, and what a run leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dispatchfixture.h"
#include "commandglobals.h"
#include "commands/hostcommands.h"
#include "detectscoreorpart.h"
#include "hostyear.h"
#include "ddef.h"
#include "doc/document.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "fxrecords.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "listkernel.h"
#include "optionstring.h"
#include "pdk_records_specs.h"
#include "scoretext/scoretext.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "store/kitcalls.h"
#include "suiteglobals.h"
#include "transposedview.h"

namespace {

using Dispatch = DispatchTest;

// The tests below lean on these notes. On staff 1, measure 2 holds C#4 beside Db4, the same key
// spelled two ways, and measure 4 has its entry in layer 2. Staff 2 has C4 in measures 1 to 3 and
// D4 in measure 4.
const char* const kFour = "staff 1\nstaff 2\nmeasure 1-4\nmusic 1 1\n C4:1 | C#4:2 Db4:2 | C4:1\n"
                          "music 1 4 layer 2\n C4:1\nmusic 2 1\n C4:1 | C4:1 | C4:1 | D4:1\n";

TEST_F(Dispatch, FindListsRunsOfFoundMeasures) {
    Score(kFour);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> options;
        EREGION selection;
        std::vector<std::string> lines;
    } cases[] = {
        {"every measure with entries", {{2, 1}}, Region(1, 1, 0, 1, 4, 0x7FFFFFFF), {"meas 1-4"}},
        {"a shown layer counts alone", {{2, 1}}, Region(1, 3, 0, 1, 4, 0x7FFFFFFF), {"meas 3-4"}},
        {"enharmonic oddities", {{3, 1}}, Region(1, 1, 0, 2, 4, 0x7FFFFFFF), {"meas 2"}},
        {"nothing asked, nothing found", {}, Region(1, 1, 0, 2, 4, 0x7FFFFFFF), {"Nothing found."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(32, c.options, c.selection), 1) << c.name;
        // The whole list is compared, so lines kept from the previous row's run would fail the
        // test. Adjoining measures are joined into one line, as in "meas 1-4".
        EXPECT_EQ(kernel.lines, c.lines) << c.name;
    }
    EXPECT_EQ(host::CommittedEdits().back(), "MV Find");
}

TEST_F(Dispatch, FindSearchesSyllablesOfEveryKindIgnoringCase) {
    Score("staff 1\nmeasure 1-3\nlyrics verse 1 \"Hel-lo there\"\nlyrics chorus 2 \"Amen\"\n"
          "music 1 1\n C4:1,ly=v1 | C4:2,ly=v1 C4:2,ly=c2 | C4:1,ly=v1\n");
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"lo", {"meas 2"}},   // the syllable without its hyphen
        {"AMEN", {"meas 2"}}, // a chorus syllable, upper-cased on both sides
        {"there", {"meas 3"}},
        {"hello", {"Nothing found."}}, // syllables, not words
    };
    for (const Case& c : cases) {
        // The search text is a string, which the integer option pairs taken by Run cannot carry.
        // The defaults are therefore loaded by hand, the text is put in, and the selection is made
        // before Engine is called directly.
        DataDefaults(Dialog[32], 32, 1, kernel.data);
        kernel.data[5].str = AnsiString(c.text);
        EXPECT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 3, 0x7FFFFFFF)));
        EXPECT_EQ(kernel.Engine(32, 1, 1, true, true), 1) << c.text;
        EXPECT_EQ(kernel.lines, c.lines) << c.text;
    }
}

TEST_F(Dispatch, ResetSetsTheMeasureFlagsAskedForAndKeepsEachOne) {
    Score(kFour);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> options;
        uint16_t flags, flags2;
    } cases[] = {
        {"smart shape bits", {{3, 1}}, 0x2000, 0},
        // The second flag word is saved even when the first does not change.
        {"expression bits alone", {{4, 1}}, 0, 0x4000},
        {"both", {{3, 1}, {4, 1}}, 0x2000, 0x4000},
    };
    for (const Case& c : cases) {
        // A new store for each row, because flags set by one row would still be in the measures:
        // 0x2000 from the first row would break the second, which expects 0 in the first flag
        // word.
        FreshStore::Reset();
        Score(kFour);
        EXPECT_EQ(Run(58, c.options, Region(1, 2, 0, 1, 3, 0x7FFFFFFF)), 1) << c.name;
        for (int m = 1; m <= 4; ++m) {
            EDTMeasureSpec2014 spec;
            ASSERT_TRUE(fx_loadmeasurespec(short(m), spec));
            // The region covers measures 2 and 3; measures 1 and 4 are loaded as well, to show
            // that the run stays inside its selection.
            const bool inside = m == 2 || m == 3;
            EXPECT_EQ(spec.flags, inside ? c.flags : 0) << c.name << " measure " << m;
            EXPECT_EQ(spec.flags2, inside ? c.flags2 : 0) << c.name << " measure " << m;
        }
    }
}

TEST_F(Dispatch, CompareEntriesReadsThenComparesAnotherStaff) {
    Score(kFour);
    // The first run stores the four entries of staff 2 in the kernel, and the second compares
    // staff 1 with them, so the order matters and both must use the same kernel. Measure 2 differs
    // by C#4 and Db4 against C4, measure 4 by C4 against D4.
    EXPECT_EQ(Run(63, {{2, 0}}, Region(2, 1, 0, 2, 4, 0x7FFFFFFF), 3), 1);
    EXPECT_EQ(kernel.lines, std::vector<std::string>{"Data has been read."});
    EXPECT_EQ(kernel.entryRecords.size(), 4u);
    EXPECT_EQ(Run(63, {{2, 0}}, Region(1, 1, 0, 1, 4, 0x7FFFFFFF), 1), 1);
    EXPECT_EQ(kernel.lines, (std::vector<std::string>{"meas 2", "meas 4"}));

    // The answer has to be queued before the run that raises the alert. That run selects staves 1
    // and 2, which the tool refuses.
    alerts.Next(host::alerts::OK);
    const std::string before = host::scoretext::Dump();
    EXPECT_EQ(Run(63, {}, Region(1, 1, 0, 2, 4, 0x7FFFFFFF), 1), 0);
    EXPECT_EQ(alerts.Transcript().back().text, "Please select exactly one staff.");
    EXPECT_EQ(host::scoretext::Dump(), before) << "a refused walk rolls its mass edit back";
}

TEST_F(Dispatch, APreconditionFailsBeforeAnyMassEditInTheUsersLanguage) {
    Score(kFour);
    // Indexed by the language number, 0 for English and 1 for German. In the rows below, tool 27
    // is refused for a start at 512 inside measure 1 and tool 35 for an end at 1024 inside measure
    // 4.
    const char* const whole[2] = {"This plug-in requires that complete measures be selected.",
                                  "Dieser Plug-In erfordert, dass vollständige Takte ausgewählt sind."};
    struct Case {
        int tool;
        EREGION selection;
        int lang;
    } cases[] = {
        {27, Region(1, 1, 512, 2, 4, 0x7FFFFFFF), 0},
        {35, Region(1, 1, 0, 2, 4, 1024), 0},
        {27, Region(1, 1, 512, 2, 4, 0x7FFFFFFF), 1},
        {35, Region(1, 1, 0, 2, 4, 1024), 1},
    };
    for (const Case& c : cases) {
        language = c.lang;
        EXPECT_EQ(Run(c.tool, {}, c.selection), 0) << c.tool;
        EXPECT_EQ(alerts.Transcript().back().text, whole[c.lang]) << c.tool;
        EXPECT_EQ(host::MassEditDepth(), 0);
    }
    // The language is a global, so it goes back to 0 for the tests that follow.
    language = 0;
}

TEST_F(Dispatch, ShiftSystemOptimizationAsksToStartAtTheBeginningOfTheFile) {
    Score(kFour);
    alerts.Next(host::alerts::No);
    DataDefaults(Dialog[54], 54, 1, kernel.data);
    EXPECT_EQ(kernel.Engine(54, 1, 1, true, true), 0);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].tag, 23);
    // Answering No makes Engine return 0, yet the edit is still listed as committed, unlike a
    // failed precondition, which opens none.
    EXPECT_EQ(host::CommittedEdits().back(), "MV Shift System Optimization");
}

// A routine that asks the host to respace measures 2 to 3 after it.
bool AsksForRespacing(TMiscKernel& k, int) {
    // The routine merely leaves a request in the kernel; the host commands are issued once it has
    // returned.
    k.respace = true;
    k.respaceFirst = 2;
    k.respaceLast = 3;
    return true;
}

TEST_F(Dispatch, ARespacingRequestRunsTheHostsNoteSpacingOverThoseMeasures) {
    Score(kFour);
    host::commands::Reset();
    const TToolRoutine kept = ToolRoutine(81);
    SetToolRoutine(81, AsksForRespacing);
    const EREGION selection = Region(1, 1, 0, 1, 4, 0x7FFFFFFF);
    EXPECT_EQ(Run(81, {}, selection), 1);
    // The routine table outlives this test, so the former entry for tool 81 is put back before
    // anything is checked.
    SetToolRoutine(81, kept);
    std::vector<std::string> asked;
    for (const auto& e : host::commands::Log())
        asked.push_back(e.name);
    EXPECT_EQ(asked, (std::vector<std::string>{"TOMs", "TOEd", "MSpN"}));
    // The request is cleared once served, so a later run with this kernel does not respace again.
    EXPECT_FALSE(kernel.respace);
    // Respacing covers measures 2 to 3 while the run was given 1 to 4, so the selection must be
    // back to the full region afterwards.
    const EREGION now = host::selection::Selected();
    EXPECT_EQ(std::memcmp(&now, &selection, sizeof now), 0) << "the run's region is current again";
}

// A host that does not start the run's mass edit: the run could not be rolled back, so it does not
// start, and the document stays as it was.
TEST_F(Dispatch, ARunWithoutItsMassEditDoesNotStart) {
    Score(kFour);
    const std::string before = host::DocumentText(host::TheStore());
    EREGION selection = Region(1, 2, 0, 1, 4, 0x7FFFFFFF);
    PSelRegion = &selection; // as the invoke sets it
    FXHost_Withdraw("FX_StartMassEdit", true);
    EXPECT_EQ(Run(41, {}, selection), 0) << "Accidentals";
    // The host call is given back before the checks, so a failing one cannot leave it withdrawn
    // for later tests.
    FXHost_Withdraw("FX_StartMassEdit", false);
    EXPECT_EQ(host::UndoDepth() + host::MassEditDepth(), 0);
    // Compared inside EXPECT_TRUE, so a failure does not print both document texts in full.
    EXPECT_TRUE(host::DocumentText(host::TheStore()) == before);
}

TEST_F(Dispatch, TheRunKnowsWhetherTheScoreOrAPartIsInFront) {
    const uint32_t keep = HostVersionWord;
    HostVersionWord = 0x19000000;
    // Part 3 comes first and 0, the score, last, so the loop ends with the score in front again.
    // BasicInit is called after each change because the flags are set there.
    for (int part : {3, 0}) {
        host::commands::SetCurrentPart(part);
        kernel.BasicInit();
        EXPECT_EQ(CurrentPartID, part);
        EXPECT_EQ(inscore, part == 0);
        EXPECT_EQ(inpart, part != 0);
    }
    HostVersionWord = keep;
}

} // namespace
