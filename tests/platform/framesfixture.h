// Test fixture for entry frames and music arithmetic: a fresh store with a few staves in the score's
// staff list and measures of 4/4, and helpers to build and read frames.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "freshstore.h"
#include "frames/entryframes.h"
#include "frames/frameinvariants.h"
#include "pdk_records_specs.h"
#include "store/tagregistry.h"

// Gives frame tests a fresh store and the means to fill and inspect it. A test calls MakeScore
// first, since the other helpers work on its staves and measures, then writes cells with Append,
// gets them back with Read and finishes with ExpectSound. Loaded frames are forgotten at both ends
// of a test, so none outlives the store it was read from.
struct FramesStore : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        host::frames::ForgetFrames();
    }
    void TearDown() override {
        host::frames::ForgetFrames();
        FreshStore::TearDown();
    }

    // Staves 1..n at slots 1..n of the score's list; measures 1..m of 4/4 in `key`.
    static void MakeScore(int staves, int measures, int key = 0) {
        // Slots count from 1 but their records from 0, so staff 3 is kept under index 2. The staff
        // number fills the first two bytes of the 24-byte record.
        for (int s = 1; s <= staves; ++s) {
            host::Bytes slot(24, 0);
            int16_t staff = int16_t(s);
            std::memcpy(slot.data(), &staff, 2);
            host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, slot);
            host::TheStore().Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
        }
        for (int m = 1; m <= measures; ++m) {
            EDTMeasureSpec2014 spec;
            spec.key = uint16_t(key);
            // Four beats of 1024 EDU make a measure of 4096.
            spec.beats = 4;
            spec.beatDuration = 1024;
            host::Bytes image(sizeof spec);
            std::memcpy(image.data(), &spec, sizeof spec);
            host::TheStore().Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, image);
        }
    }

    static void SetTransposition(int staff, uint16_t word) {
        // Works on a copy of the stored record and puts it back whole, so the other 134 bytes stay
        // as they are. The staff must already exist, because the result of Find is dereferenced at
        // once.
        host::Bytes image = *host::TheStore().Find(host::TAG_STAFF_SPEC, {uint32_t(staff), 0, 0});
        std::memcpy(image.data() + 20, &word, 2);
        host::TheStore().Put(host::TAG_STAFF_SPEC, {uint32_t(staff), 0, 0}, image);
    }

    static EXENTRY Entry(int16_t duration, uint32_t flags = EF_NOTE, int notes = 1) {
        EXENTRY e;
        e.duration = duration;
        e.flags = flags;
        e.numNotes = int16_t(notes);
        // Stacks the notes in thirds: three notes get levels 0, 2 and 4 and the IDs 1, 2 and 3.
        for (int k = 0; k < notes; ++k) {
            e.notes[k].harmLev = int16_t(k * 2);
            e.notes[k].noteID = uint16_t(k + 1);
        }
        return e;
    }

    // Loads (slot, measure, layer), appends the entries, saves and frees; false when any step fails.
    static bool Append(int slot, int measure, int layer, const std::vector<EXENTRY>& entries) {
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        if (!f) return false;
        // The old count is the index of the first new entry, so it is read before the insertion
        // makes room there.
        int at = f->count;
        bool ok = FX_InsertEXENTRY(f, int16_t(at), int16_t(entries.size()), FX_VERSION) != 0;
        for (size_t i = 0; ok && i < entries.size(); ++i)
            f->entries[at + i] = entries[i];
        // A failed insertion skips the save, but the frame is freed either way.
        ok = ok && FX_SaveTGF(f, FX_VERSION) != 0;
        FX_FreeTGF(f, FX_VERSION);
        return ok;
    }

    // Gives an empty list both for a cell without entries and for a failed load. The entries are
    // copied out before the frame that owns them is freed.
    static std::vector<EXENTRY> Read(int slot, int measure, int layer) {
        std::vector<EXENTRY> out;
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        if (!f) return out;
        out.assign(f->entries, f->entries + f->count);
        FX_FreeTGF(f, FX_VERSION);
        return out;
    }

    static void ExpectSound() {
        auto problems = host::frames::CheckFrameInvariants();
        for (const auto& p : problems)
            ADD_FAILURE() << p;
    }
};
