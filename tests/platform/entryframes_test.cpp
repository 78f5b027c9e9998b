// The host's entry frames: load, insert, delete, save and free, entry numbers, chains and moves,
// and their place in the journal.
#include <gtest/gtest.h>

#include "edits/edits.h"

#include <cstring>
#include <random>

#include "framesfixture.h"
#include "frames/framecell.h"
#include "pdk_records_entries.h"

using host::frames::CellKey;

namespace {

using EntryFrames = FramesStore;

TEST_F(EntryFrames, LoadGivesNullForBadCellsAndAnEmptyFrameForGoodOnes) {
    MakeScore(2, 3);
    struct {
        uint16_t list;
        int16_t slot, measure, layer;
        bool loads;
    } cases[] = {{0, 1, 1, 0, true},  {0, 2, 3, 3, true},   {0, 3, 1, 0, false},
                 {0, 0, 1, 0, false}, {0, 1, 4, 0, false},  {0, 1, 0, 0, false},
                 {0, 1, 1, 4, false}, {0, 1, 1, -1, false}, {7, 1, 1, 0, false}};
    for (const auto& c : cases) {
        EXTGF2005a* f = FX_LoadTGF(c.list, c.slot, c.measure, c.layer, 1, FX_VERSION);
        EXPECT_EQ(f != nullptr, c.loads) << c.list << " " << c.slot << " " << +c.measure << " " << c.layer;
        if (!f) continue;
        EXPECT_EQ(+f->count, 0);
        EXPECT_EQ(+f->staff, c.slot);
        EXPECT_EQ(+f->measure, +c.measure);
        EXPECT_EQ(FX_FreeTGF(f, FX_VERSION), nullptr);
    }
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
}

TEST_F(EntryFrames, InsertGivesZeroedEntriesAndDeleteCutsAtTheEnd) {
    MakeScore(1, 1);
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    for (int i = 0; i < 10; ++i) { // grows past the first allocation
        ASSERT_TRUE(FX_InsertEXENTRY(f, +f->count, 1, FX_VERSION));
        EXPECT_EQ(+f->entries[f->count - 1].duration, 0);
        f->entries[f->count - 1].duration = int16_t(100 + i);
    }
    ASSERT_TRUE(FX_InsertEXENTRY(f, 2, 2, FX_VERSION));
    EXPECT_EQ(+f->count, 12);
    EXPECT_EQ(+f->entries[1].duration, 101);
    const EXENTRY zero{};
    EXPECT_EQ(std::memcmp(&f->entries[2], &zero, sizeof(EXENTRY)), 0);
    EXPECT_EQ(std::memcmp(&f->entries[3], &zero, sizeof(EXENTRY)), 0);
    EXPECT_EQ(+f->entries[4].duration, 102);

    struct {
        int16_t index, count;
        bool ok;
        int16_t left;
    } deletes[] = {{12, 1, false, 12}, {-1, 1, false, 12}, {0, 0, false, 12},
                   {2, 2, true, 10},   {8, 5, true, 8},    {0, 8, true, 0}};
    for (const auto& d : deletes) {
        EXPECT_EQ(FX_DeleteEXENTRY(f, d.index, +d.count, FX_VERSION) != 0, d.ok)
            << d.index << " " << +d.count;
        EXPECT_EQ(+f->count, d.left);
    }
    EXPECT_FALSE(FX_InsertEXENTRY(f, 1, 1, FX_VERSION)); // past the end
    EXPECT_FALSE(FX_InsertEXENTRY(f, 0, 0, FX_VERSION));
    FX_FreeTGF(f, FX_VERSION);
}

TEST_F(EntryFrames, SaveNumbersChainsAndTimesTheEntries) {
    MakeScore(1, 1);
    ASSERT_TRUE(
        Append(1, 1, 0, {Entry(1024), Entry(256, EF_NOTE | EF_GRACE), Entry(2048), Entry(1024, 0, 0)}));
    auto entries = Read(1, 1, 0);
    ASSERT_EQ(entries.size(), 4u);
    int32_t positions[] = {0, 1024, 1024, 3072};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(+entries[i].entryNumber, i + 1);
        EXPECT_EQ(+entries[i].elldur, positions[i]);
    }
    EXPECT_EQ(+entries[1].actdur, 0);
    EDTEntry record;
    int32_t size = sizeof record;
    EDataID key = EntryKey(2, 0);
    ASSERT_TRUE(FX_LoadEData(host::TAG_ENTRY, &key, &record, &size, FX_VERSION));
    EXPECT_EQ(+record.prev, 1u);
    EXPECT_EQ(+record.next, 3u);
    // A second frame's new entries get numbers above every number in use.
    ASSERT_TRUE(Append(1, 1, 1, {Entry(4096)}));
    EXPECT_EQ(+Read(1, 1, 1)[0].entryNumber, 5u);
    ExpectSound();
}

TEST_F(EntryFrames, SaveWritesNumbersAndTimingBackIntoTheFrame) {
    MakeScore(1, 1);
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(FX_InsertEXENTRY(f, 0, 2, FX_VERSION));
    f->entries[0] = Entry(512);
    f->entries[1] = Entry(512);
    f->entries[1].numNotes = 40; // never read past the notes array
    ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
    EXPECT_EQ(+f->entries[0].entryNumber, 1u);
    EXPECT_EQ(+f->entries[1].elldur, 512);
    EXPECT_EQ(+f->entries[1].numNotes, 12);
    EXPECT_EQ(FX_GetTGFDuration(f, FX_VERSION), 1024);
    FX_FreeTGF(f, FX_VERSION);
    ExpectSound();
}

// The cell record's layout, and a change to any one part of a saved entry reaching the record: a save
// that leaves the bytes as they are writes nothing, so each part must be compared.
TEST_F(EntryFrames, ACellRecordHoldsEveryPartOfItsEntriesAndEachChangeIsSaved) {
    MakeScore(1, 1);
    EXENTRY first = Entry(1024, EF_NOTE, 3);
    first.posi = -7;
    first.flags2 = 0x1234;
    first.hostReserved = 0xBEEF;
    first.notes[2].harmAlt = -2;
    first.notes[2].flags = 0x89ABCDEF;
    ASSERT_TRUE(Append(1, 1, 0, {first, Entry(2048, 0, 0)}));
    const host::Bytes& cell = *host::TheStore().Find(host::frames::TAG_FRAME_CELL, CellKey{1, 1, 0}.Key());
    ASSERT_EQ(cell.size(), size_t(2 * host::frames::kEntryHeadSize + 3 * sizeof(EXNOTE)));
    auto at = [&](size_t offset, auto value) {
        decltype(value) stored;
        std::memcpy(&stored, cell.data() + offset, sizeof stored);
        return stored == value;
    };
    EXPECT_TRUE(at(0, uint32_t(1)));         // entry number
    EXPECT_TRUE(at(4, int16_t(1024)));       // notated duration
    EXPECT_TRUE(at(6, int16_t(-7)));         // horizontal offset
    EXPECT_TRUE(at(8, uint32_t(EF_NOTE)));   // flags
    EXPECT_TRUE(at(12, uint16_t(0x1234)));   // second flags
    EXPECT_TRUE(at(14, int16_t(3)));         // note count
    EXPECT_TRUE(at(16, int32_t(0)));         // position
    EXPECT_TRUE(at(20, int32_t(1024)));      // played duration
    EXPECT_TRUE(at(24, uint16_t(0xBEEF)));   // the host's word
    EXPECT_TRUE(at(26 + 20, int16_t(4)));    // third note: harmLev
    EXPECT_TRUE(at(26 + 22, int16_t(-2)));   // harmAlt
    EXPECT_TRUE(at(26 + 24, uint16_t(3)));   // noteID
    EXPECT_TRUE(at(26 + 26, 0x89ABCDEFu));   // note flags
    EXPECT_TRUE(at(56, uint32_t(2)));        // the second entry follows the first's notes
    EXPECT_TRUE(at(56 + 16, int32_t(1024))); // at its position

    struct {
        const char* what;
        void (*change)(EXENTRY&);
    } changes[] = {
        {"duration", [](EXENTRY& e) { e.duration = 512; }},
        {"offset", [](EXENTRY& e) { e.posi = 9; }},
        {"flags", [](EXENTRY& e) { e.flags |= EF_BEAMSTART; }},
        {"second flags", [](EXENTRY& e) { e.flags2 = 1; }},
        {"host word", [](EXENTRY& e) { e.hostReserved = 1; }},
        {"first note", [](EXENTRY& e) { e.notes[0].harmLev = 5; }},
        {"last note's id", [](EXENTRY& e) { e.notes[2].noteID = 9; }},
        {"last note's flags", [](EXENTRY& e) { e.notes[2].flags ^= 0x80000000u; }},
        {"note count", [](EXENTRY& e) { e.numNotes = 2; }},
    };
    for (const auto& c : changes) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_TRUE(f);
        c.change(f->entries[0]);
        ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION)) << c.what;
        const EXENTRY saved = f->entries[0];
        FX_FreeTGF(f, FX_VERSION);
        auto entries = Read(1, 1, 0);
        ASSERT_EQ(entries.size(), 2u) << c.what;
        EXPECT_EQ(std::memcmp(&entries[0], &saved, sizeof saved), 0) << c.what;
    }
    ExpectSound();
}

// Frames and entry arrays given back are handed out again: a frame never shows what an earlier one held.
TEST_F(EntryFrames, AFrameLoadedAfterOthersWereFreedIsClean) {
    MakeScore(1, 2);
    std::vector<EXENTRY> full(8, Entry(512, EF_NOTE, 12));
    ASSERT_TRUE(Append(1, 1, 0, full));
    for (int round = 0; round < 3; ++round) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_TRUE(f);
        FX_FreeTGF(f, FX_VERSION);
    }
    const EXENTRY zero{};
    struct {
        int16_t measure, count;
    } cells[] = {{2, 0}, {1, 8}};
    for (const auto& c : cells) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, c.measure, 0, 1, FX_VERSION);
        ASSERT_TRUE(f);
        EXPECT_EQ(+f->count, c.count);
        EXPECT_EQ(+f->hostLayer, 0);
        for (int i = c.count; i < f->hostCapacity; ++i)
            EXPECT_EQ(std::memcmp(&f->entries[i], &zero, sizeof zero), 0) << c.measure << " " << i;
        ASSERT_TRUE(FX_InsertEXENTRY(f, f->count, 1, FX_VERSION));
        EXPECT_EQ(std::memcmp(&f->entries[f->count - 1], &zero, sizeof zero), 0) << c.measure;
        FX_FreeTGF(f, FX_VERSION);
    }
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
}

TEST_F(EntryFrames, StoredNoteCountsOutOfRangeAreClampedOnLoad) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024, EF_NOTE, 2)}));
    host::Bytes cell = *host::TheStore().Find(host::frames::TAG_FRAME_CELL, CellKey{1, 1, 0}.Key());
    struct {
        int16_t stored;
        int16_t loaded;
    } cases[] = {{-3, 0}, {2, 2}, {13, 12}, {32767, 12}};
    for (const auto& c : cases) {
        host::Bytes image = cell;
        std::memcpy(image.data() + 14, &c.stored, 2);
        image.resize(host::frames::kEntryHeadSize + 12 * sizeof(EXNOTE), 0);
        host::TheStore().Put(host::frames::TAG_FRAME_CELL, CellKey{1, 1, 0}.Key(), image);
        auto entries = Read(1, 1, 0);
        ASSERT_FALSE(entries.empty()) << c.stored;
        EXPECT_EQ(+entries[0].numNotes, c.loaded);
        for (const EXENTRY& e : entries) // the bytes after a bad count read as whatever they hold
            EXPECT_TRUE(+e.numNotes >= 0 && +e.numNotes <= 12);
    }
}

TEST_F(EntryFrames, MovedEntriesKeepNumbersAndDetailsWhileCopiesAreRenumbered) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 1, {Entry(1024), Entry(1024)}));
    EDataID detail = EntryKey(2, 0);
    ASSERT_TRUE(SaveBytes(MAKETAG('e', 'd', 'I', 'M'), detail, std::vector<uint8_t>(12, 7)));

    // Move entry 2 from layer 2 into layer 1, leaving a placeholder behind; save the target first.
    EXTGF2005a* a = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    EXTGF2005a* b = FX_LoadTGF(0, 1, 1, 1, 1, FX_VERSION);
    ASSERT_TRUE(FX_InsertEXENTRY(a, 0, 2, FX_VERSION));
    a->entries[0] = b->entries[1];
    a->entries[1] = b->entries[0]; // a copy: layer 2 keeps entry 1
    b->entries[1].entryNumber = 0;
    b->entries[1].flags = EF_PLACEHOLDER;
    ASSERT_TRUE(FX_SaveTGF(a, FX_VERSION));
    EXPECT_EQ(+a->entries[0].entryNumber, 2u);
    EXPECT_EQ(+a->entries[1].entryNumber, 3u);
    ASSERT_TRUE(FX_SaveTGF(b, FX_VERSION));
    EXPECT_EQ(+b->entries[0].entryNumber, 1u);
    EXPECT_EQ(+b->entries[1].entryNumber, 4u);
    FX_FreeTGF(a, FX_VERSION);
    FX_FreeTGF(b, FX_VERSION);
    EXPECT_EQ(LoadBytes(MAKETAG('e', 'd', 'I', 'M'), detail), std::vector<uint8_t>(12, 7));
    ExpectSound();
}

TEST_F(EntryFrames, DeletedEntriesLoseTheirRecordsAndTheirDetailsWhenSwept) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024), Entry(1024)}));
    ASSERT_TRUE(SaveBytes(MAKETAG('e', 'd', 'I', 'M'), EntryKey(1, 0), std::vector<uint8_t>(12, 1)));
    ASSERT_TRUE(SaveBytes(MAKETAG('e', 'd', 'I', 'M'), EntryKey(2, 0), std::vector<uint8_t>(12, 2)));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(FX_DeleteEXENTRY(f, 0, 1, FX_VERSION));
    ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_TRUE(LoadBytes(host::TAG_ENTRY, EntryKey(1, 0), 52).empty());
    EXPECT_FALSE(host::frames::CheckFrameInvariants(false).size());
    EXPECT_EQ(host::frames::DropOrphanDetails(), 1u);
    EXPECT_TRUE(LoadBytes(MAKETAG('e', 'd', 'I', 'M'), EntryKey(1, 0)).empty());
    EXPECT_FALSE(LoadBytes(MAKETAG('e', 'd', 'I', 'M'), EntryKey(2, 0)).empty());
    // A later entry never takes the number of a deleted one.
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024)}));
    EXPECT_EQ(+Read(1, 1, 0)[1].entryNumber, 3u);
    ExpectSound();
}

TEST_F(EntryFrames, TheOutermostUndoEditDropsTheDetailsOfDeletedEntries) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024), Entry(1024)}));
    const EXTAG tag = MAKETAG('e', 'd', 'I', 'M');
    ASSERT_TRUE(SaveBytes(tag, EntryKey(1, 0), std::vector<uint8_t>(12, 1)));
    host::StartUndoEdit("outer");
    host::StartUndoEdit("inner");
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(FX_DeleteEXENTRY(f, 0, 1, FX_VERSION));
    ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_TRUE(host::EndUndoEdit());
    EXPECT_FALSE(LoadBytes(tag, EntryKey(1, 0)).empty()); // an inner edit keeps them
    ASSERT_TRUE(host::EndUndoEdit());
    EXPECT_TRUE(LoadBytes(tag, EntryKey(1, 0)).empty());
    ExpectSound();
}

// The end of an edit sweeps what the edit touched: details of an entry it deleted, details it
// wrote for an entry nobody holds; an orphan the edit never touched is left to the full sweep.
TEST_F(EntryFrames, TheEditsSweepTakesOnlyWhatTheEditTouched) {
    MakeScore(1, 2);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024), Entry(1024)}));
    ASSERT_TRUE(Append(1, 2, 0, {Entry(1024)}));
    const EXTAG tag = MAKETAG('e', 'd', 'I', 'M');
    const EXTAG other = MAKETAG('e', 'd', 'A', 'r');
    ASSERT_TRUE(SaveBytes(tag, EntryKey(1, 0), std::vector<uint8_t>(12, 1)));
    ASSERT_TRUE(SaveBytes(other, EntryKey(1, 0), std::vector<uint8_t>(12, 2)));
    ASSERT_TRUE(SaveBytes(tag, EntryKey(2, 0), std::vector<uint8_t>(12, 3)));
    ASSERT_TRUE(SaveBytes(tag, EntryKey(40, 0), std::vector<uint8_t>(12, 4))); // stale before the edit
    host::StartUndoEdit("edit");
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(FX_DeleteEXENTRY(f, 0, 1, FX_VERSION));
    ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_TRUE(SaveBytes(tag, EntryKey(41, 0), std::vector<uint8_t>(12, 5))); // no entry 41
    ASSERT_TRUE(host::EndUndoEdit());
    EXPECT_TRUE(LoadBytes(tag, EntryKey(1, 0)).empty());
    EXPECT_TRUE(LoadBytes(other, EntryKey(1, 0)).empty());
    EXPECT_TRUE(LoadBytes(tag, EntryKey(41, 0)).empty());
    EXPECT_FALSE(LoadBytes(tag, EntryKey(2, 0)).empty());
    EXPECT_FALSE(LoadBytes(tag, EntryKey(40, 0)).empty());
    EXPECT_EQ(host::frames::DropOrphanDetails(), 1u);
    ExpectSound();
}

TEST_F(EntryFrames, FramesNotHandedOutAreRefused) {
    MakeScore(1, 1);
    EXENTRY entries[2];
    EXTGF2005a fake;
    fake.entries = entries;
    fake.count = 1;
    EXPECT_FALSE(FX_SaveTGF(&fake, FX_VERSION));
    EXPECT_FALSE(FX_InsertEXENTRY(&fake, 0, 1, FX_VERSION));
    EXPECT_FALSE(FX_DeleteEXENTRY(&fake, 0, 1, FX_VERSION));
    EXPECT_EQ(FX_GetTGFDuration(&fake, FX_VERSION), 0);
    EXPECT_EQ(FX_FreeTGF(&fake, FX_VERSION), nullptr);
    EXPECT_FALSE(FX_SaveTGF(nullptr, FX_VERSION));

    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    f->count = 5000; // more than the host allocated
    EXPECT_FALSE(FX_SaveTGF(f, FX_VERSION));
    f->count = 0;
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_EQ(host::TheStore().Size(), 3u); // the score's records only
}

TEST_F(EntryFrames, CancelledMassEditRestoresFramesByteForByte) {
    MakeScore(2, 2);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024), Entry(3072)}));
    ASSERT_TRUE(SaveBytes(MAKETAG('e', 'd', 'I', 'M'), EntryKey(2, 0), std::vector<uint8_t>(12, 2)));
    host::Store before = host::TheStore();
    FXMassEditHandle edit = FX_StartMassEdit(nullptr, 1, FX_VERSION);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(512)}));
    ASSERT_TRUE(Append(2, 2, 3, {Entry(512), Entry(512)}));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(FX_DeleteEXENTRY(f, 0, 2, FX_VERSION));
    ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_FALSE(host::TheStore().SameRecords(before));
    ASSERT_TRUE(FX_EndMassEdit(edit, 1, FX_VERSION));
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    ExpectSound();
}

// Saving a frame as it was loaded keeps a cell's numbers when they are distinct, in whatever order,
// and still renumbers a 0 or a repeat that the stored cell holds.
TEST_F(EntryFrames, AnUnchangedSaveKeepsDistinctNumbersAndMendsRepeats) {
    struct Case {
        std::vector<uint32_t> stored, saved; // 100: the first new number
    } cases[] = {
        {{5, 6, 7}, {5, 6, 7}},
        {{5, 3, 7}, {5, 3, 7}},
        {{5, 3, 5}, {5, 3, 100}},
        {{0, 4}, {100, 4}},
    };
    for (const Case& c : cases) {
        Reset();
        host::frames::ForgetFrames();
        MakeScore(1, 1);
        ASSERT_TRUE(SaveBytes(host::frames::TAG_ENTRY_RECORD, EntryKey(99, 0), std::vector<uint8_t>(52, 0)));
        std::vector<EXENTRY> entries;
        for (uint32_t n : c.stored) {
            entries.push_back(Entry(1024));
            entries.back().entryNumber = n;
        }
        CellKey cell{1, 1, 0};
        host::frames::WriteCell(cell, entries.data(), int(entries.size()));
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_TRUE(f && FX_SaveTGF(f, FX_VERSION));
        FX_FreeTGF(f, FX_VERSION);
        std::vector<uint32_t> saved;
        for (const EXENTRY& e : Read(1, 1, 0))
            saved.push_back(uint32_t(e.entryNumber));
        EXPECT_EQ(saved, c.saved);
        host::TheStore().Erase(host::frames::TAG_ENTRY_RECORD, {99, 0, 0});
        ExpectSound();
    }
}

// An entry taken out of a frame loaded after another move was saved moves too: the host knows
// every frame held, whenever it was loaded.
TEST_F(EntryFrames, AFrameLoadedAfterAMoveLendsItsEntriesLikeTheOthers) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 1, {Entry(1024), Entry(1024)})); // entries 1 and 2
    ASSERT_TRUE(Append(1, 1, 2, {Entry(1024)}));              // entry 3
    EXTGF2005a* a = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    EXTGF2005a* b = FX_LoadTGF(0, 1, 1, 1, 1, FX_VERSION);
    // Moves entry `at` of `from` to the end of `a` and saves `a`.
    auto move = [&](EXTGF2005a* from, int at) {
        EXENTRY e = from->entries[at];
        ASSERT_TRUE(FX_DeleteEXENTRY(from, int16_t(at), 1, FX_VERSION));
        ASSERT_TRUE(FX_InsertEXENTRY(a, a->count, 1, FX_VERSION));
        a->entries[a->count - 1] = e;
        ASSERT_TRUE(FX_SaveTGF(a, FX_VERSION));
    };
    move(b, 1);
    EXTGF2005a* c = FX_LoadTGF(0, 1, 1, 2, 1, FX_VERSION);
    move(c, 0);
    EXPECT_EQ(+a->entries[0].entryNumber, 2u);
    EXPECT_EQ(+a->entries[1].entryNumber, 3u);
    EXPECT_TRUE(Read(1, 1, 2).empty());
    for (EXTGF2005a* f : {a, b, c}) {
        ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
        FX_FreeTGF(f, FX_VERSION);
    }
    ExpectSound();
}

// A save compares the frame with the whole stored cell, not only where they agree: a frame that
// lost its last entry, or whose note counts would place an entry's head where the cell holds note
// bytes that read as the number of the entry copied in there, still differs from its cell.
TEST_F(EntryFrames, ASaveSeesAFrameThatDiffersFromItsCellAnywhere) {
    enum Change { DropLast, CopyInWhereNoteBytesReadAsItsNumber };
    for (Change change : {DropLast, CopyInWhereNoteBytesReadAsItsNumber}) {
        Reset();
        host::frames::ForgetFrames();
        MakeScore(1, 2);
        ASSERT_TRUE(Append(1, 2, 0, {Entry(1024)})); // entry 1
        EXENTRY chord = Entry(1024, EF_NOTE, 1), rest = Entry(1024, 0, 0);
        chord.notes[0].harmLev = 1;                  // the note's first four bytes read as 1
        ASSERT_TRUE(Append(1, 1, 0, {chord, rest})); // entries 2 and 3
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_TRUE(f && f->count == 2);
        if (change == DropLast) {
            ASSERT_TRUE(FX_DeleteEXENTRY(f, 1, 1, FX_VERSION));
        } else {
            // The chord gives up its note; a copy of entry 1 with one note takes the rest's place,
            // so the frame encodes to the cell's size with its second head on the chord's note.
            f->entries[0].numNotes = 0;
            f->entries[0].notes[0] = EXNOTE{};
            f->entries[1] = Read(1, 2, 0)[0];
        }
        ASSERT_TRUE(FX_SaveTGF(f, FX_VERSION));
        FX_FreeTGF(f, FX_VERSION);
        std::vector<uint32_t> numbers;
        for (const EXENTRY& e : Read(1, 1, 0))
            numbers.push_back(uint32_t(e.entryNumber));
        if (change == DropLast) {
            EXPECT_EQ(numbers, (std::vector<uint32_t>{2}));
            EXPECT_TRUE(LoadBytes(host::TAG_ENTRY, EntryKey(3, 0), 52).empty());
        } else {
            EXPECT_EQ(numbers, (std::vector<uint32_t>{2, 4})); // a copy takes a new number
            EXPECT_EQ(+Read(1, 2, 0)[0].entryNumber, 1u);
        }
        ExpectSound();
    }
}

// Random frame work: frames held and freed, entries inserted, deleted, moved and copied between
// cells, saves, and undo edits opened inside one another, ended or cancelled. Each cancel must
// give back the store its edit started from, and cancelling the whole gives back the first one.
struct FrameWork {
    std::mt19937 rng;
    std::vector<EXTGF2005a*> held;
    std::vector<host::Store> opened; // the store at the start of each open undo edit

    explicit FrameWork(unsigned seed) : rng(seed) {}
    int Pick(int n) { return int(rng() % unsigned(n)); }
    EXTGF2005a* AnyHeld() { return held[size_t(Pick(int(held.size())))]; }

    EXENTRY NewEntry() {
        static const uint32_t kFlags[] = {EF_NOTE, EF_NOTE | EF_BEAMSTART, 0, EF_NOTE | EF_GRACE,
                                          EF_NOTE | EF_VOICE2};
        return FramesStore::Entry(int16_t(256 << Pick(3)), kFlags[Pick(5)], Pick(4));
    }
    // Inserts `e` into `f` at a random place; false when the frame is full.
    static bool Put(EXTGF2005a* f, const EXENTRY& e, int at) {
        if (!FX_InsertEXENTRY(f, int16_t(at), 1, FX_VERSION)) return false;
        f->entries[at] = e;
        return true;
    }
    void Step() {
        switch (held.empty() ? 0 : Pick(10)) {
        case 0: {
            if (held.size() >= 6) break;
            EXTGF2005a* f =
                FX_LoadTGF(0, int16_t(1 + Pick(3)), int16_t(1 + Pick(3)), int16_t(Pick(2)), 1, FX_VERSION);
            ASSERT_TRUE(f);
            held.push_back(f);
            break;
        }
        case 1: {
            EXTGF2005a* f = AnyHeld();
            Put(f, NewEntry(), Pick(f->count + 1));
            break;
        }
        case 2: {
            EXTGF2005a* f = AnyHeld();
            if (f->count > 0) FX_DeleteEXENTRY(f, int16_t(Pick(f->count)), int16_t(1 + Pick(2)), FX_VERSION);
            break;
        }
        case 3:   // a move: out of one frame, into another
        case 4: { // a copy: into another, left where it was
            EXTGF2005a* from = AnyHeld();
            EXTGF2005a* to = AnyHeld();
            if (from == to || from->count == 0) break;
            int at = Pick(from->count);
            EXENTRY e = from->entries[at];
            if (Pick(10) < 4) FX_DeleteEXENTRY(from, int16_t(at), 1, FX_VERSION);
            Put(to, e, Pick(to->count + 1));
            break;
        }
        case 5:
        case 6:
            EXPECT_TRUE(FX_SaveTGF(AnyHeld(), FX_VERSION));
            break;
        case 7: {
            size_t i = size_t(Pick(int(held.size())));
            FX_FreeTGF(held[i], FX_VERSION);
            held.erase(held.begin() + std::ptrdiff_t(i));
            break;
        }
        case 8:
            if (opened.size() < 3) {
                opened.push_back(host::TheStore());
                FX_StartHostEdit("Step", FX_VERSION);
            }
            break;
        case 9:
            if (opened.empty()) break;
            if (Pick(2)) {
                ASSERT_TRUE(FX_CancelHostEdit(FX_VERSION));
                EXPECT_TRUE(host::TheStore().SameRecords(opened.back()))
                    << "an undo edit " << opened.size() << " deep";
            } else {
                ASSERT_TRUE(FX_EndHostEdit(FX_VERSION));
            }
            opened.pop_back();
            break;
        }
    }
};

TEST_F(EntryFrames, RandomFrameWorkCancelledLeavesTheStoreByteForByte) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Reset();
        host::frames::ForgetFrames();
        MakeScore(3, 3);
        ASSERT_TRUE(Append(1, 1, 0, {Entry(1024), Entry(1024, EF_NOTE | EF_TUPLET), Entry(512)}));
        ASSERT_TRUE(Append(2, 2, 1, {Entry(2048), Entry(2048)}));
        host::Store before = host::TheStore();
        FXMassEditHandle edit = FX_StartMassEdit(nullptr, 1, FX_VERSION);
        ASSERT_TRUE(edit);
        FrameWork work(seed);
        for (int i = 0; i < 150 && !HasFatalFailure(); ++i)
            work.Step();
        for (EXTGF2005a* f : work.held)
            FX_FreeTGF(f, FX_VERSION);
        ExpectSound();
        ASSERT_TRUE(FX_EndMassEdit(edit, 1, FX_VERSION));
        EXPECT_TRUE(host::TheStore().SameRecords(before)) << "seed " << seed;
        EXPECT_EQ(host::UndoDepth(), 0) << "seed " << seed;
        ExpectSound();
        if (HasFailure()) break;
    }
}

TEST_F(EntryFrames, InvariantCheckerReportsBrokenRecords) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(1024), Entry(1024)}));
    ASSERT_TRUE(Append(1, 1, 1, {Entry(1024)}));
    ExpectSound();
    // Layer 2 claims entry 1 as well, and entry 2's chain is broken.
    host::Bytes cell = *host::TheStore().Find(host::frames::TAG_FRAME_CELL, CellKey{1, 1, 0}.Key());
    host::TheStore().Put(host::frames::TAG_FRAME_CELL, CellKey{1, 1, 1}.Key(), cell);
    host::frames::WriteEntryRecord(2, {7, 0, CellKey{1, 1, 0}});
    auto problems = host::frames::CheckFrameInvariants();
    auto has = [&](const char* text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("dtGF {cmper1 1, cmper2 1, inci 1} (staff 1 measure 1 layer 1): entry 1 held by two "
                    "cells (also by dtGF {cmper1 1, cmper2 1, inci 0} (staff 1 measure 1 layer 0))"));
    EXPECT_TRUE(
        has("eteE {entry 2}: entry 2 chained out of order (previous 7, next 0; its cell gives 1 and 0)"));
    EXPECT_TRUE(has("eteE {entry 3}: entry record 3 in no cell"));
}

TEST_F(EntryFrames, MaxLayersIsFour) {
    EXPECT_EQ(FX_GetMaxLayers(FX_VERSION), 4);
}

} // namespace

TEST_F(EntryFrames, ASaveIntoAnotherLayerMovesTheEntriesWithTheirDetails) {
    MakeScore(1, 1);
    ASSERT_TRUE(Append(1, 1, 0, {Entry(2048)}));
    ASSERT_TRUE(Append(1, 1, 1, {Entry(1024), Entry(1024)}));
    EDataID detail = EntryKey(3, 0);
    ASSERT_TRUE(SaveBytes(MAKETAG('e', 'd', 'I', 'M'), detail, std::vector<uint8_t>(12, 7)));

    // Layer 1 emptied in memory, then the two layers change places.
    EXTGF2005a* a = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    EXTGF2005a* b = FX_LoadTGF(0, 1, 1, 1, 1, FX_VERSION);
    ASSERT_TRUE(FX_DeleteEXENTRY(a, 0, 1, FX_VERSION));
    b->hostLayer = 0;
    a->hostLayer = 1;
    ASSERT_TRUE(FX_SaveTGF(b, FX_VERSION));
    ASSERT_TRUE(FX_SaveTGF(a, FX_VERSION));
    FX_FreeTGF(a, FX_VERSION);
    FX_FreeTGF(b, FX_VERSION);
    std::vector<EXENTRY> first = Read(1, 1, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(+first[0].entryNumber, 2u);
    EXPECT_EQ(+first[1].entryNumber, 3u);
    EXPECT_TRUE(Read(1, 1, 1).empty());
    EXPECT_EQ(LoadBytes(MAKETAG('e', 'd', 'I', 'M'), detail), std::vector<uint8_t>(12, 7));
    ExpectSound();
}
