// A generated score for the benchmarks: 60 staves x N measures x 2 layers x 8 entries, every cell
// and entry record written as frame saves leave them, in the open document's store.
#pragma once
#include <cstring>
#include <vector>

#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "pdk_records_specs.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace bench {

// A record's bytes as the store keeps them.
template <typename T> host::Bytes Image(const T& record) {
    host::Bytes image(sizeof record);
    std::memcpy(image.data(), &record, sizeof record);
    return image;
}

// The first `staves` staves over `measures` measures, whole, as the tools' region.
inline EREGION WholeRegion(int staves, int measures) {
    return EREGION{{0, 1, 1, 0}, {0, int16_t(staves), int16_t(measures), 0x7FFFFFFF}};
}

constexpr int kStaves = 60;
constexpr int kLayers = 2;
constexpr int kEntries = 8;

inline size_t EntryCount(int measures) {
    return size_t(kStaves) * size_t(measures) * kLayers * kEntries;
}

// An empty document of that many staves (in the score's list) and measures of 4/4 of the width.
inline void MakeStavesAndMeasures(int staves, int measures, int16_t width = 0) {
    host::Store& store = host::TheStore();
    store.Clear();
    host::frames::ForgetFrames();
    for (int s = 1; s <= staves; ++s) {
        host::Bytes slot(24, 0);
        int16_t staff = int16_t(s);
        std::memcpy(slot.data(), &staff, 2);
        store.Put(host::TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, slot);
        store.Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
    }
    EDTMeasureSpec2014 spec;
    spec.width = width;
    spec.beats = 4;
    spec.beatDuration = 1024;
    host::Bytes image(sizeof spec);
    std::memcpy(image.data(), &spec, sizeof spec);
    for (int m = 1; m <= measures; ++m)
        store.Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, image);
}

inline void MakeScore(int measures) {
    MakeStavesAndMeasures(kStaves, measures);
    uint32_t number = 1;
    for (int s = 1; s <= kStaves; ++s) {
        for (int m = 1; m <= measures; ++m) {
            for (int layer = 0; layer < kLayers; ++layer) {
                std::vector<EXENTRY> entries(kEntries);
                for (int i = 0; i < kEntries; ++i) {
                    EXENTRY& e = entries[size_t(i)];
                    e.entryNumber = number++;
                    e.duration = 512;
                    e.flags = EF_NOTE | (i % 4 == 0 ? EF_BEAMSTART : 0);
                    e.numNotes = int16_t(1 + i % 3);
                    for (int k = 0; k < e.numNotes; ++k) {
                        e.notes[k].harmLev = int16_t(i + 2 * k);
                        e.notes[k].noteID = uint16_t(k + 1);
                    }
                    e.elldur = 512 * i;
                    e.actdur = 512;
                }
                host::frames::CellKey cell{s, m, layer};
                host::frames::WriteCell(cell, entries.data(), kEntries);
                host::frames::ChainCell(cell, entries);
            }
        }
    }
}

} // namespace bench
