// The host's reduction of a frame's entries: neighbouring plain rests, and a chord with its tied
// repetition, become one written value where the meter's beats allow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framesfixture.h"

namespace {

using ReduceEntries = FramesStore;

// Bits that combine: a chord in the middle of a tied chain carries both.
constexpr int kTieStart = 1, kTieEnd = 2;

// One entry of a case as written in the table. Flags without EF_NOTE make a rest, and the default
// for ties lets rests and untied notes be given with two values.
struct E {
    int16_t duration;
    uint32_t flags;
    int ties = 0; // kTieStart, kTieEnd on every note
};

// Each entry as its duration, a rest shown as "r" before it.
std::string Shown(const EXTGF2005a* f) {
    std::string out;
    // Whatever lacks EF_NOTE counts as a rest here, so the grace entry in the table shows as
    // "r1024" too.
    for (int i = 0; i < f->count; ++i)
        out += (i ? " " : "") + std::string(f->entries[i].flags & EF_NOTE ? "" : "r") +
               std::to_string(f->entries[i].duration);
    return out;
}

TEST_F(ReduceEntries, MergesNeighbouringRestsAndTiedChordsIntoOneWrittenValue) {
    MakeScore(1, 1);
    struct Case {
        const char* name;
        std::vector<E> entries;
        // Merging repeats: 512 and 512 give 1024, with the next 1024 it is 2048, then 4096. In the
        // last case the two rests run from 512 to 2560, across the middle at 2048, so they stay
        // apart.
        std::string reduced;
    } cases[] = {
        {"two quarters make a half", {{1024, 0}, {1024, 0}, {2048, EF_NOTE}}, "r2048 2048"},
        {"a run merges as far as it can", {{512, 0}, {512, 0}, {1024, 0}, {2048, 0}}, "r4096"},
        {"a dotted value is one", {{1024, 0}, {512, 0}, {2560, EF_NOTE}}, "r1536 2560"},
        {"a half and a quarter make a dotted half", {{2048, 0}, {1024, 0}, {1024, EF_NOTE}}, "r3072 1024"},
        {"a quarter and a sixteenth are no one value",
         {{1024, 0}, {256, 0}, {2816, EF_NOTE}},
         "r1024 r256 2816"},
        {"a note between keeps both", {{1024, 0}, {1024, EF_NOTE}, {1024, 0}, {1024, 0}}, "r1024 1024 r2048"},
        {"a grace note is not a rest to merge",
         {{1024, 0}, {1024, EF_GRACE}, {2048, EF_NOTE}},
         "r1024 r1024 2048"},
        {"a rest with details stays", {{1024, EF_ARTIC}, {1024, 0}, {2048, EF_NOTE}}, "r1024 r1024 2048"},
        {"voice 2 stays", {{1024, 0}, {1024, EF_VOICE2}, {2048, EF_NOTE}}, "r1024 r1024 2048"},
        {"a chord tied to its repetition is one value",
         {{1024, EF_NOTE, kTieStart}, {1024, EF_NOTE, kTieEnd}, {2048, EF_NOTE}},
         "2048 2048"},
        {"the merged chord ties on and merges again",
         {{1024, EF_NOTE, kTieStart}, {1024, EF_NOTE, kTieStart | kTieEnd}, {2048, EF_NOTE, kTieEnd}},
         "4096"},
        {"a repetition not tied stays", {{1024, EF_NOTE}, {1024, EF_NOTE}, {2048, 0}}, "1024 1024 r2048"},
        {"a tie into the other voice stays",
         {{1024, EF_NOTE, kTieStart}, {1024, EF_NOTE | EF_VOICE2, kTieEnd}, {2048, EF_NOTE}},
         "1024 1024 2048"},
        {"a half off the beat across the middle of 4/4 stays two",
         {{512, EF_NOTE}, {1024, 0}, {1024, 0}, {1536, EF_NOTE}},
         "512 r1024 r1024 1536"},
    };
    for (const Case& c : cases) {
        // The frame is freed without being saved, so each case loads it empty and its result shows
        // that case's entries alone.
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_TRUE(f);
        ASSERT_TRUE(FX_InsertEXENTRY(f, 0, int16_t(c.entries.size()), FX_VERSION));
        int32_t at = 0;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXENTRY& e = f->entries[i];
            // Assigns the whole entry, so the positions and tie flags have to be set after it.
            e = Entry(c.entries[i].duration, c.entries[i].flags, c.entries[i].flags & EF_NOTE ? 1 : 0);
            e.elldur = at;
            // A grace entry takes no time: the one after it starts at the same elldur.
            e.actdur = c.entries[i].flags & EF_GRACE ? 0 : e.duration;
            for (int n = 0; n < e.numNotes; ++n)
                e.notes[n].flags = (c.entries[i].ties & kTieStart ? NF_TIESTART : 0) |
                                   (c.entries[i].ties & kTieEnd ? NF_TIEEND : 0);
            at += e.actdur;
        }
        // The result is 1 even for the cases where nothing could be merged.
        EXPECT_EQ(FX_ReduceEntries(f, FX_VERSION), 1);
        EXPECT_EQ(Shown(f), c.reduced) << c.name;
        FX_FreeTGF(f, FX_VERSION);
    }
    // A frame made here, not obtained from FX_LoadTGF, is refused with 0.
    EXTGF2005a stranger{};
    EXPECT_EQ(FX_ReduceEntries(&stranger, FX_VERSION), 0);
}

} // namespace
