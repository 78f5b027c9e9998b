// Undo and mass edits: rollback restores the store byte for byte, level by level; names, depth,
// progress and the scripted cancel.
#include "freshstore.h"

#include <random>
#include <string>

#include "store/tagregistry.h"

namespace {

using Edits = FreshStore;

// Fills the record store with random operations, copies it, and checks that cancelling an edit
// brings back the records of the copy. Undo edits, mass edits and command runs are nested levels
// over one shared store: ending a level hands its changes to the level around it, cancelling it
// takes them back together with anything already committed inside. The copy has to be taken before
// the level opens, since it is the only witness of the earlier state. The random numbers come from
// fixed seeds, so a failing seed can be run again.
constexpr EXTAG kTags[] = {MAKETAG('S', 'O', 'D', 'Y'), MAKETAG('O', '\x08', 'S', 'x'),
                           MAKETAG('S', 'D', 'C', 'h'), MAKETAG('E', '\x03', 'T', 'P'),
                           MAKETAG('p', 'f', 'd', 'f'), host::TAG_MEASURE_SPEC,
                           host::TAG_TEXT_BLOCK};

// One random save, create or delete through the kit; whether it was accepted does not matter.
void RandomOp(std::mt19937& rng) {
    EXTAG tag = kTags[rng() % std::size(kTags)];
    // The tag decides which kind of key is built and which data sizes are tried.
    host::TagInfo info = host::TagInfoOf(tag);
    EDataID key{};
    // The ranges are kept small so that keys repeat: saves then hit existing records and deletes
    // find something to delete.
    uint32_t a = 1 + rng() % 6, b = 1 + rng() % 3;
    int16_t inci = int16_t(rng() % 4);
    switch (info.form) {
    case host::KeyForm::Detail:
        key = DetailKey(uint16_t(a), uint16_t(b), inci);
        break;
    case host::KeyForm::EntryDetail:
        key = EntryKey(a, inci);
        break;
    case host::KeyForm::Global:
        key = GlobalKey(a);
        break;
    default:
        // Tags numbered from one get inci 0 here; the others use the drawn value from 0 to 3.
        key = OtherKey(uint16_t(a), info.numberedFromOne ? 0 : inci);
        break;
    }
    // A tag with known layouts gets the size of one of them, any other tag 1 to 12 bytes.
    int32_t size =
        info.layouts.empty() ? int32_t(1 + rng() % 12) : info.layouts[rng() % info.layouts.size()].size;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    for (auto& byte : data)
        byte = uint8_t(rng());
    // Of the four equally likely draws two save, one creates and one deletes, so the store tends
    // to grow and later operations have records to work on.
    switch (rng() % 4) {
    case 0:
    case 1:
        FX_SaveEData(tag, &key, data.data(), size, FX_VERSION);
        break;
    case 2:
        // A create replaces one half of the key with 0xFFFF or -1, values that the draws above do
        // not produce. It writes through key.other whatever the tag's form, so unusual keys are
        // tried as well.
        if (rng() % 2)
            key.other.cmper = 0xFFFF;
        else
            key.other.inci = -1;
        FX_CreateEData(tag, &key, data.data(), size, FX_VERSION);
        break;
    case 3:
        FX_DeleteEData(tag, &key, FX_VERSION);
        break;
    }
}

// The generator is passed by reference, so a second Fill carries on the sequence instead of
// repeating the first one's operations.
void Fill(std::mt19937& rng, int ops) {
    for (int i = 0; i < ops; ++i)
        RandomOp(rng);
}

TEST_F(Edits, ACancelledMassEditLeavesTheStoreAsItWas) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Reset();
        std::mt19937 rng(seed);
        Fill(rng, 60);
        // A full copy, not a reference, which would change along with the store and make the
        // comparison below pass every time.
        host::Store before = host::TheStore();
        ASSERT_NE(FX_StartHostEdit("Edit", FX_VERSION), 0);
        FXMassEditHandle h = FX_StartMassEdit(nullptr, 10, FX_VERSION);
        ASSERT_NE(h, nullptr);
        Fill(rng, 80);
        // The second argument 1 cancels the mass edit, 0 commits it.
        ASSERT_TRUE(FX_EndMassEdit(h, 1, FX_VERSION));
        EXPECT_TRUE(host::TheStore().SameRecords(before)) << "seed " << seed;
        // Checked apart from the records, so that a count left behind by the rollback shows up
        // too.
        EXPECT_EQ(host::TheStore().MeasureCount(), before.MeasureCount()) << "seed " << seed;
        ASSERT_TRUE(FX_EndHostEdit(FX_VERSION));
    }
}

// A command's run holds the steps of its job: each step is an undo edit of its own, yet a run that
// fails gives the store back as it found it; one that succeeds keeps every step.
TEST_F(Edits, AFailedCommandRunRollsBackTheUndoEditsItCommitted) {
    for (bool keep : {false, true}) {
        Reset();
        std::mt19937 rng(7);
        Fill(rng, 40);
        const host::Store start = host::TheStore();
        host::BeginCommandRun();
        for (int step = 0; step < 3; ++step) {
            host::StartUndoEdit("step");
            Fill(rng, 20);
            ASSERT_TRUE(host::EndUndoEdit());
        }
        EXPECT_EQ(host::MassEditDepth(), 0) << "the run is no mass edit";
        // Taken while the run is still open, after all three steps: a kept run must match this
        // copy, a failed one the copy in `start`.
        const host::Store done = host::TheStore();
        ASSERT_TRUE(host::EndCommandRun(keep));
        EXPECT_TRUE(host::TheStore().SameRecords(keep ? done : start)) << keep;
        // Whichever way the run ended, no level may stay open on the store.
        EXPECT_EQ(host::TheStore().Depth(), 0u);
        EXPECT_FALSE(host::EndCommandRun(keep)) << "no run is open";
    }
}

TEST_F(Edits, NestedMassEditsRollBackOnlyTheirOwnLevel) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Reset();
        std::mt19937 rng(seed);
        Fill(rng, 40);
        host::Store start = host::TheStore();
        FXMassEditHandle outer = FX_StartMassEdit(nullptr, 2, FX_VERSION);
        Fill(rng, 40);
        // A second copy, because the inner level goes back to this state and the outer one to
        // `start`.
        host::Store afterOuter = host::TheStore();
        FXMassEditHandle inner = FX_StartMassEdit(nullptr, 2, FX_VERSION);
        Fill(rng, 40);
        // Even seeds commit the inner level and odd seeds cancel it, 15 of each.
        bool keepInner = seed % 2 == 0;
        ASSERT_TRUE(FX_EndMassEdit(inner, keepInner ? 0 : 1, FX_VERSION));
        if (!keepInner) {
            EXPECT_TRUE(host::TheStore().SameRecords(afterOuter)) << "seed " << seed;
        }
        // More changes after the inner level has closed, so the outer rollback has to cover work
        // from before, inside and after it.
        Fill(rng, 20);
        // Cancelling the outer level undoes the inner level's committed work too.
        ASSERT_TRUE(FX_EndMassEdit(outer, 1, FX_VERSION));
        EXPECT_TRUE(host::TheStore().SameRecords(start)) << "seed " << seed;
        EXPECT_EQ(host::TheStore().MeasureCount(), start.MeasureCount()) << "seed " << seed;
    }
}

TEST_F(Edits, CommittedLevelsMergeIntoTheUndoEdit) {
    std::mt19937 rng(7);
    Fill(rng, 40);
    host::Store start = host::TheStore();
    FX_StartHostEdit("Outer", FX_VERSION);
    FXMassEditHandle a = FX_StartMassEdit(nullptr, 1, FX_VERSION);
    Fill(rng, 30);
    FXMassEditHandle b = FX_StartMassEdit(nullptr, 1, FX_VERSION);
    Fill(rng, 30);
    FX_EndMassEdit(b, 0, FX_VERSION);
    FX_EndMassEdit(a, 0, FX_VERSION);
    // Guards the check after the cancel: had the 60 operations changed nothing, that comparison
    // would prove nothing.
    EXPECT_FALSE(host::TheStore().SameRecords(start));
    // Both mass edits were committed, but just into the undo edit around them, so cancelling that
    // one takes back all of it. A cancelled edit does not enter the list of committed ones.
    ASSERT_TRUE(FX_CancelHostEdit(FX_VERSION));
    EXPECT_TRUE(host::TheStore().SameRecords(start));
    EXPECT_EQ(host::TheStore().Depth(), 0u);
    EXPECT_TRUE(host::CommittedEdits().empty());
}

TEST_F(Edits, UndoEditsAreNamedCountedAndLogged) {
    const uint16_t title[] = {'N', 0x00E4, 'h', 'e', 0};
    // The result is the depth after opening: 1 here, 2 for the edit nested inside it.
    EXPECT_EQ(FX_StartHostEdit("Transpose \x8A", FX_VERSION), 1); // Mac OS Roman a-umlaut
    EXPECT_EQ(FX_StartHostEdit_UTF16(title, FX_VERSION), 2);
    EXPECT_EQ(host::UndoDepth(), 2);
    EXPECT_TRUE(FX_EndHostEdit(FX_VERSION));
    // An edit without a name is accepted. It is cancelled on the next line, so it leaves nothing
    // in the log.
    FX_StartHostEdit(nullptr, FX_VERSION);
    EXPECT_TRUE(FX_CancelHostEdit(FX_VERSION));
    EXPECT_TRUE(FX_EndHostEdit(FX_VERSION));
    EXPECT_EQ(host::UndoDepth(), 0);
    EXPECT_FALSE(FX_EndHostEdit(FX_VERSION));
    EXPECT_FALSE(FX_CancelHostEdit(FX_VERSION));
    // Edits are logged when they end, so the inner one comes first. Both titles come out in one
    // encoding although one went in as Mac OS Roman and the other as UTF-16.
    EXPECT_EQ(host::CommittedEdits(), (std::vector<std::string>{"N\u00e4he", "Transpose \u00e4"}));
}

TEST_F(Edits, EndingAnEditClosesTheEditsInsideIt) {
    ASSERT_TRUE(SaveBytes(MAKETAG('S', 'O', 'D', 'Y'), OtherKey(1, 0), {1}));
    host::Store start = host::TheStore();
    FX_StartHostEdit("Run", FX_VERSION);
    FXMassEditHandle h = FX_StartMassEdit(nullptr, 1, FX_VERSION);
    FX_StartHostEdit("Inner", FX_VERSION);
    ASSERT_TRUE(SaveBytes(MAKETAG('S', 'O', 'D', 'Y'), OtherKey(2, 0), {2}));
    ASSERT_TRUE(FX_EndMassEdit(h, 1, FX_VERSION)); // takes the inner undo edit along
    EXPECT_TRUE(host::TheStore().SameRecords(start));
    // The undo edit "Run" remains, since it was opened before the mass edit and lies around it.
    EXPECT_EQ(host::UndoDepth(), 1);
    EXPECT_FALSE(FX_EndMassEdit(h, 0, FX_VERSION)); // closed handles are refused
    EXPECT_FALSE(FX_MassEditProgress(h, 1, 0, 0, 0, FX_VERSION));
    // This value was not handed out as a handle, so it has to be recognised without reading the
    // memory it points to.
    EXPECT_FALSE(FX_EndMassEdit(reinterpret_cast<FXMassEditHandle>(uintptr_t(0xDEAD)), 0, FX_VERSION));
    // The handle is dropped on purpose: ending the undo edit has to close this level without it.
    FX_StartMassEdit(nullptr, 1, FX_VERSION);
    ASSERT_TRUE(SaveBytes(MAKETAG('S', 'O', 'D', 'Y'), OtherKey(3, 0), {3}));
    ASSERT_TRUE(FX_EndHostEdit(FX_VERSION)); // commits the open mass edit with it
    EXPECT_EQ(host::MassEditDepth(), 0);
    // Records 1 and 3 are left; record 2 went with the cancelled mass edit.
    EXPECT_EQ(host::TheStore().Size(), 2u);
}

TEST_F(Edits, TheScriptCancelsAtTheNthProgressCall) {
    std::vector<host::ProgressReport> shown;
    host::SetProgressSink([&](const host::ProgressReport& r) { shown.push_back(r); });
    FX_StartHostEdit("Respell", FX_VERSION);
    host::CancelAtProgress(3);
    FXMassEditHandle h = FX_StartMassEdit(nullptr, 5, FX_VERSION);
    std::vector<int> answers;
    for (int step = 1; step <= 5; ++step)
        answers.push_back(FX_MassEditProgress(h, step, 1, step, 0, FX_VERSION));
    // Once the third call is told to stop, the later calls on the same mass edit get 0 as well.
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 0, 0, 0}));
    // The sink saw the two calls that were let through, not the one that was cancelled.
    ASSERT_EQ(shown.size(), 2u);
    // The mass edit was started without a title and shows that of the undo edit around it.
    EXPECT_EQ(shown[1].title, "Respell");
    EXPECT_EQ(shown[1].step, 2);
    EXPECT_EQ(shown[1].steps, 5);
    FX_EndMassEdit(h, 1, FX_VERSION);
    // Where it struck: the third call, after the first two had done 1 + 2 steps.
    const host::CancelledProgress cancel = host::LastCancel();
    EXPECT_EQ(cancel.call, 3);
    EXPECT_EQ(cancel.done, 3);
    EXPECT_EQ(cancel.at.step, 3);
    EXPECT_EQ(cancel.at.measure, 3);
    EXPECT_EQ(cancel.at.title, "Respell");
    // The script fired once; the next mass edit runs through, and withdrawing the script keeps the
    // record until a new one is given.
    host::CancelAtProgress(0);
    h = FX_StartMassEdit(nullptr, 5, FX_VERSION);
    EXPECT_TRUE(FX_MassEditProgress(h, 1, 0, 0, 0, FX_VERSION));
    EXPECT_EQ(host::LastCancel().call, 3);
    host::CancelAtProgress(1);
    // The new script clears the old record at once, before any progress call is made.
    EXPECT_EQ(host::LastCancel().call, 0);
}

TEST_F(Edits, RollbackCostFollowsTheRecordsTouched) {
    // 500 records make the difference plain between noting what changed and copying the whole
    // store. Key 7 holds the byte 7.
    for (uint16_t c = 1; c <= 500; ++c)
        ASSERT_TRUE(SaveBytes(MAKETAG('O', '\x08', 'S', 'x'), OtherKey(c, 0), {uint8_t(c)}));
    FXMassEditHandle h = FX_StartMassEdit(nullptr, 1, FX_VERSION);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SaveBytes(MAKETAG('O', '\x08', 'S', 'x'), OtherKey(7, 0), {uint8_t(i)}));
    // Three saves to one key count once: a rollback needs just the value from before the first of
    // them.
    EXPECT_EQ(host::TheStore().Touched(), 1u);
    FX_EndMassEdit(h, 1, FX_VERSION);
    // The value from before the level is back, not the 0 or 1 that the saves in between had
    // written.
    EXPECT_EQ(LoadBytes(MAKETAG('O', '\x08', 'S', 'x'), OtherKey(7, 0)), std::vector<uint8_t>{7});
}

} // namespace
