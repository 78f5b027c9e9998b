// The document store under load: record load, save and next over a synthetic score of 2,000
// measures x 30 staves, and rolling back a mass edit, whose cost should follow the records it
// touched rather than the size of the document.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "doc/newdocument.h"
#include "edits/edits.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

constexpr EXTAG kCell = MAKETAG('d', 't', 'B', 'n'); // one detail per staff and measure
constexpr int kStaves = 30;
constexpr int kMeasures = 2000;
constexpr int kEntriesPerCell = 4;

// The score plus a detail record per cell and its entries: about 300,000 records per copy.
void Build(int copies) {
    host::ResetEdits();
    host::NewDocument(host::TheStore(), kStaves, kMeasures);
    host::Store& s = host::TheStore();
    uint32_t entry = 1;
    for (int copy = 0; copy < copies; ++copy)
        for (uint32_t staff = 1; staff <= kStaves; ++staff)
            for (uint32_t m = 1; m <= kMeasures; ++m) {
                s.Put(kCell, {staff + uint32_t(copy) * 100, m, 0}, host::Bytes(16, uint8_t(m)));
                for (int e = 0; e < kEntriesPerCell; ++e)
                    s.Put(host::TAG_ENTRY, {entry++, 0, 0}, host::Bytes(52, uint8_t(e)));
            }
}

EDataID CellKey(uint32_t staff, uint32_t measure) {
    EDataID k{};
    k.detail.cmper1 = uint16_t(staff);
    k.detail.cmper2 = uint16_t(measure);
    return k;
}

void BM_Load(benchmark::State& state) {
    Build(1);
    std::mt19937 rng(1);
    uint8_t buffer[16];
    for (auto _ : state) {
        EDataID key = CellKey(1 + rng() % kStaves, 1 + rng() % kMeasures);
        int32_t size = sizeof buffer;
        benchmark::DoNotOptimize(FX_LoadEData(kCell, &key, buffer, &size, FX_VERSION));
    }
}
BENCHMARK(BM_Load);

void BM_LoadMeasureSpecOldLayout(benchmark::State& state) {
    Build(1);
    std::mt19937 rng(2);
    uint8_t buffer[26];
    for (auto _ : state) {
        EDataID key{};
        key.other.cmper = uint16_t(1 + rng() % kMeasures);
        int32_t size = sizeof buffer;
        benchmark::DoNotOptimize(FX_LoadEData(host::TAG_MEASURE_SPEC, &key, buffer, &size, 0x0A000000));
    }
}
BENCHMARK(BM_LoadMeasureSpecOldLayout);

void BM_Save(benchmark::State& state) {
    Build(1);
    std::mt19937 rng(3);
    uint8_t buffer[16] = {1, 2, 3};
    for (auto _ : state) {
        EDataID key = CellKey(1 + rng() % kStaves, 1 + rng() % kMeasures);
        benchmark::DoNotOptimize(FX_SaveEData(kCell, &key, buffer, sizeof buffer, FX_VERSION));
    }
}
BENCHMARK(BM_Save);

// One step of a walk over every cell record, from the start again when it ends.
void BM_Next(benchmark::State& state) {
    Build(1);
    EDataID key{};
    uint8_t buffer[16];
    for (auto _ : state) {
        int32_t size = sizeof buffer;
        if (!FX_NextEData(kCell, &key, buffer, &size, FX_VERSION)) key = EDataID{};
    }
}
BENCHMARK(BM_Next);

// Rolling back a mass edit that rewrote `touched` records of a document of `copies` x 300,000.
void BM_RollBack(benchmark::State& state) {
    int copies = int(state.range(0));
    int touched = int(state.range(1));
    Build(copies);
    uint8_t buffer[16] = {9};
    for (auto _ : state) {
        state.PauseTiming();
        FXMassEditHandle h = FX_StartMassEdit(nullptr, touched, FX_VERSION);
        for (int i = 0; i < touched; ++i) {
            EDataID key = CellKey(1 + uint32_t(i) % kStaves, 1 + uint32_t(i / kStaves) % kMeasures);
            key.detail.cmper1 = uint16_t(key.detail.cmper1 + 100 * ((i / (kStaves * kMeasures)) % copies));
            FX_SaveEData(kCell, &key, buffer, sizeof buffer, FX_VERSION);
        }
        state.ResumeTiming();
        FX_EndMassEdit(h, 1, FX_VERSION);
    }
    state.counters["records"] = double(host::TheStore().Size());
    state.counters["touched"] = touched;
}
BENCHMARK(BM_RollBack)
    ->Args({1, 100000})
    ->Args({4, 100000})
    ->Args({4, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
