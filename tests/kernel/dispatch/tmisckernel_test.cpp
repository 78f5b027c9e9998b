// The per-run kernel: a fresh kernel, its score lists, result lines and change records.
#include <gtest/gtest.h>

#include <cstring>

#include "../../score/scorefixture.h"
#include "tmisckernel.h"
#include "tmisckernelmac.h"

namespace {

using KernelTest = ScoreTest;

TEST_F(KernelTest, AFreshKernelHasPageOneAndNothingLoaded) {
    TMiscKernelMac k;
    EXPECT_EQ(k.page, 1);
    EXPECT_EQ(k.window, nullptr);
    EXPECT_EQ(k.systems, nullptr);
    EXPECT_EQ(k.instruments, nullptr);
    EXPECT_EQ(k.groups, nullptr);
    // Starts as true, while each loaded flag starts as false.
    EXPECT_TRUE(k.transferEmpty);
    for (bool loaded : k.transferLoaded)
        EXPECT_FALSE(loaded);
    EXPECT_FALSE(k.enclosureValid);
    EXPECT_FALSE(k.spacingStep2);
    EXPECT_EQ(k.changedCharts2, 0);
    for (const TData& d : k.data) {
        EXPECT_EQ(d.val, 0);
        EXPECT_EQ(d.str, AnsiString());
    }
    EXPECT_EQ(k.textExpressions.Count(), 0);
    // The list is empty because it has not been read yet, and this flag tells that apart from a
    // score without expressions.
    EXPECT_TRUE(k.textExpressions.mustLoad);
    EXPECT_TRUE(k.scoreExpressions.items.empty());
    // The combined value is 0 only if font, size and effects are all 0.
    EXPECT_EQ(k.chordFont.font | k.chordFont.size | k.chordFont.effects, 0);
    // The dialog's own state.
    EXPECT_TRUE(k.saveOptions);
    EXPECT_FALSE(k.timerStarted);
    EXPECT_FALSE(k.subDialog);
    EXPECT_FALSE(k.initDone);
    EXPECT_EQ(k.itemCount, 30);
    EXPECT_EQ(k.listItem, 0);
    EXPECT_EQ(k.posX, 0);
    EXPECT_EQ(k.posY, 0);
}

// Goes through the orders in which the lists can be loaded and freed: load over load, free twice,
// and load with only the destructor left to free.
TEST_F(KernelTest, ScoreListsAreReplacedOnReloadAndFreedOnce) {
    fixture::PutStaff(1, u"Flute");
    fixture::PutStaff(2, u"Oboe");
    fixture::PutList(0, {{1, 0}, {2, -300}});
    fixture::PutMeasures(4);
    fixture::PutSystems({{1, 5}});
    fixture::PutGroup(1, 1, 2, u"Winds");
    {
        TMiscKernel k;
        k.LoadLists();
        ASSERT_NE(k.instruments, nullptr);
        ASSERT_NE(k.groups, nullptr);
        ASSERT_NE(k.systems, nullptr);
        // Two staves in the list, one group and one system, as put into the score above.
        EXPECT_EQ(k.instruments->Size(), 2);
        EXPECT_EQ(k.groups->count, 1);
        EXPECT_EQ(k.systems->Count(), 1);
        k.LoadLists(); // the earlier lists go first
        k.DisposeOfLists();
        // Disposal must also clear the pointers. The second call below and the destructor rely on
        // that to avoid freeing the same list twice.
        EXPECT_EQ(k.instruments, nullptr);
        EXPECT_EQ(k.groups, nullptr);
        EXPECT_EQ(k.systems, nullptr);
        // Nothing is loaded at this point, so the call must accept null lists.
        k.DisposeOfLists();
        k.LoadLists(); // the destructor frees these
    }
}

TEST_F(KernelTest, OnlyTheDialogKernelKeepsResultLines) {
    TMiscKernel plain;
    TMiscKernelMac dialog;
    // MacListAdd differs from ListAdd in the plain kernel: the call is accepted but neither stored
    // nor counted, so the count stays at 0.
    for (TMiscKernel* k : {static_cast<TMiscKernel*>(&plain), static_cast<TMiscKernel*>(&dialog)}) {
        k->MacListAdd(eu16string("meas 1-3"));
        k->MacListAdd(eu16string("meas 7"));
    }
    EXPECT_EQ(plain.listCount, 0);
    EXPECT_EQ(dialog.listCount, 2);
    ASSERT_EQ(dialog.listTexts.size(), 2u);
    EXPECT_EQ(dialog.listTexts[1], eu16string("meas 7"));

    // Clearing through a base reference must reach the dialog's own version, since the texts are
    // stored only there.
    TMiscKernel& asKernel = dialog;
    asKernel.MacClearList();
    EXPECT_EQ(dialog.listCount, 0);
    EXPECT_TRUE(dialog.listTexts.empty());
}

TEST(KernelRecords, EmptyEntriesAndChangeRecordsHoldZeros) {
    const EXENTRY zero{};
    // Comparing the whole record covers each of its fields, including those that the test does not
    // name.
    auto isZero = [&](const EXENTRY& e) {
        EXENTRY copy = e; // compare the packed record as bytes
        return std::memcmp(&copy, &zero, sizeof copy) == 0;
    };
    // Declared without braces on purpose: the zeros must come from the type itself, not from the
    // way it is initialised here.
    EXENTRY e;
    EXPECT_EQ(e.numNotes, 0);
    EXPECT_TRUE(isZero(e));

    // The record embeds a copy of an entry, so the entry too has to start as zeros, along with the
    // number, the tuplet index and the flags.
    TNSPchanges change;
    EXPECT_EQ(change.entryNumber, 0);
    EXPECT_EQ(change.tupletIndex, 0);
    EXPECT_FALSE(change.lyricsRemoved || change.hiddenRemoved || change.glissandoMarked ||
                 change.entryDeleted || change.graceSpacingSet);
    EXPECT_TRUE(isZero(change.entry));

    // The two arguments differ so that a swap of measure index and layer would show. The rest of
    // the record starts at zero.
    TEntryRecord source(3, 2);
    EXPECT_EQ(source.measureIndex, 3);
    EXPECT_EQ(source.layer, 2);
    EXPECT_EQ(source.articulationCount, 0);
    EXPECT_EQ(source.expressionCount, 0);
    EXPECT_TRUE(isZero(source.entry));
}

} // namespace
