// Loading and saving every entry frame of a generated score: 60 staves x N measures x 2 layers x 8
// entries. Reports frames per second; the complexity fit over N = 500 and 1000 measures shows the time
// growing with the score (twice the score, about twice the time).
#include <benchmark/benchmark.h>

#include <cstring>

#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "store/kitcalls.h"
#include "pdk_records_specs.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

constexpr int kStaves = 60;
constexpr int kLayers = 2;
constexpr int kEntries = 8;

void MakeScore(int measures) {
    host::Store& store = host::TheStore();
    store.Clear();
    host::frames::ForgetFrames();
    for (int s = 1; s <= kStaves; ++s) {
        host::Bytes slot(24, 0);
        int16_t staff = int16_t(s);
        std::memcpy(slot.data(), &staff, 2);
        store.Put(host::TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, slot);
        store.Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
    }
    EDTMeasureSpec2014 spec;
    spec.beats = 4;
    spec.beatDuration = 1024;
    host::Bytes image(sizeof spec);
    std::memcpy(image.data(), &spec, sizeof spec);
    for (int m = 1; m <= measures; ++m)
        store.Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, image);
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

void LoadAndSaveEveryFrame(benchmark::State& state) {
    int measures = int(state.range(0));
    MakeScore(measures);
    int64_t frames = 0;
    for (auto _ : state) {
        for (int slot = 1; slot <= kStaves; ++slot) {
            for (int m = 1; m <= measures; ++m) {
                for (int layer = 0; layer < kLayers; ++layer) {
                    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
                    if (!f || f->count != kEntries || !FX_SaveTGF(f, FX_VERSION)) {
                        state.SkipWithError("a frame did not load or save");
                        return;
                    }
                    FX_FreeTGF(f, FX_VERSION);
                    ++frames;
                }
            }
        }
    }
    state.SetItemsProcessed(frames); // items per second = frames per second
    state.SetComplexityN(measures);
    host::TheStore().Clear();
}

BENCHMARK(LoadAndSaveEveryFrame)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
