// Entry lookup over the layer frames of a staff and measure: matching, stems, beams, layer preferences.
#include <gtest/gtest.h>

#include "entryframes.h"
#include "fakeframehost.h"

#include <vector>

namespace {

// A note entry at `edu` whose notes sit on the given levels (in C major level 6 is the middle line,
// -48 EVPU; each level is 12 EVPU). No levels: a rest.
EXENTRY Entry(uint32_t number, int edu, int duration, std::vector<int> levels = {6}, uint32_t flags = 0) {
    EXENTRY e;
    e.entryNumber = number;
    e.elldur = edu;
    e.duration = int16_t(duration);
    e.actdur = duration;
    // The note bit is what tells a note from a rest, so it follows the levels and is not left to
    // the caller.
    e.flags = flags | (levels.empty() ? 0 : EF_NOTE);
    e.numNotes = int16_t(levels.size());
    // The entry holds at most EXENTRY_MAX_NOTES notes, so callers must not pass more levels than
    // that.
    for (size_t k = 0; k < levels.size(); ++k) {
        e.notes[k].harmLev = int16_t(levels[k]);
        // Note IDs run from 1, so 0 stays free to mean a cleared note in the tests further down.
        e.notes[k].noteID = uint16_t(k + 1);
    }
    return e;
}

// Looks like an eighth but takes no time, so the next entry can stand at the same position.
EXENTRY Grace(uint32_t number, int edu) {
    EXENTRY e = Entry(number, edu, 512, {6}, EF_GRACE);
    e.actdur = 0;
    return e;
}

struct Outputs {
    EXENTRY entry;
    // No real layer has this number, so a test can tell an output that was never written.
    int layer = -7;
    bool others = false, stemUp = false, beamed = false, toNext = false, fromPrevious = false;
};

// Looks in staff 1, measure 1 without saving. With wantOthers false the lookup gets a null pointer
// for that output, and it then leaves the layer preferences out of the stem decision.
bool Find(int target, int mode, Outputs& o, bool wantOthers = false) {
    return FindEntry(0, 1, 1, target, o.entry, &o.layer, wantOthers ? &o.others : nullptr, false, &o.stemUp,
                     1, 0, &o.beamed, mode, false, 0);
}

class EntryFramesTest : public ::testing::Test {
  protected:
    // The preferences are global, so they are reset before and after each test; one test's frozen
    // stems would otherwise turn the stems of the next.
    void SetUp() override {
        for (auto& p : LayerPrefs)
            p = EDTLayerPrefs{};
    }
    void TearDown() override {
        // Every frame the lookup loaded was freed once.
        EXPECT_EQ(host.loads, host.frees);
        for (auto& p : LayerPrefs)
            p = EDTLayerPrefs{};
    }
    FakeFrameHost host;
};

TEST_F(EntryFramesTest, MatchingByNumberAndByPosition) {
    // Mode 0 matches the entry number and mode 1 the nearest position, with a tie going to the
    // later entry: 512 is as far from 0 as from 1024 and gives entry 12, while 511 gives entry 11.
    // Position lookup settles on the first layer that holds entries, even when a later layer has
    // an exact match.
    struct Case {
        const char* name;
        std::vector<std::vector<EXENTRY>> layers; // layer 0, 1, ...
        int mode, target;
        bool found;
        uint32_t number;
        int layer;
    };
    const std::vector<EXENTRY> twoQuarters{Entry(11, 0, 1024), Entry(12, 1024, 1024)};
    const Case cases[] = {
        {"by number", {twoQuarters}, 0, 12, true, 12, 0},
        {"by number in a later layer", {{}, {}, {Entry(31, 0, 4096)}}, 0, 31, true, 31, 2},
        {"number absent", {twoQuarters}, 0, 99, false, 0, 0},
        {"halfway picks the later", {twoQuarters}, 1, 512, true, 12, 0},
        {"nearer the first", {twoQuarters}, 1, 511, true, 11, 0},
        {"past the end gives the last", {twoQuarters}, 1, 9000, true, 12, 0},
        {"single entry whatever the target", {{Entry(5, 0, 4096)}}, 1, -3000, true, 5, 0},
        {"grace note is passed over",
         {{Entry(1, 0, 1024), Grace(2, 1024), Entry(3, 1024, 1024)}},
         1,
         1024,
         true,
         3,
         0},
        {"first layer with entries wins", {{Entry(1, 0, 4096)}, {Entry(2, 2048, 2048)}}, 1, 2048, true, 1, 0},
        {"empty layers are skipped", {{}, {Entry(2, 2048, 2048)}}, 1, 0, true, 2, 1},
        {"unknown mode matches nothing", {twoQuarters}, 2, 11, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A layer without a value is one that the host cannot load, unlike an empty vector, which
        // loads with no entries. Resetting them keeps the layers of one case out of the next.
        for (auto& l : host.layers)
            l.reset();
        for (size_t k = 0; k < c.layers.size(); ++k)
            host.layers[k] = c.layers[k];
        Outputs o;
        // A marker that no case uses as an entry number; it must survive a failed lookup, which
        // leaves all outputs alone.
        o.entry.entryNumber = 777;
        ASSERT_EQ(Find(c.target, c.mode, o), c.found);
        if (c.found) {
            EXPECT_EQ(+o.entry.entryNumber, c.number);
            EXPECT_EQ(o.layer, c.layer);
        } else {
            EXPECT_EQ(+o.entry.entryNumber, 777u);
            EXPECT_EQ(o.layer, -7);
        }
    }
}

TEST_F(EntryFramesTest, LayersTheHostCannotLoadCountAsEmpty) {
    // Layers 0, 1 and 3 stay unset, so the search has to step over two failed loads to reach this
    // entry.
    host.layers[2] = std::vector<EXENTRY>{Entry(9, 0, 1024)};
    Outputs o;
    ASSERT_TRUE(Find(9, 0, o, true));
    EXPECT_EQ(o.layer, 2);
    EXPECT_FALSE(o.others);
}

TEST_F(EntryFramesTest, StemDirectionAndBeaming) {
    const uint32_t BS = EF_BEAMSTART;
    // The note farther from the middle line, level 6, decides, and a tie points down. Levels 1 and
    // 9 lie 5 below and 3 above, so the stem goes up; 3 and 9 are both 3 away, so it goes down. In
    // a beamed group the extremes of all its notes count, so entry 3 at level 10 still points up
    // because entry 1 at level 0 is 6 below.
    struct Case {
        const char* name;
        std::vector<EXENTRY> frame;
        uint32_t target;
        bool stemUp, beamed;
    };
    const Case cases[] = {
        {"low note: up", {Entry(1, 0, 1024, {0})}, 1, true, false},
        {"high note: down", {Entry(1, 0, 1024, {10})}, 1, false, false},
        {"on the middle line: down", {Entry(1, 0, 1024, {6})}, 1, false, false},
        {"just below the middle line: up", {Entry(1, 0, 1024, {5})}, 1, true, false},
        {"bottom farther and below: up", {Entry(1, 0, 1024, {1, 9})}, 1, true, false},
        {"equal distances: down", {Entry(1, 0, 1024, {3, 9})}, 1, false, false},
        {"top farther: down", {Entry(1, 0, 1024, {4, 12})}, 1, false, false},
        {"rest sits on the middle line", {Entry(1, 0, 1024, {})}, 1, false, false},
        {"launcher with bit 1 clear: down", {Entry(1, 0, 1024, {-10}, EF_V2LAUNCH)}, 1, false, false},
        {"voice 2 with bit 1 set: up", {Entry(1, 0, 1024, {20}, EF_VOICE2 | EF_STEMUP)}, 1, true, false},
        {"frozen up", {Entry(1, 0, 1024, {20}, EF_FREEZESTEM | EF_STEMUP)}, 1, true, false},
        {"stem-up bit alone decides nothing", {Entry(1, 0, 1024, {20}, EF_STEMUP)}, 1, false, false},
        {"group of eighths: its lowest note rules",
         {Entry(1, 0, 512, {0}, BS), Entry(2, 512, 512, {10}), Entry(3, 1024, 512, {10})},
         3,
         true,
         true},
        {"the group ends at a beam start",
         {Entry(1, 0, 512, {10}, BS), Entry(2, 512, 512, {10}), Entry(3, 1024, 512, {-20}, BS)},
         1,
         false,
         true},
        {"a frozen entry later in the group decides",
         {Entry(1, 0, 512, {10}, BS), Entry(2, 512, 512, {10}, EF_FREEZESTEM | EF_STEMUP)},
         1,
         true,
         true},
        {"group running to the end of the frame",
         {Entry(1, 0, 512, {10}, BS), Entry(2, 512, 512, {0}), Entry(3, 1024, 512, {10})},
         1,
         true,
         true},
        {"a rest before the entry starts a new group",
         {Entry(1, 0, 512, {0}, BS), Entry(2, 512, 512, {}), Entry(3, 1024, 512, {10})},
         3,
         false,
         true},
        {"eighth starting a beam with a beamed next",
         {Entry(1, 0, 512, {10}, BS), Entry(2, 512, 512, {10})},
         1,
         false,
         true},
        {"eighth starting a beam, next starts its own",
         {Entry(1, 0, 512, {10}, BS), Entry(2, 512, 512, {10}, BS)},
         1,
         false,
         false},
        {"last eighth starting a beam", {Entry(1, 0, 512, {10}, BS)}, 1, false, false},
        {"a quarter is never beamed", {Entry(1, 0, 1024, {10}), Entry(2, 1024, 512, {10})}, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only layer 0 is replaced, so every case is a one-layer lookup and no other layer can
        // affect the stem.
        host.layers[0] = c.frame;
        Outputs o;
        ASSERT_TRUE(Find(int(c.target), 0, o));
        EXPECT_EQ(o.stemUp, c.stemUp);
        EXPECT_EQ(o.beamed, c.beamed);
    }
}

TEST_F(EntryFramesTest, LayerPreferencesFreezeStems) {
    const uint16_t F = LP_FREEZE, UP = LP_FREEZEUP, OTHERS = LP_ONLYOTHERS;
    // The up bit works only together with the freeze bit, and the "only others" bit also demands
    // entries in another layer. The entry's own freeze flag comes first: EF_FREEZESTEM without the
    // stem-up bit points down although the preference says up.
    struct Case {
        const char* name;
        uint16_t prefs;
        bool otherLayerEntries, askOthers;
        uint32_t entryFlags;
        bool stemUp, others;
    };
    // The entry alone would point down (a high note), so "up" below always comes from the preference.
    const Case cases[] = {
        {"frozen up", F | UP, false, true, 0, true, false},
        {"frozen down", F, false, true, 0, false, false},
        {"not frozen", UP, false, true, 0, false, false},
        {"only with others, none there", F | UP | OTHERS, false, true, 0, false, false},
        {"only with others, another layer holds entries", F | UP | OTHERS, true, true, 0, true, true},
        {"flags decide before the preference", F | UP, false, true, EF_FREEZESTEM, false, false},
        {"no preference without the other-layers output", F | UP, false, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& l : host.layers)
            l.reset();
        host.layers[0] = std::vector<EXENTRY>{Entry(1, 0, 1024, {10}, c.entryFlags)};
        // Layer 3 is searched after the match in layer 0, so the lookup has to look at the
        // remaining layers before it can answer for others.
        if (c.otherLayerEntries) host.layers[3] = std::vector<EXENTRY>{Entry(2, 0, 1024)};
        // Same index as the layer that holds the entry, since the preference read is that of the
        // entry's own layer.
        LayerPrefs[0].flags = c.prefs;
        Outputs o;
        ASSERT_TRUE(Find(1, 0, o, c.askOthers));
        EXPECT_EQ(o.stemUp, c.stemUp);
        EXPECT_EQ(o.others, c.others);
    }
}

// The counterpart of the case above: the layer with entries comes before the match, so the search
// must remember that it passed one.
TEST_F(EntryFramesTest, EarlierLayerWithEntriesCountsAsOther) {
    host.layers[0] = std::vector<EXENTRY>{Entry(1, 0, 1024)};
    host.layers[1] = std::vector<EXENTRY>{Entry(2, 0, 1024)};
    Outputs o;
    ASSERT_TRUE(Find(2, 0, o, true));
    EXPECT_EQ(o.layer, 1);
    EXPECT_TRUE(o.others);
}

TEST_F(EntryFramesTest, SaveModeWritesTheEntryBackAndSavesTheFrame) {
    host.layers[1] = std::vector<EXENTRY>{Entry(4, 0, 1024), Entry(5, 1024, 1024)};
    EXENTRY changed = Entry(5, 1024, 1024, {2, 2});
    // A value that the stored entry does not have, to show that the caller's entry was copied over
    // it.
    changed.posi = 33;
    bool stemUp = true;
    int layer = -1;
    ASSERT_TRUE(FindEntry(0, 1, 1, 5, changed, &layer, nullptr, true, &stemUp, 1, 0, nullptr, 0, false, 0));
    // One save, although the frame holds two entries and layer 0 was tried first.
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(layer, 1);
    EXPECT_TRUE(stemUp); // not worked out in save mode
    // Read from the host's stored layer and not from the caller's copy, so the check proves that
    // the change reached the frame.
    const EXENTRY& saved = (*host.layers[1])[1];
    EXPECT_EQ(+saved.posi, 33);
    // Saved through the guard: the shared note ID was made unique first.
    EXPECT_NE(+saved.notes[0].noteID, +saved.notes[1].noteID);
}

TEST_F(EntryFramesTest, CalcEntryInfoWorksOnLoadedFramesAndReportsBothBeamSides) {
    struct Case {
        const char* name;
        std::vector<EXENTRY> frame;
        uint32_t target;
        bool beamed, toNext, fromPrevious;
    };
    const uint32_t BS = EF_BEAMSTART;
    const Case cases[] = {
        {"middle of a group",
         {Entry(1, 0, 512, {6}, BS), Entry(2, 512, 512), Entry(3, 1024, 512)},
         2,
         true,
         true,
         true},
        {"start of a group", {Entry(1, 0, 512, {6}, BS), Entry(2, 512, 512)}, 1, true, true, false},
        {"end of a group", {Entry(1, 0, 512, {6}, BS), Entry(2, 512, 512)}, 2, true, false, true},
        {"alone: sides untouched", {Entry(1, 0, 512, {6}, BS)}, 1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.layers[0] = c.frame;
        host.layers[1] = std::vector<EXENTRY>{};
        // The empty layer is placed at index 2 and the other two slots are null, so the call meets
        // a frame with entries, an empty one and missing ones together.
        EXTGF2005a* frames[FRAME_LAYERS] = {host.Load(0), nullptr, host.Load(1), nullptr};
        // Taken after loading, so any frame that CalcEntryInfo freed would show as a difference.
        // Unlike FindEntry, it works on frames that belong to the caller.
        int frees = host.frees;
        EXENTRY entry;
        int layer = -1;
        // The others flag starts true because false is expected, so the call must really write it.
        // The two side flags start false, and an unbeamed entry leaves them so.
        bool others = true, stemUp = false, beamed = false, toNext = false, fromPrevious = false;
        ASSERT_TRUE(CalcEntryInfo(0, 1, 1, int(c.target), entry, frames, &layer, &others, false, &stemUp, 1,
                                  0, &beamed, 0, false, 0, &toNext, &fromPrevious));
        EXPECT_EQ(host.frees, frees); // the caller's frames stay loaded
        EXPECT_EQ(+entry.entryNumber, c.target);
        EXPECT_FALSE(others); // the empty layer 2 holds nothing
        EXPECT_EQ(beamed, c.beamed);
        EXPECT_EQ(toNext, c.toNext);
        EXPECT_EQ(fromPrevious, c.fromPrevious);
        // The caller frees what it loaded, or the count in TearDown would not balance. The
        // pointers are also set to null, which keeps them from being used again.
        FreeFourPTGFs(frames);
        for (EXTGF2005a* f : frames)
            EXPECT_EQ(f, nullptr);
    }
}

TEST_F(EntryFramesTest, FourLayerLoadCountsLayersWithEntries) {
    host.layers[0] = std::vector<EXENTRY>{Entry(1, 0, 1024)};
    host.layers[1] = std::vector<EXENTRY>{};
    host.layers[3] = std::vector<EXENTRY>{Entry(2, 0, 1024), Entry(3, 1024, 1024)};
    EXTGF2005a* frames[FRAME_LAYERS];
    // Layers 0 and 3 count. Layer 1 loads but has no entries, so its pointer is set without adding
    // to the result, and layer 2 does not load and gives null.
    EXPECT_EQ(LoadFourPTGFs(0, 1, 1, frames), 2);
    EXPECT_NE(frames[1], nullptr);
    EXPECT_EQ(frames[2], nullptr);
    SaveFourPTGFs(frames);
    // Saving goes by the pointer and not by the entries: the empty layer 1 is saved too, and only
    // the null one is skipped.
    EXPECT_EQ(host.saves, 3);
    FreeFourPTGFs(frames);
}

TEST_F(EntryFramesTest, GetEntryEDU) {
    host.layers[2] = std::vector<EXENTRY>{Entry(8, 0, 1024), Entry(9, 1536, 512)};
    // The caller names no layer; the entry is found in the third one.
    EXPECT_EQ(GetEntryEDU(1, 1, 9), 1536);
    // Position 0 is a valid answer, so an unknown number gives -1.
    EXPECT_EQ(GetEntryEDU(1, 1, 10), -1);
}

TEST(HasOrIgnoreEntry, WhatSoundsAtAPosition) {
    std::vector<EXENTRY> entries{Entry(1, 0, 1024), Entry(2, 1024, 512, {6}, EF_PLACEHOLDER), Grace(3, 2048),
                                 Entry(4, 2048, 1024)};
    EXTGF2005a frame;
    // The frame points into the vector, which must outlive it and must not grow while the frame is
    // in use.
    frame.entries = entries.data();
    frame.count = int16_t(entries.size());
    // An entry sounds from its position up to, but not including, its end: the placeholder at 1024
    // lasts 512, so 1535 hits it and 1536 does not. A placeholder adds 0x8000 to the result 1. At
    // 2048 the grace note lasts 0 and is skipped, so index 3 is returned.
    struct Case {
        int edu, result, index;
    };
    const Case cases[] = {
        {-1, 0, -1},       {0, 1, 0},     {1023, 1, 0}, {1024, 0x8001, 1},
        {1535, 0x8001, 1}, {1536, 0, -1}, {2048, 1, 3}, // the grace note takes no time
        {3071, 1, 3},      {3072, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edu);
        // When nothing sounds, the index keeps this value.
        int index = -1;
        EXPECT_EQ(HasOrIgnoreEntry(frame, c.edu, &index), c.result);
        EXPECT_EQ(index, c.index);
    }
    // The index output is optional.
    EXPECT_EQ(HasOrIgnoreEntry(frame, 0, nullptr), 1);
    EXTGF2005a empty;
    EXPECT_EQ(HasOrIgnoreEntry(empty, 0, nullptr), 0);
}

TEST(ClearNotes, ClearingKeepsWhatItShould) {
    // Twelve notes, so the clearing has many slots to wipe and not just the first two.
    EXENTRY full = Entry(1, 0, 1024, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXENTRY e = full;
    ClearAllNotesExceptOne(e);
    EXPECT_EQ(+e.numNotes, 1);
    EXPECT_EQ(+e.notes[0].noteID, +full.notes[0].noteID);
    // The loop covers every slot of the array, not just those that numNotes counts, so old notes
    // cannot stay behind the new count.
    for (int k = 1; k < EXENTRY_MAX_NOTES; ++k)
        EXPECT_EQ(+e.notes[k].noteID | +e.notes[k].harmLev, 0) << k;
    // Only the notes are cleared; position and duration stay, so the entry keeps its place in the
    // measure.
    EXPECT_EQ(+e.elldur, +full.elldur);
    EXPECT_EQ(+e.actdur, +full.actdur);

    e = full;
    ClearAllNotes(e);
    EXPECT_EQ(+e.numNotes, 0);
    for (int k = 0; k < EXENTRY_MAX_NOTES; ++k)
        EXPECT_EQ(+e.notes[k].noteID | +e.notes[k].harmLev, 0) << k;
    EXPECT_EQ(+e.elldur, +full.elldur);

    // A rest has no first note to keep, yet the count still becomes 1, with a note whose fields
    // are zero. Callers cannot take a count of 1 as proof that a note was there before.
    EXENTRY rest = Entry(1, 0, 1024, {});
    ClearAllNotesExceptOne(rest);
    EXPECT_EQ(+rest.numNotes, 1);
    EXPECT_EQ(+rest.notes[0].flags | +rest.notes[0].noteID, 0u);
}

} // namespace
