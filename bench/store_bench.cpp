// The document store under load: record load, save and next over a synthetic score of 2,000
// measures x 30 staves; rolling back a mass edit, whose cost should follow the records it touched
// rather than the size of the document; creating records with numbers the host chooses; emptying a
// list from the front; creating staves.
#include <random>
#include <vector>

#include "benchrun.h"
#include "doc/newdocument.h"
#include "edits/edits.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

constexpr EXTAG kCell = MAKETAG('d', 't', 'B', 'n');    // one detail per staff and measure
constexpr EXTAG kText = MAKETAG('O', '\x08', 'S', 'x'); // other records, numbered by the host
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

// Rolls back a mass edit that rewrote `touched` cell records of a document of `copies` x 300,000
// records, all of them in the first copy, so every size touches the same distinct records.
// Returns the seconds of the rollback and the records the edit had touched.
double RollBackSeconds(int copies, int touched, size_t& distinct) {
    Build(copies);
    uint8_t buffer[16] = {9};
    FXMassEditHandle h = FX_StartMassEdit(nullptr, touched, FX_VERSION);
    for (int i = 0; i < touched; ++i) {
        EDataID key = CellKey(1 + uint32_t(i) % kStaves, 1 + uint32_t(i / kStaves));
        FX_SaveEData(kCell, &key, buffer, sizeof buffer, FX_VERSION);
    }
    distinct = host::TheStore().Touched();
    return bench::BestSeconds(1, [&] { FX_EndMassEdit(h, 1, FX_VERSION); });
}

// The same 50,000 touched records in documents of 300,000 and 1,200,000 records: the ratio of the
// two rollbacks is near 1 when the cost follows the records touched, not the document.
void BM_RollBack(benchmark::State& state) {
    constexpr int kTouched = 50000; // within one copy's 60,000 cells
    for (auto _ : state) {
        size_t small = 0, large = 0;
        double one = RollBackSeconds(1, kTouched, small);
        double four = RollBackSeconds(4, kTouched, large);
        if (small != large || small != size_t(kTouched)) {
            state.SkipWithError("the two edits touched different records");
            break;
        }
        state.SetIterationTime(one);
        state.counters["touched"] = double(small);
        state.counters["t(4x)/t(1x)"] = four / one;
    }
}
BENCHMARK(BM_RollBack)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Creating records with host-chosen numbers: n then 2n text blocks; about 2 when each choice costs
// the same, as it does when the search for a free number does not start over from 1.
double CreateSeconds(int n) {
    uint8_t buffer[4] = {1};
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) { // the fastest of three, each from an empty store
        host::ResetEdits();
        host::TheStore().Clear();
        best = std::min(best, bench::BestSeconds(1, [&] {
                            for (int i = 0; i < n; ++i) {
                                EDataID key{};
                                key.other.cmper = 0xFFFF;
                                FX_CreateEData(kText, &key, buffer, sizeof buffer, FX_VERSION);
                            }
                        }));
    }
    return best;
}

void BM_CreateWithChosenNumbers(benchmark::State& state) {
    bench::Doubling(state, "records", bench::FullSize() ? 30000 : 8000, CreateSeconds);
    host::TheStore().Clear();
}
BENCHMARK(BM_CreateWithChosenNumbers)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Emptying a list of n records under one cmper from the front, inside a mass edit, then the same
// for 2n. The first delete journals the list once and the rest are one erase each, so t2N/tN is
// about 2 (a little more: an erase is a search of the map); moving the tail down made it 4.
double FrontDeleteSeconds(int n) {
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) { // the fastest of three, each from a new list
        host::ResetEdits();
        host::TheStore().Clear();
        for (int i = 0; i < n; ++i)
            host::TheStore().Put(kCell, {1, 1, i}, host::Bytes(16, uint8_t(i)));
        FXMassEditHandle h = FX_StartMassEdit(nullptr, 1, FX_VERSION);
        best = std::min(best, bench::BestSeconds(1, [&] {
                            EDataID key = CellKey(1, 1);
                            while (FX_DeleteEData(kCell, &key, FX_VERSION)) {
                            }
                        }));
        FX_EndMassEdit(h, 0, FX_VERSION);
    }
    return best;
}

void BM_FrontDeletes(benchmark::State& state) {
    bench::Doubling(state, "records", bench::FullSize() ? 8000 : 2000, FrontDeleteSeconds);
    if (host::TheStore().Size() != 0) state.SkipWithError("the list was not emptied");
}
BENCHMARK(BM_FrontDeletes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Creating n staves with numbers the host chooses, each placed at the bottom of the staff list;
// about 2 for 2n when placing a staff costs the same whatever the list's length.
double StaffCreateSeconds(int n) {
    uint8_t spec[136] = {};
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) { // the fastest of three, each from a new document
        host::ResetEdits();
        host::NewDocument(host::TheStore(), 1, 4);
        best = std::min(best, bench::BestSeconds(1, [&] {
                            for (int i = 0; i < n; ++i) {
                                EDataID key{};
                                key.other.cmper = 0xFFFF;
                                FX_CreateEData(host::TAG_STAFF_SPEC, &key, spec, sizeof spec, FX_VERSION);
                            }
                        }));
    }
    return best;
}

void BM_StaffCreation(benchmark::State& state) {
    bench::Doubling(state, "staves", bench::FullSize() ? 8000 : 2000, StaffCreateSeconds);
    host::TheStore().Clear();
}
BENCHMARK(BM_StaffCreation)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN();
