// The text-expression catalogue under load: reading 3,000 definitions, preparing their sort keys
// and sorting them; the sorter's usage count and renumbering over 2,000 measures x 50 assignments.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "commandglobals.h"
#include "edits/edits.h"
#include "exprsort.h"
#include "hostyear.h"
#include "pdk_records_expressions.h"
#include "pdk_records_specs.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "txtexprsorter.h"

namespace {

// kAssignments is per measure, so a full build holds 100,000 of them. Definition and measure
// numbers are stored as int16_t, so neither count may pass 32,767.
constexpr int kDefinitions = 3000, kMeasures = 2000, kAssignments = 50;
constexpr EXTAG kDefinition = MAKETAG('S', 'O', 'D', 'T');
constexpr EXTAG kText = MAKETAG('t', 'x', 'x', 'p');
constexpr EXTAG kAssignment = MAKETAG('S', 'O', 'D', 'Y');

// The extra unit stays zero and ends the text: three characters give 8 bytes.
host::Bytes Units(const std::u16string& s) {
    host::Bytes b(2 * (s.size() + 1), 0);
    std::memcpy(b.data(), s.data(), 2 * s.size());
    return b;
}

// Copies the low 16 bits of v byte by byte, so the offset needs no alignment; nothing is checked,
// so at + 2 must lie within the block.
void Put16(host::Bytes& b, size_t at, int v) {
    const int16_t w = int16_t(v);
    std::memcpy(b.data() + at, &w, 2);
}

// Definitions in three fonts with texts in no particular order; measures with assignments.
void Build(int definitions, int measures, int perMeasure) {
    host::ResetEdits();
    host::Store& s = host::TheStore();
    s.Clear();
    HostYear = 2014;
    const char16_t* fonts[] = {u"^font(Times)^size(12)", u"^font(Arial)^size(10)",
                               u"^font(Maestro)^size(24)"};
    for (int n = 1; n <= definitions; ++n) {
        std::u16string text = fonts[n % 3];
        // The number's base-26 digits, lowest first: n = 1 gives 7919 and the letters "psl". Since
        // 9973 is prime and larger than the 3,000 definitions, k starts non-zero and different for
        // each n, so no two texts are equal.
        for (int k = (n * 7919) % 9973; k; k /= 26)
            text.push_back(char16_t('a' + k % 26));
        s.Put(kText, {uint32_t(n), 0, 0}, Units(text));
        host::Bytes block(50, 0);
        Put16(block, 0, n);
        Put16(block, 24, 0x7870);
        s.Put(host::TAG_TEXT_BLOCK, {uint32_t(n), 0, 0}, block);
        host::Bytes def(38, 0);
        Put16(def, 0, n);
        // Definition, text block and raw text share the number n, and each of the first two holds
        // it at offset 0 as the link to the next.
        s.Put(kDefinition, {uint32_t(n), 0, 0}, def);
    }
    EDTMeasureSpec2014 spec;
    spec.beats = 4;
    spec.beatDuration = 1024;
    spec.flags2 = MS2_HAS_EXPRESSIONS;
    host::Bytes specBytes(sizeof spec);
    std::memcpy(specBytes.data(), &spec, sizeof spec);
    for (int m = 1; m <= measures; ++m) {
        s.Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, specBytes);
        for (int i = 0; i < perMeasure; ++i) {
            host::Bytes a(24, 0);
            // Runs through the definitions in turn and wraps to 1: with 50 a measure, measure 1
            // takes 51 to 100 and measure 60 starts again at 1. In a full build each definition is
            // used 33 or 34 times.
            Put16(a, 0, 1 + (m * perMeasure + i) % definitions);
            Put16(a, 8, 1);
            s.Put(kAssignment, {uint32_t(m), 0, i}, a);
        }
    }
    _DocRegion = EREGION{};
    _DocRegion.start = {0, 1, 1, 0};
    _DocRegion.end = {0, 1, int16_t(measures), 0x7FFFFFFF};
}

void BM_Load(benchmark::State& state) {
    Build(kDefinitions, 1, 0);
    for (auto _ : state) {
        TE.Load();
        benchmark::DoNotOptimize(TE.Count());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_PrepareSortRecs(benchmark::State& state) {
    Build(kDefinitions, 1, 0);
    TE.Load();
    // Loaded once ahead of the loop, so only the key preparation is timed.
    ExprSorter.tables.Load(AnsiString());
    for (auto _ : state)
        TE.PrepareSortRecs();
}
BENCHMARK(BM_PrepareSortRecs)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
    Build(kDefinitions, 1, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Read again off the clock, so each pass sorts the catalogue as stored, not the order left
        // by the pass before.
        TE.Load();
        state.ResumeTiming();
        TE.Sort(false);
    }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_CalcUsage(benchmark::State& state) {
    Build(kDefinitions, kMeasures, kAssignments);
    TE.Load();
    for (auto _ : state)
        benchmark::DoNotOptimize(TE.CalcUsage());
}
BENCHMARK(BM_CalcUsage)->Unit(benchmark::kMillisecond);

// Sorting and writing back: every assignment renumbered, every definition written again.
void BM_SortAndRenumber(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The engine writes its result to the store, so both the document and the catalogue are
        // made anew for each pass.
        Build(kDefinitions, kMeasures, kAssignments);
        TE.Load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TE.Engine(true, false, false));
    }
}
// The fixed count limits the slow, untimed rebuilds to two.
BENCHMARK(BM_SortAndRenumber)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
