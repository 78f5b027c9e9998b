// The store's rules as the kit calls show them: host-chosen keys, walks, gap-closing deletes,
// size queries, globals, measures and withdrawn calls.
#include "freshstore.h"

#include <functional>
#include <map>
#include <random>
#include <string>

#include "store/tagregistry.h"

namespace {

// The delete, create and walk cases lean on how the registry classes these tags, which
// TagsKeepTheirKeyFormsAndLists pins: kExpr, kChord and kTuplet are lists, kShape and kPref are
// not. A tag swapped here must keep that split, or the cases test the wrong rule.
constexpr EXTAG kExpr = MAKETAG('S', 'O', 'D', 'Y');      // a list of other records
constexpr EXTAG kShape = MAKETAG('O', '\x08', 'S', 'x');  // other records, not a list
constexpr EXTAG kChord = MAKETAG('S', 'D', 'C', 'h');     // detail records
constexpr EXTAG kTuplet = MAKETAG('E', '\x03', 'T', 'P'); // entry details
constexpr EXTAG kPref = MAKETAG('p', 'f', 'd', 'f');      // globals

using Store = FreshStore;

// Three consecutive bytes, so a record shows by its content which save it came from after deletes
// have moved it. Mark(20) is {20, 21, 22}; the casts wrap at 256.
std::vector<uint8_t> Mark(uint8_t v) {
    return {v, uint8_t(v + 1), uint8_t(v + 2)};
}

// A cmper (or cmper2) of 65535 asks the host for a free number, and an inci of -1 asks for the
// next one in that list. With cmpers 1, 2 and 4 stored, the new one is 3: the lowest gap, not the
// number after the last.
TEST_F(Store, CreateWritesTheChosenKeyBack) {
    struct Case {
        const char* what;
        EXTAG tag;
        std::vector<EDataID> existing;
        // The key as passed in; the create call overwrites its copy with the key it settled on.
        EDataID ask;
        bool ok;
        // For a refused create this is the asked key, which must come back as it was.
        EDataID expect;
    } cases[] = {
        {"new cmper ignores the inci",
         kShape,
         {OtherKey(1, 0), OtherKey(2, 0), OtherKey(4, 0)},
         OtherKey(65535, 7),
         true,
         OtherKey(3, 0)},
        {"new cmper from 1", kShape, {}, OtherKey(65535, 0), true, OtherKey(1, 0)},
        {"next inci",
         kExpr,
         {OtherKey(5, 0), OtherKey(5, 1), OtherKey(6, 0)},
         OtherKey(5, -1),
         true,
         OtherKey(5, 2)},
        {"first inci", kExpr, {OtherKey(4, 0)}, OtherKey(5, -1), true, OtherKey(5, 0)},
        {"explicit key", kExpr, {}, OtherKey(9, 3), true, OtherKey(9, 3)},
        {"explicit key taken", kExpr, {OtherKey(9, 3)}, OtherKey(9, 3), false, OtherKey(9, 3)},
        {"new cmper2",
         kChord,
         {DetailKey(2, 1, 0), DetailKey(3, 2, 0)},
         DetailKey(2, 65535, 0),
         true,
         DetailKey(2, 2, 0)},
        {"detail inci",
         kChord,
         {DetailKey(2, 1, 0), DetailKey(2, 1, 1), DetailKey(2, 2, 0)},
         DetailKey(2, 1, -1),
         true,
         DetailKey(2, 1, 2)},
        {"entry detail inci", kTuplet, {EntryKey(70000, 0)}, EntryKey(70000, -1), true, EntryKey(70000, 1)},
    };
    for (const Case& c : cases) {
        Reset();
        for (EDataID k : c.existing)
            ASSERT_TRUE(SaveBytes(c.tag, k, Mark(1))) << c.what;
        EDataID key = c.ask;
        // Differs from the Mark(1) of the existing records, so the load below cannot succeed by
        // reading one of them.
        auto data = Mark(40);
        EXPECT_EQ(FX_CreateEData(c.tag, &key, data.data(), 3, FX_VERSION) != 0, c.ok) << c.what;
        // Compares the whole union, so bytes that this key form does not use must match as well.
        EXPECT_EQ(std::memcmp(&key, &c.expect, sizeof key), 0) << c.what;
        if (c.ok) {
            EXPECT_EQ(LoadBytes(c.tag, key), data) << c.what;
        }
    }
}

// Add puts in only records that are not there, in or out of key order, and a rollback takes them out.
TEST_F(Store, AddRefusesATakenKeyAndRollsBack) {
    // A store of its own, apart from the one behind the kit calls. Record 3 goes in after 5, which
    // is the out-of-order insert.
    host::Store s;
    EXPECT_TRUE(s.Add(kShape, {2, 0, 0}, {2}));
    EXPECT_TRUE(s.Add(kShape, {5, 0, 0}, {5}));
    EXPECT_TRUE(s.Add(kShape, {3, 0, 0}, {3}));
    EXPECT_FALSE(s.Add(kShape, {5, 0, 0}, {9}));
    EXPECT_FALSE(s.Add(kShape, {2, 0, 0}, {9}));
    // A refused Add must leave the old image in place: 5 still holds {5}, not {9}.
    EXPECT_EQ(*s.Find(kShape, {5, 0, 0}), host::Bytes{5});
    EXPECT_EQ(s.Size(), 3u);
    // A copy by value, so the edits that follow leave it alone and it can serve as the expected
    // state after the rollback.
    host::Store before = s;
    s.BeginLevel();
    EXPECT_TRUE(s.Add(kShape, {9, 0, 0}, {9}));
    EXPECT_TRUE(s.Add(kShape, {1, 0, 0}, {1}));
    // The measure count is kept in step with the specification records, so the rollback has to
    // bring it back to 0 along with them.
    EXPECT_TRUE(s.Add(host::TAG_MEASURE_SPEC, {1, 0, 0}, host::Bytes(30, 0)));
    EXPECT_EQ(s.MeasureCount(), 1);
    s.RollBackLevel();
    EXPECT_TRUE(s.SameRecords(before));
    EXPECT_EQ(s.Size(), 3u);
    EXPECT_EQ(s.MeasureCount(), 0);
}

// The search for a free number starts where the last one ended, and goes back for numbers freed
// by an erase or a rollback.
TEST_F(Store, FreedNumbersAreChosenAgain) {
    host::Store s;
    // With major 0 it takes a new major number, otherwise a new minor under the given major. The
    // Put is what occupies the number: asking for a free one reserves nothing, as the FreeMajor
    // call after the rollback shows by returning 7 and a later create still getting 7.
    auto create = [&](EXTAG tag, uint32_t major) {
        uint32_t n = major ? s.FreeMinor(tag, major) : s.FreeMajor(tag);
        s.Put(tag, major ? host::RecordKey{major, n, 0} : host::RecordKey{n, 0, 0}, {1});
        return n;
    };
    for (uint32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(create(kShape, 0), n);
        EXPECT_EQ(create(kChord, 7), n);
    }
    // Frees a number behind the point where the search stopped. The next create must go back to 2,
    // and the one after it must skip 3, 4 and 5, still taken, and give 6.
    s.Erase(kShape, {2, 0, 0});
    s.Erase(kChord, {7, 3, 0});
    EXPECT_EQ(create(kShape, 0), 2u);
    EXPECT_EQ(create(kShape, 0), 6u);
    EXPECT_EQ(create(kChord, 7), 3u);
    EXPECT_EQ(create(kChord, 8), 1u); // each cmper1 counts its own cmper2s
    s.BeginLevel();
    EXPECT_EQ(create(kShape, 0), 7u);
    s.Erase(kShape, {1, 0, 0});
    s.RollBackLevel(); // 1 is back, 7 free again
    EXPECT_EQ(s.FreeMajor(kShape), 7u);
    // Puts 8 beyond the free 7, then frees 4 below it. The three creates must therefore give 4, 7
    // and 9, stepping over the 8 that was written without asking for a free number.
    s.Put(kShape, {8, 0, 0}, {1});
    s.Erase(kShape, {4, 0, 0});
    EXPECT_EQ(create(kShape, 0), 4u);
    EXPECT_EQ(create(kShape, 0), 7u);
    EXPECT_EQ(create(kShape, 0), 9u);
    // Clearing must also forget where the search stopped, or the next number would not be 1.
    s.Clear();
    EXPECT_EQ(s.FreeMajor(kShape), 1u);
}

// The starting key need not exist: a step goes to the nearest stored key strictly after or before
// it, across cmpers. From (4, 0) backwards that is (2, 1), the last inci of cmper 2, and from (7,
// 3) forwards there is none.
TEST_F(Store, NextAndPreviousStepFromAnyKey) {
    // The first byte is cmper * 10 + inci, giving 20, 21, 50 and 73, so the loaded data can be
    // checked against the key that was written back.
    for (EDataID k : {OtherKey(2, 0), OtherKey(2, 1), OtherKey(5, 0), OtherKey(7, 3)})
        ASSERT_TRUE(SaveBytes(kExpr, k, Mark(uint8_t(k.other.cmper * 10 + k.other.inci))));
    struct Case {
        EDataID from;
        bool forward;
        bool found;
        // Not compared when nothing is found, since the loop goes on to the next case first.
        EDataID expect;
    } cases[] = {
        {OtherKey(0, 0), true, true, OtherKey(2, 0)},      {OtherKey(2, 0), true, true, OtherKey(2, 1)},
        {OtherKey(3, -1), true, true, OtherKey(5, 0)},     {OtherKey(6, 9), true, true, OtherKey(7, 3)},
        {OtherKey(7, 3), true, false, OtherKey(7, 3)},     {OtherKey(7, 3), false, true, OtherKey(5, 0)},
        {OtherKey(4, 0), false, true, OtherKey(2, 1)},     {OtherKey(2, 0), false, false, OtherKey(2, 0)},
        {OtherKey(65535, 0), false, true, OtherKey(7, 3)},
    };
    for (const Case& c : cases) {
        EDataID key = c.from;
        key.bytes[6] = 0xEE; // bytes the form does not use are written back too
        uint8_t buffer[8] = {};
        int32_t size = sizeof buffer;
        fxresult r = c.forward ? FX_NextEData(kExpr, &key, buffer, &size, FX_VERSION)
                               : FX_PreviousEData(kExpr, &key, buffer, &size, FX_VERSION);
        std::string what = std::to_string(c.from.other.cmper) + "," + std::to_string(c.from.other.inci);
        ASSERT_EQ(r != 0, c.found) << what;
        if (!c.found) continue;
        EXPECT_EQ(key.other.cmper, c.expect.other.cmper) << what;
        EXPECT_EQ(key.other.inci, c.expect.other.inci) << what;
        EXPECT_EQ(key.bytes[6], 0) << what;
        EXPECT_EQ(size, 3) << what;
        EXPECT_EQ(buffer[0], c.expect.other.cmper * 10 + c.expect.other.inci) << what;
    }
}

// Entry 11 has no records, so the step lands on entry 12. A null size is accepted here because the
// buffer is null too; BadRequestsAreRefusedAndChangeNothing covers a buffer without a size.
TEST_F(Store, NextWithoutABufferOnlyMoves) {
    ASSERT_TRUE(SaveBytes(kTuplet, EntryKey(12, 0), Mark(1)));
    EDataID key = EntryKey(11, 5);
    EXPECT_TRUE(FX_NextEData(kTuplet, &key, nullptr, nullptr, FX_VERSION));
    EXPECT_EQ(key.entryDetail.entryNumber, 12u);
    EXPECT_FALSE(FX_NextEData(kTuplet, &key, nullptr, nullptr, FX_VERSION));
    EXPECT_FALSE(FX_NextEData(kPref, &key, nullptr, nullptr, FX_VERSION)); // a tag with no records
}

// In a list, the records behind the deleted inci move down by one; in other kinds, the hole stays.
// Either way the next cmper, cmper2 or entry is out of reach of the shift.
TEST_F(Store, DeleteClosesTheGapOfListsOnly) {
    struct Case {
        EXTAG tag;
        // A plain function pointer is enough, since the lambdas in the table capture nothing. It
        // lets one loop body build keys of three different forms.
        EDataID (*key)(int16_t inci);
        EDataID neighbour; // the next cmper's first record: it must not move
        bool list;
    } cases[] = {
        {kExpr, [](int16_t i) { return OtherKey(3, i); }, OtherKey(4, 0), true},
        {kChord, [](int16_t i) { return DetailKey(3, 4, i); }, DetailKey(3, 5, 0), true},
        {kTuplet, [](int16_t i) { return EntryKey(3, i); }, EntryKey(4, 0), true},
        {kShape, [](int16_t i) { return OtherKey(3, i); }, OtherKey(4, 0), false},
    };
    for (const Case& c : cases) {
        Reset();
        // Incis 0 to 3 hold marks 0, 10, 20 and 30. After inci 1 is deleted, a list reads 0, 20,
        // 30, while a kind without lists reads 0, nothing, 20, 30.
        for (int16_t i = 0; i < 4; ++i)
            ASSERT_TRUE(SaveBytes(c.tag, c.key(i), Mark(uint8_t(10 * i))));
        ASSERT_TRUE(SaveBytes(c.tag, c.neighbour, Mark(99)));
        EDataID del = c.key(1);
        ASSERT_TRUE(FX_DeleteEData(c.tag, &del, FX_VERSION));
        std::string what = host::TagText(c.tag);
        if (c.list) {
            EXPECT_EQ(LoadBytes(c.tag, c.key(1)), Mark(20)) << what;
            EXPECT_EQ(LoadBytes(c.tag, c.key(2)), Mark(30)) << what;
            EXPECT_TRUE(LoadBytes(c.tag, c.key(3)).empty()) << what;
        } else {
            EXPECT_TRUE(LoadBytes(c.tag, c.key(1)).empty()) << what;
            EXPECT_EQ(LoadBytes(c.tag, c.key(2)), Mark(20)) << what;
            // A second delete at the same key is refused only where the hole stays. In a list it
            // would remove the record that has just moved into that place, so the list branch does
            // not try it.
            EXPECT_FALSE(FX_DeleteEData(c.tag, &del, FX_VERSION)) << what;
        }
        EXPECT_EQ(LoadBytes(c.tag, c.neighbour), Mark(99)) << what;
        // Four records saved, plus the neighbour, less the one deleted.
        EXPECT_EQ(host::TheStore().Size(), 4u) << what;
    }
}

// The usual way to empty a list: inci 0 is deleted again and again, and each delete brings the
// next record down to 0 until none is left and the call returns 0.
TEST_F(Store, DeletingInciZeroUntilRefusedEmptiesTheList) {
    for (int16_t i = 0; i < 5; ++i)
        ASSERT_TRUE(SaveBytes(kTuplet, EntryKey(8, i), Mark(uint8_t(i))));
    EDataID key = EntryKey(8, 0);
    int deleted = 0;
    // The limit of 100 ends the loop if a delete keeps reporting success without removing
    // anything; the count of 5 then fails instead of the test hanging.
    while (FX_DeleteEData(kTuplet, &key, FX_VERSION) && deleted < 100)
        ++deleted;
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(host::TheStore().Size(), 0u);
}

// Deletes that close the gap in one pass still journal every record they move: a rolled-back
// mass edit of front deletes gives the list back byte for byte.
TEST_F(Store, FrontDeletesRollBackByteForByte) {
    for (int16_t i = 0; i < 6; ++i)
        ASSERT_TRUE(SaveBytes(kTuplet, EntryKey(8, i), Mark(uint8_t(i))));
    ASSERT_TRUE(SaveBytes(kTuplet, EntryKey(9, 0), Mark(90)));
    const host::Store before = host::TheStore();
    // Opens the level that journals the deletes. The handle goes to FX_EndMassEdit, whose second
    // argument of 1 cancels the edit and puts the records back.
    FXMassEditHandle h = FX_StartMassEdit(nullptr, 1, FX_VERSION);
    // The second delete works on the list as the first one left it. Marks 0 to 5 become 1, 2, 3,
    // 4, 5, and deleting inci 1 then takes out Mark(2), leaving 1, 3, 4, 5 at incis 0 to 3.
    EDataID front = EntryKey(8, 0), middle = EntryKey(8, 1);
    ASSERT_TRUE(FX_DeleteEData(kTuplet, &front, FX_VERSION));
    ASSERT_TRUE(FX_DeleteEData(kTuplet, &middle, FX_VERSION));
    EXPECT_EQ(LoadBytes(kTuplet, EntryKey(8, 0)), Mark(1));
    EXPECT_EQ(LoadBytes(kTuplet, EntryKey(8, 1)), Mark(3));
    EXPECT_EQ(LoadBytes(kTuplet, EntryKey(8, 3)), Mark(5));
    EXPECT_TRUE(LoadBytes(kTuplet, EntryKey(8, 4)).empty());
    EXPECT_EQ(LoadBytes(kTuplet, EntryKey(9, 0)), Mark(90));
    ASSERT_TRUE(FX_EndMassEdit(h, 1, FX_VERSION)); // cancelled
    EXPECT_TRUE(host::TheStore().SameRecords(before));
}

// Whether open levels changed the store: a record written back as it was, or added and removed
// again, is no change; a nested level's change counts from the outer level too; a list delete that
// closes a gap changes the records it moved.
TEST_F(Store, LevelsChangedOnlyWhereARecordDiffersFromItsImageBefore) {
    // Works on the host's store directly. The argument of ChangedFrom is a level index, 0 being
    // the outermost open one, and the comparison is with the records as they stood when that level
    // began.
    host::Store& s = host::TheStore();
    const host::RecordKey shape{1, 0, 0}, other{2, 0, 0};
    s.Put(kShape, shape, Mark(1));
    for (int32_t i = 0; i < 3; ++i)
        s.Put(kExpr, {5, 0, i}, Mark(uint8_t(10 + i)));
    s.BeginLevel();
    EXPECT_FALSE(s.ChangedFrom(0));
    s.Put(kShape, shape, Mark(1));
    EXPECT_FALSE(s.ChangedFrom(0)) << "written as it was";
    s.Put(kShape, shape, Mark(2));
    EXPECT_TRUE(s.ChangedFrom(0));
    s.Put(kShape, shape, Mark(1));
    EXPECT_FALSE(s.ChangedFrom(0)) << "written back";
    ASSERT_TRUE(s.Add(kShape, other, Mark(3)));
    EXPECT_TRUE(s.ChangedFrom(0));
    ASSERT_TRUE(s.Erase(kShape, other));
    EXPECT_FALSE(s.ChangedFrom(0)) << "added and removed";
    // Opens level 1 while the shape holds Mark(1), the same image it had when level 0 began, so
    // the write of Mark(4) counts as a change from both.
    s.BeginLevel();
    s.Put(kShape, shape, Mark(4));
    EXPECT_TRUE(s.ChangedFrom(0));
    EXPECT_TRUE(s.ChangedFrom(1));
    s.CommitLevel();
    EXPECT_TRUE(s.ChangedFrom(0)) << "committed into the outer level";
    // Back to the image from before level 0. Although two levels have written the record by now,
    // the net change is none.
    s.Put(kShape, shape, Mark(1));
    EXPECT_FALSE(s.ChangedFrom(0));
    // Records 11 and 12 move down to incis 0 and 1 and inci 2 disappears, so the images at all
    // three keys differ from those before.
    ASSERT_TRUE(s.Delete(kExpr, {5, 0, 0}));
    EXPECT_TRUE(s.ChangedFrom(0));
    s.RollBackLevel();
    EXPECT_FALSE(s.ChangedFrom(0)) << "no level open";
}

// Long lists emptied from the front keep their records where they are until something reads the
// tag in order. Random deletes, writes, reads, walks and nested edits on three lists of one tag,
// checked after every step against a plain map that closes each gap by moving the tail down.
TEST_F(Store, ListDeletesMatchAPlainModelThroughEditsAndWalks) {
    using host::RecordKey;
    using Model = std::map<RecordKey, host::Bytes>;
    host::Store store;
    Model model;
    // A snapshot is pushed at BeginLevel and popped at commit or rollback, so its size follows the
    // store's depth.
    std::vector<Model> saved; // the model at each open level
    // A fixed seed makes the run repeatable: the step and op printed by a failure come up again on
    // the next run.
    std::mt19937 random(20261219);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Writes the same records to the store and the model. The random third byte tells apart two
    // fills of the same inci, so a stale image left by an earlier one shows up.
    auto fill = [&](uint32_t list, int from, int n) {
        for (int i = from; i < from + n; ++i) {
            host::Bytes image{uint8_t(list), uint8_t(i), uint8_t(random())};
            store.Put(kTuplet, {list, 0, i}, image);
            model[{list, 0, i}] = image;
        }
    };
    // The expected result of a list delete: each following record is copied one place down until
    // an inci is missing, then the last one copied is erased. From incis 0, 1, 2, 5, deleting 0
    // leaves 0, 1 and 5: a hole already in the list stops the shift. A missing key changes
    // nothing.
    auto modelDelete = [&](RecordKey key) {
        if (!model.count(key)) return false;
        RecordKey at = key;
        // The step expression sets at to the old next before raising next, so at ends on the last
        // record of the run, which is the one to erase.
        for (RecordKey next{at.major, 0, at.inci + 1}; model.count(next); at = next, ++next.inci)
            model[at] = model[next];
        model.erase(at);
        return true;
    };
    fill(1, 0, 60);
    fill(2, 0, 20);
    fill(3, 0, 5);
    for (int step = 0; step < 6000; ++step) {
        const uint32_t list = uint32_t(1 + pick(3));
        // Seven keys in ten are the front of a list, to build up the long runs of front deletes
        // that the store handles specially. The rest range from -2 to 61, taking in negative
        // incis, holes and places past the end.
        const RecordKey key{list, 0, pick(100) < 70 ? 0 : pick(64) - 2};
        // Of a hundred values, 0 to 44 delete and 80 to 99 change nothing. A begin drawn with
        // three levels already open falls through to the commit branch, and a commit or rollback
        // drawn with none open does nothing.
        const int op = pick(100);
        const std::string where = "step " + std::to_string(step) + " op " + std::to_string(op);
        if (op < 45) {
            ASSERT_EQ(store.Delete(kTuplet, key), modelDelete(key)) << where;
        } else if (op < 55) {
            // The key may lie past the end of the list, so this can leave holes that later deletes
            // must not close.
            host::Bytes image{9, uint8_t(step)};
            store.Put(kTuplet, key, image);
            model[key] = image;
        } else if (op < 58) {
            // Unlike Delete, Erase removes the one record and moves nothing, so in mid-list it
            // leaves a hole.
            ASSERT_EQ(store.Erase(kTuplet, key), model.erase(key) == 1) << where;
        } else if (op < 61) {
            host::Bytes image{7, uint8_t(step)};
            // emplace keeps an existing record and reports false, which is the rule Add must
            // follow.
            const bool added = model.emplace(key, image).second;
            ASSERT_EQ(store.Add(kTuplet, key, image), added) << where;
        } else if (op < 63) {
            // Refills keep the lists from running dry: a hundred steps bring about 45 deletes and
            // 3 erases against 10 puts, 3 adds and two fills of 25. The model's emptiness is
            // tested first, so an empty store is filled from inci 0.
            int32_t next = model.empty() ? 0 : store.NextInci(kTuplet, list, 0);
            fill(list, next, 25);
        } else if (op < 70) {
            // The first record strictly past the key, like upper_bound. It may belong to the next
            // list: after the last record of list 1 comes the first of list 2.
            const auto* after = store.After(kTuplet, key);
            auto expected = model.upper_bound(key);
            ASSERT_EQ(after != nullptr, expected != model.end()) << where;
            if (after) {
                ASSERT_EQ(after->first, expected->first) << where;
            }
        } else if (op < 74 && saved.size() < 3) {
            store.BeginLevel();
            saved.push_back(model);
        } else if (op < 77 && !saved.empty()) {
            store.CommitLevel();
            // A commit keeps the current model and drops only the snapshot. The changes now belong
            // to the outer level, whose own older snapshot still undoes them.
            saved.pop_back();
        } else if (op < 80 && !saved.empty()) {
            store.RollBackLevel();
            // Takes the snapshot of the innermost level, matching the single level that the store
            // rolls back.
            model = saved.back();
            saved.pop_back();
        }
        // Probes incis -1, 6, 13 and so on up to 69, so both ends of the list and places beyond
        // them are looked up, for missing records as well as present ones.
        for (int32_t i = -1; i < 70; i += 7) { // reads that do not settle the lists
            const host::Bytes* found = store.Find(kTuplet, {list, 0, i});
            auto expected = model.find({list, 0, i});
            ASSERT_EQ(found != nullptr, expected != model.end()) << where << " inci " << i;
            if (found) {
                ASSERT_EQ(*found, expected->second) << where << " inci " << i;
            }
        }
        ASSERT_EQ(store.Size(), model.size()) << where;
        // The full comparison reads the tag in order and so settles the lists. Done at every step,
        // it would leave the unsettled state hardly tested.
        if (step % 50 == 0) {
            ASSERT_EQ(store.Records(kTuplet), model) << where;
        }
    }
    // Every level still open is rolled back below, so the state to expect is the oldest snapshot,
    // taken before the outermost level began.
    if (!saved.empty()) model = saved.front();
    while (store.Depth() > 0)
        store.RollBackLevel();
    EXPECT_EQ(store.Records(kTuplet), model);
}

TEST_F(Store, LoadNeverWritesPastTheCallersSize) {
    // The bytes run from 1 to 40, so none equals the 0xAA that fills the buffer, and an
    // overwritten byte cannot pass for an untouched one.
    std::vector<uint8_t> record(40);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(i + 1);
    ASSERT_TRUE(SaveBytes(kShape, OtherKey(1, 0), record));
    // With a null buffer the call is a size query and the size passed in, even 12345, is ignored.
    // With a buffer it is the most that may be written.
    struct Case {
        int32_t size;
        bool nullBuffer;
    } cases[] = {{0, true}, {12345, true}, {0, false}, {10, false}, {40, false}, {64, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(80, 0xAA);
        int32_t size = c.size;
        EDataID key = OtherKey(1, 0);
        ASSERT_TRUE(FX_LoadEData(kShape, &key, c.nullBuffer ? nullptr : buffer.data(), &size, FX_VERSION));
        // The size comes back as the record's full 40 even when fewer bytes were copied, so a
        // caller can tell that its buffer was short.
        EXPECT_EQ(size, 40) << c.size;
        // For size 10, bytes 0 to 9 are the record's and the rest stay 0xAA. For size 64, writing
        // stops at 40: a record of this kind gets no zero fill, unlike a global.
        int32_t written = c.nullBuffer ? 0 : std::min(c.size, 40);
        for (int32_t i = 0; i < 80; ++i)
            ASSERT_EQ(buffer[size_t(i)], i < written ? record[size_t(i)] : 0xAA) << c.size << " byte " << i;
    }
    int32_t negative = -1;
    EDataID key = OtherKey(1, 0);
    uint8_t one[1];
    EXPECT_FALSE(FX_LoadEData(kShape, &key, one, &negative, FX_VERSION));
}

// A global shorter than the caller's size is padded with zeros up to that size and no further.
// Here 4 bytes are stored and 12 asked for, so bytes 4 to 11 become 0 and bytes 12 to 15 keep
// their 0xAA, while the size returned is the stored 4.
TEST_F(Store, AGlobalLoadsZeroFilled) {
    ASSERT_TRUE(SaveBytes(kPref, GlobalKey(4), {1, 2, 3, 4}));
    uint8_t buffer[16];
    std::memset(buffer, 0xAA, sizeof buffer);
    int32_t size = 12;
    EDataID key = GlobalKey(4);
    ASSERT_TRUE(FX_LoadEData(kPref, &key, buffer, &size, FX_VERSION));
    EXPECT_EQ(size, 4);
    const uint8_t expect[16] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(buffer, expect, sizeof buffer), 0);
    EDataID missing = GlobalKey(5);
    EXPECT_FALSE(FX_LoadEData(kPref, &missing, buffer, &size, FX_VERSION));
}

TEST_F(Store, BadRequestsAreRefusedAndChangeNothing) {
    ASSERT_TRUE(SaveBytes(kExpr, OtherKey(1, 0), Mark(1)));
    EDataID key = OtherKey(1, 0);
    // An inci of -1 has a meaning for a create but is no place to save to. It is a valid start for
    // a walk, so the refusal of the FX_NextEData call that uses it comes from the missing size
    // alone.
    EDataID negative = OtherKey(1, -1);
    uint8_t data[4] = {};
    int32_t size = 4;
    EXPECT_FALSE(FX_LoadEData(kExpr, nullptr, data, &size, FX_VERSION));
    EXPECT_FALSE(FX_SaveEData(kExpr, nullptr, data, 4, FX_VERSION));
    EXPECT_FALSE(FX_SaveEData(kExpr, &key, nullptr, 4, FX_VERSION));
    EXPECT_FALSE(FX_SaveEData(kExpr, &key, data, -4, FX_VERSION));
    EXPECT_FALSE(FX_SaveEData(kExpr, &negative, data, 4, FX_VERSION));
    EXPECT_FALSE(FX_CreateEData(kExpr, nullptr, data, 4, FX_VERSION));
    EXPECT_FALSE(FX_DeleteEData(kExpr, nullptr, FX_VERSION));
    EXPECT_FALSE(FX_NextEData(kExpr, nullptr, nullptr, nullptr, FX_VERSION));
    EXPECT_FALSE(FX_NextEData(kExpr, &negative, data, nullptr, FX_VERSION)); // a buffer needs a size
    EXPECT_EQ(LoadBytes(kExpr, key), Mark(1));
    EXPECT_EQ(host::TheStore().Size(), 1u);
}

// With null data, the size picks the layout and the host fills in the record's defaults. The
// measure gets 4 beats of 1024, and a size that fits no layout is refused without storing
// anything. A kind without a known layout gets zeros of the size asked for.
TEST_F(Store, ACreateWithoutDataGivesTheKindsDefaults) {
    struct Case {
        const char* what;
        EXTAG tag;
        EDataID key;
        int32_t size;
        bool ok;
        std::vector<std::pair<uint16_t, int16_t>> words; // offset, value (16 bits)
        // May differ from the size asked for: a measure created through the 24-byte layout is
        // still stored as 30 bytes.
        size_t bytes;                                    // the stored image's size
    } cases[] = {
        {"a 4/4 measure",
         host::TAG_MEASURE_SPEC,
         OtherKey(65535, 0),
         30,
         true,
         {{0, 240}, {8, 4}, {10, 1024}},
         30},
        {"through the old layout", host::TAG_MEASURE_SPEC, OtherKey(65535, 0), 24, true, {{8, 4}}, 30},
        {"a size no layout has", host::TAG_MEASURE_SPEC, OtherKey(65535, 0), 17, false, {}, 0},
        {"a staff", host::TAG_STAFF_SPEC, OtherKey(65535, 0), 136, true, {{12, 0}, {20, 0}, {30, 0}}, 136},
        {"a system", host::TAG_SYSTEM_SPEC, OtherKey(65535, 0), 28, true, {{0, -96}, {18, 100}}, 28},
        {"a page", MAKETAG('S', 'O', 'P', 'S'), OtherKey(65535, 0), 22, true, {{4, 2448}, {20, 100}}, 22},
        {"a kind without a layout", kExpr, OtherKey(3, -1), 6, true, {{0, 0}, {4, 0}}, 6},
    };
    for (const Case& c : cases) {
        Reset();
        EDataID key = c.key;
        EXPECT_EQ(FX_CreateEData(c.tag, &key, nullptr, c.size, FX_VERSION) != 0, c.ok) << c.what;
        // The store is empty before each case, so the host's first choice of cmper is 1. The kExpr
        // case names cmper 3 itself and leaves only the inci to the host.
        const host::Bytes* image = host::TheStore().Find(c.tag, {1u, 0, 0});
        if (c.tag == kExpr) image = host::TheStore().Find(c.tag, {3u, 0, 0});
        if (!c.ok) {
            EXPECT_EQ(host::TheStore().Size(), 0u) << c.what;
            continue;
        }
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->size(), c.bytes) << c.what;
        for (auto [offset, value] : c.words)
            EXPECT_EQ(host::ReadField(*image, offset, host::FieldType::I16), value)
                << c.what << " +" << offset;
    }
    Reset();
    EDataID key = OtherKey(1, 0);
    EXPECT_FALSE(FX_SaveEData(host::TAG_MEASURE_SPEC, &key, nullptr, 30, FX_VERSION)); // a save needs data
}

// Measures stay numbered from 1 without gaps: a save may rewrite a measure or add the one after
// the last, and a delete is accepted for the last one but not for one in the middle.
TEST_F(Store, TheMeasureCountFollowsTheSpecifications) {
    uint8_t spec[30] = {};
    auto save = [&](uint16_t m) {
        EDataID key = OtherKey(m, 0);
        return FX_SaveEData(host::TAG_MEASURE_SPEC, &key, spec, 30, FX_VERSION) != 0;
    };
    // With two measures stored, 4 would leave a gap and is refused, while 3 is accepted. A create
    // that asks for a free number then appends 4.
    EXPECT_FALSE(save(0));
    EXPECT_TRUE(save(1));
    EXPECT_TRUE(save(2));
    EXPECT_FALSE(save(4)); // one past the end adds a measure; further is refused
    EXPECT_TRUE(save(3));
    EXPECT_EQ(host::TheStore().MeasureCount(), 3);
    EDataID create = OtherKey(65535, 0);
    ASSERT_TRUE(FX_CreateEData(host::TAG_MEASURE_SPEC, &create, spec, 30, FX_VERSION));
    EXPECT_EQ(create.other.cmper, 4);
    EXPECT_EQ(host::TheStore().MeasureCount(), 4);
    EDataID middle = OtherKey(2, 0), last = OtherKey(4, 0);
    EXPECT_FALSE(FX_DeleteEData(host::TAG_MEASURE_SPEC, &middle, FX_VERSION));
    EXPECT_TRUE(FX_DeleteEData(host::TAG_MEASURE_SPEC, &last, FX_VERSION));
    EXPECT_EQ(host::TheStore().MeasureCount(), 3);
}

// Beats and beat duration are the 16-bit words at offsets 8 and 10, so 6 beats of 512 give 3072. A
// negative beat duration gives 0, not a negative length, and so does a measure that is not there.
TEST_F(Store, MeasureDurationIsBeatsTimesBeatDuration) {
    struct Case {
        int16_t beats, beat;
        int32_t expect;
    } cases[] = {{4, 1024, 4096}, {6, 512, 3072}, {3, 2048, 6144}, {0, 1024, 0}, {4, -1, 0}};
    for (const Case& c : cases) {
        Reset();
        uint8_t spec[30] = {};
        std::memcpy(spec + 8, &c.beats, 2);
        std::memcpy(spec + 10, &c.beat, 2);
        EDataID key = OtherKey(1, 0);
        ASSERT_TRUE(FX_SaveEData(host::TAG_MEASURE_SPEC, &key, spec, 30, FX_VERSION));
        EXPECT_EQ(FX_GetMeasureDuration(0, 1, FX_VERSION), c.expect);
        // The first argument makes no difference to the result here: 0 and 3 give the same
        // duration.
        EXPECT_EQ(FX_GetMeasureDuration(3, 1, FX_VERSION), c.expect);
    }
    EXPECT_EQ(FX_GetMeasureDuration(0, 2, FX_VERSION), 0);
    EXPECT_EQ(FX_GetMeasureDuration(0, 0, FX_VERSION), 0);
}

// Each call is run twice from the same starting records, first offered and then withdrawn. The
// first run proves that its arguments would succeed, so the 0 of the second can come only from the
// withdrawal.
TEST_F(Store, AWithdrawnCallReturnsZero) {
    ASSERT_TRUE(SaveBytes(kExpr, OtherKey(1, 0), Mark(1)));
    ASSERT_TRUE(SaveBytes(host::TAG_MEASURE_SPEC, OtherKey(1, 0), std::vector<uint8_t>(30, 1)));
    uint8_t data[8] = {};
    int32_t size = 8;
    EDataID key = OtherKey(1, 0);
    EREGION region{};
    struct Case {
        // Passed to FXHost_Withdraw as it stands, so it must be the exact name of the call made in
        // the lambda.
        const char* name;
        // Results are brought to one type, a returned handle being turned into whether it is null,
        // so that one loop can check them all against 0.
        std::function<long()> call;
    } cases[] = {
        {"FX_LoadEData", [&] { return long(FX_LoadEData(kExpr, &key, data, &size, FX_VERSION)); }},
        {"FX_SaveEData", [&] { return long(FX_SaveEData(kExpr, &key, data, 3, FX_VERSION)); }},
        {"FX_CreateEData",
         [&] {
             // A key of its own, because the create writes the chosen key back. Through the shared
             // key, the second run would ask for something else.
             EDataID k = OtherKey(65535, 0);
             return long(FX_CreateEData(kExpr, &k, data, 3, FX_VERSION));
         }},
        {"FX_DeleteEData", [&] { return long(FX_DeleteEData(kExpr, &key, FX_VERSION)); }},
        {"FX_NextEData",
         [&] {
             EDataID k = OtherKey(0, 0);
             return long(FX_NextEData(kExpr, &k, nullptr, nullptr, FX_VERSION));
         }},
        {"FX_PreviousEData",
         [&] {
             EDataID k = OtherKey(9, 0);
             return long(FX_PreviousEData(kExpr, &k, nullptr, nullptr, FX_VERSION));
         }},
        {"FX_GetMeasureDuration", [&] { return long(FX_GetMeasureDuration(0, 1, FX_VERSION)); }},
        {"FX_StartHostEdit", [&] { return long(FX_StartHostEdit("x", FX_VERSION)); }},
        {"FX_StartHostEdit_UTF16",
         [&] {
             const uint16_t t[] = {'x', 0};
             return long(FX_StartHostEdit_UTF16(t, FX_VERSION));
         }},
        {"FX_EndHostEdit",
         [&] {
             // The edit is opened through the host, not through the kit, so there is one to end
             // even while a kit call is withdrawn.
             host::StartUndoEdit("open");
             return long(FX_EndHostEdit(FX_VERSION));
         }},
        {"FX_CancelHostEdit",
         [&] {
             host::StartUndoEdit("open");
             return long(FX_CancelHostEdit(FX_VERSION));
         }},
        {"FX_StartMassEdit", [&] { return long(FX_StartMassEdit(&region, 5, FX_VERSION) != nullptr); }},
        {"FX_MassEditProgress",
         [&] { return long(FX_MassEditProgress(host::StartMassEdit(&region, 5), 1, 0, 0, 0, FX_VERSION)); }},
        {"FX_EndMassEdit",
         [&] { return long(FX_EndMassEdit(host::StartMassEdit(&region, 5), 0, FX_VERSION)); }},
    };
    for (const Case& c : cases) {
        Reset();
        ASSERT_TRUE(SaveBytes(kExpr, OtherKey(1, 0), Mark(1)));
        // Ones, not zeros: they read as 257 beats of 257, so FX_GetMeasureDuration has a result
        // other than 0 to return while it is offered. A zeroed specification would give 0 either
        // way.
        ASSERT_TRUE(SaveBytes(host::TAG_MEASURE_SPEC, OtherKey(1, 0), std::vector<uint8_t>(30, 1)));
        EXPECT_NE(c.call(), 0) << c.name << " offered";
        // The offered run may have changed the store, as FX_DeleteEData does, so the records are
        // put back before the withdrawn run.
        Reset();
        ASSERT_TRUE(SaveBytes(kExpr, OtherKey(1, 0), Mark(1)));
        ASSERT_TRUE(SaveBytes(host::TAG_MEASURE_SPEC, OtherKey(1, 0), std::vector<uint8_t>(30, 1)));
        ASSERT_EQ(FXHost_Withdraw(c.name, true), 1) << c.name;
        EXPECT_EQ(c.call(), 0) << c.name << " withdrawn";
        // Offers the call again, so the withdrawal does not carry over into later cases or tests.
        ASSERT_EQ(FXHost_Withdraw(c.name, false), 1);
    }
    // The last withdrawn call left the two records saved before it as they were.
    EXPECT_EQ(host::TheStore().Size(), 2u);
    EXPECT_EQ(FXHost_Withdraw("FX_NoSuchCall", true), 0);
    EXPECT_EQ(FXHost_Withdraw(nullptr, true), 0);
}

// The N-th call of a class is refused as the kit refuses a call: 0, nothing loaded, nothing stored;
// the calls before and after it answer, and the calls the host makes for its own work count for nothing.
TEST_F(Store, TheNthCallOfAClassIsRefusedAndNothingStored) {
    ASSERT_TRUE(SaveBytes(kExpr, OtherKey(1, 0), Mark(1)));
    // Leaves the save above out of the counts checked below.
    host::ResetCallCounts();
    host::RefuseAt(host::CallClass::Write, 2);
    EXPECT_TRUE(SaveBytes(kShape, OtherKey(1, 0), Mark(10)));
    EXPECT_EQ(LoadBytes(kExpr, OtherKey(1, 0)), Mark(1)) << "a load is no write";
    EXPECT_FALSE(SaveBytes(kShape, OtherKey(2, 0), Mark(20))) << "the second write";
    EXPECT_TRUE(LoadBytes(kShape, OtherKey(2, 0)).empty());
    EDataID key = OtherKey(1, 0);
    EXPECT_TRUE(FX_DeleteEData(kShape, &key, FX_VERSION)) << "the third";
    host::CallCounts c = host::CountedCalls();
    // The refused save counts like the others: two saves and a delete make 3 writes, and the two
    // LoadBytes make 2 loads, 5 calls in all.
    EXPECT_EQ(c.writes, 3);
    EXPECT_EQ(c.loads, 2);
    EXPECT_EQ(c.all, 5);

    // Counting starts when the refusal is set, not at the last reset: two loads have been made
    // already, yet the very next one is the first.
    host::RefuseAt(host::CallClass::Load, 1);
    uint8_t buffer[3] = {7, 7, 7};
    int32_t size = 3;
    key = OtherKey(1, 0);
    EXPECT_EQ(FX_LoadEData(kExpr, &key, buffer, &size, FX_VERSION), 0);
    EXPECT_EQ(buffer[0], 7) << "nothing loaded";
    EXPECT_EQ(LoadBytes(kExpr, OtherKey(1, 0)), Mark(1));

    host::RefuseAt(host::CallClass::Any, 2);
    EXPECT_EQ(LoadBytes(kExpr, OtherKey(1, 0)), Mark(1));
    {
        // Marks calls as the host's own for as long as it is in scope. The save under it is not
        // counted, so the save after the block is the second call and gets the refusal.
        const host::OwnCalls own;
        EXPECT_TRUE(SaveBytes(kShape, OtherKey(3, 0), Mark(30))) << "the host's own call is never refused";
    }
    EXPECT_FALSE(SaveBytes(kShape, OtherKey(4, 0), Mark(40)));
    // The four are the refused load, the two loads after it and the refused save; the host's own
    // save is not among them.
    EXPECT_EQ(host::CountedCalls().all, c.all + 4);
    // An N of 0 lifts the refusal, so the save turned down just before now goes through.
    host::RefuseAt(host::CallClass::Write, 0);
    EXPECT_TRUE(SaveBytes(kShape, OtherKey(4, 0), Mark(40))) << "taken back";
}

TEST_F(Store, ARunPastItsBoundOfCallsIsStopped) {
    // The statement runs in a child process, so neither the bound nor the stop touches the other
    // tests. The loop has no exit of its own: only the bound can end it. The parentheses are
    // escaped because the expected message is a regular expression.
    EXPECT_DEATH(
        {
            host::BoundCalls(3);
            for (;;)
                LoadBytes(kExpr, OtherKey(1, 0));
        },
        "the run went past 3 kit calls \\(at FX_LoadEData\\); it was stopped");
}

// The key form alone does not settle whether a tag is a list: TAG_ENTRY and kTuplet share a form,
// but only the latter is one. The flag decides whether a delete closes the gap, so a wrong entry
// would move records that must stay or leave holes in a list.
TEST_F(Store, TagsKeepTheirKeyFormsAndLists) {
    struct Case {
        EXTAG tag;
        host::KeyForm form;
        bool list;
    } cases[] = {
        {host::TAG_MEASURE_SPEC, host::KeyForm::Other, false},
        {host::TAG_STAFF_SPEC_AT, host::KeyForm::StaffAt, false},
        {kExpr, host::KeyForm::Other, true},
        {kShape, host::KeyForm::Other, false},
        {MAKETAG('t', 'x', 'b', 'l'), host::KeyForm::Other, false},
        {kChord, host::KeyForm::Detail, true},
        {MAKETAG('d', 't', 'm', 't'), host::KeyForm::Detail, true},
        {kTuplet, host::KeyForm::EntryDetail, true},
        {MAKETAG('e', 'd', 's', 'B'), host::KeyForm::EntryDetail, true},
        {host::TAG_ENTRY, host::KeyForm::EntryDetail, false},
        {kPref, host::KeyForm::Global, false},
        // Runs at incis 0, 1, ... whose family says nothing.
        {MAKETAG('S', 'O', 'I', 'V'), host::KeyForm::Other, true},
        {MAKETAG('o', 't', 'D', 'C'), host::KeyForm::Other, true},
        {MAKETAG('o', 't', 'i', 'o'), host::KeyForm::Other, true},
        {MAKETAG('o', 't', 'C', 'E'), host::KeyForm::Other, true},
        {MAKETAG('o', 't', 'F', 'p'), host::KeyForm::Other, true},
        {MAKETAG('O', '\x03', 'p', 'g'), host::KeyForm::Other, true},
        {MAKETAG('O', '\x02', 'B', 'R'), host::KeyForm::Other, true},
        {MAKETAG('O', '\x02', 'S', 'y'), host::KeyForm::Other, true},
        {MAKETAG('o', 't', 'A', 'C'), host::KeyForm::Other, true},
        {MAKETAG('S', 'd', 'v', 'E'), host::KeyForm::EntryDetail, true},
        {MAKETAG('S', 'd', 'c', 'H'), host::KeyForm::EntryDetail, true},
    };
    for (const Case& c : cases) {
        host::TagInfo info = host::TagInfoOf(c.tag);
        EXPECT_EQ(info.form, c.form) << host::TagText(c.tag);
        EXPECT_EQ(info.listKind, c.list) << host::TagText(c.tag);
    }
}

// Control bytes, the backslash and bytes such as 0xFF are written as \x and two upper-case hex
// digits. The backslash needs this too, or its text would read as the start of an escape. Both
// directions are checked, so the text gives back the same tag.
TEST(TagText, ReadsAndWritesEscapes) {
    struct Case {
        EXTAG tag;
        const char* text;
    } cases[] = {{MAKETAG('S', 'O', 'M', 'S'), "SOMS"},
                 {MAKETAG('E', '\x02', 'c', 'n'), "E\\x02cn"},
                 {MAKETAG('a', '\\', 'b', '\xFF'), "a\\x5Cb\\xFF"}};
    for (const Case& c : cases) {
        EXPECT_EQ(host::TagText(c.tag), c.text);
        EXPECT_EQ(host::ParseTag(c.text), c.tag);
    }
    // A tag is exactly four bytes once its escapes are read. E\x0cn looks long enough but reads as
    // E, 0x0C, n, which is three. The others are empty, too short or too long, have bad hex digits
    // or an unknown escape, or hold a raw tab that should have been escaped.
    for (const char* bad : {"", "SOM", "SOMSS", "E\\x0cn", "E\\xZZcn", "E\\y02cn", "ab\tc"})
        EXPECT_FALSE(host::ParseTag(bad).has_value()) << bad;
}

} // namespace
