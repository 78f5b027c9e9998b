// The system tools over long documents: Scale Staff Positions and Copy System Optimization over 999
// optimised systems; Special Measure Regions with a section every 4 measures and Transfer's copy and
// paste of charts, specifications and groups, over 1000 measures; the Staff List Manager's search for
// hidden music through 999 systems.
#include <benchmark/benchmark.h>

#include <cstring>

#include "benchscore.h"
#include "commandglobals.h"
#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_spacing.h"
#include "pdk_records_specs.h"
#include "people/dialogs.h"
#include "spacingservices.h"
#include "stafflistmanager.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "tmisckernel.h"

namespace {

constexpr int kStaves = 8;

using bench::Image;

// One measure a system, each system optimised with all staves at its own distances.
void Systems(int count) {
    // Clears the store itself, so anything a benchmark adds to the document has to be put in after
    // this call.
    host::Store& store = host::TheStore();
    store.Clear();
    EDTMeasureSpec2014 spec;
    spec.beats = 4;
    spec.beatDuration = 1024;
    spec.width = 240;
    for (int m = 1; m <= count; ++m)
        store.Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, Image(spec));
    // List 0 comes on top of one list per system, so 999 systems make 1,000 lists of eight slots.
    for (int list = 0; list <= count; ++list)
        for (int s = 1; s <= kStaves; ++s) {
            EDTInstrumentUsed used;
            used.inst = int16_t(s);
            // The distance between staves depends on the list and repeats every 50: list 5 has
            // slot 2 at -205 and slot 3 at -410, while lists 0 and 50 both use 200. The checks
            // after the timed calls rely on these differences.
            used.separ = -(200 + list % 50) * (s - 1);
            store.Put(host::TAG_STAFF_LIST_SLOT, {uint32_t(list), 0, s - 1}, Image(used));
            // Staff specifications do not vary by list, so one pass writes them.
            if (list == 0) store.Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
        }
    for (int n = 1; n <= count; ++n) {
        EDTStaffSystemSpec2005 system;
        system.firstMeasure = int16_t(n);
        // The end is exclusive, so system n holds measure n alone.
        system.nextMeasure = int16_t(n + 1);
        system.horzFactor = 100;
        system.percent = 100;
        store.Put(host::TAG_SYSTEM_SPEC, {uint32_t(n), 0, 0}, Image(system));
    }
}

// Reads a staff's distance back from the store so that a benchmark can tell whether its tool did
// anything. `slot` counts from 1 and is stored from 0. If the record is absent, the result is
// whatever a newly constructed EDTInstrumentUsed holds.
int Position(int list, int slot) {
    const host::Bytes* image =
        host::TheStore().Find(host::TAG_STAFF_LIST_SLOT, {uint32_t(list), 0, slot - 1});
    EDTInstrumentUsed used;
    if (image) std::memcpy(&used, image->data(), sizeof used);
    return used.separ;
}

void ScaleStaffPositions(benchmark::State& state) {
    const int systems = int(state.range(0));
    TMiscKernel kernel;
    kernel.page = 2;
    kernel.data[5].val = 1, kernel.data[6].val = 9999, kernel.data[7].val = 1, kernel.data[8].val = 90;
    kernel.data[9].val = 4000, kernel.data[12].val = 1;
    // The whole document without asking.
    selregioncanask = false;
    PSelRegion = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        Systems(systems);
        state.ResumeTiming();
        SpaceStaves(kernel, kernel.data);
        // Systems put list 5, slot 2 at -205; finding the same value after the call means the tool
        // left it alone.
        if (Position(5, 2) == -(200 + 5)) state.SkipWithError("nothing scaled");
    }
    // The flag is global and the other benchmarks run in the same process, so it must not stay
    // off.
    selregioncanask = true;
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * systems);
}

void CopySystemOptimization(benchmark::State& state) {
    const int systems = int(state.range(0));
    TData options[kOptionValues];
    options[0].val = 1, options[1].val = 2, options[2].val = 65000, options[3].val = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Systems(systems);
        state.ResumeTiming();
        CopyStaves(options);
        // The two lists start at -205 and -201, so they can agree only if the call changed
        // something. One system stands for all of them here.
        if (Position(5, 2) != Position(1, 2)) state.SkipWithError("nothing copied");
    }
    state.SetItemsProcessed(state.iterations() * systems);
}

void SpecialMeasureRegions(benchmark::State& state) {
    const int measures = int(state.range(0));
    TMiscKernel kernel;
    kernel.data[0].val = 1, kernel.data[1].val = 1, kernel.data[2].val = 1, kernel.data[3].val = 4;
    kernel.data[4].val = 1;
    EREGION region{};
    region.start.measure = 1;
    region.end.measure = int16_t(measures);
    PSelRegion = &region;
    for (auto _ : state) {
        state.PauseTiming();
        Systems(measures);
        // Starts each iteration from a single region over the whole document. Its end is
        // exclusive, hence measures + 1. It has to follow Systems, which empties the store.
        EDTMeasureNumberRegion numbers;
        numbers.first = 1;
        numbers.end = int16_t(measures + 1);
        numbers.counter = 1;
        host::TheStore().Put(TAG_MEASURE_NUMBER_REGION, {0, 0, 0}, Image(numbers));
        state.ResumeTiming();
        if (!MakeRegions(kernel)) state.SkipWithError("no regions made");
        // 1,000 measures must give 250 regions in all, so the starting region may not survive as
        // an extra one. The division drops a remainder, so the argument should be a multiple of 4.
        if (host::TheStore().Records(TAG_MEASURE_NUMBER_REGION).size() != size_t(measures / 4))
            state.SkipWithError("not a region every 4 measures");
    }
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * measures);
}

// Copy and Paste of beat charts, measure specifications and locked groups over 1000 measures.
void Transfer(benchmark::State& state) {
    const int measures = int(state.range(0));
    // Must come before the loop, which reads back the specification of each measure and uses the
    // result without testing for null.
    Systems(measures);
    for (int m = 1; m <= measures; ++m) {
        const host::Bytes* image = host::TheStore().Find(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0});
        EDTMeasureSpec2014 spec;
        std::memcpy(&spec, image->data(), sizeof spec);
        spec.flags = 2; // charted spacing
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, Image(spec));
        // A minimal chart that agrees with the measure from Systems: the header's 240 is the
        // measure's width and 4096 is four beats of 1024. The one handle spans 20 to 240.
        EDTBeatChartElement header, handle;
        header.pos = 240;
        header.edu = 4096;
        handle.pos = 20;
        handle.end = 240;
        host::TheStore().Put(TAG_BEAT_CHART, {uint32_t(m), 0, 0}, Image(header));
        host::TheStore().Put(TAG_BEAT_CHART, {uint32_t(m), 0, 1}, Image(handle));
    }
    // The kernel lives outside the timing loop because it carries the copied data from the first
    // Transfer call to the second.
    TMiscKernel kernel;
    kernel.data[6].val = 1, kernel.data[7].val = 1, kernel.data[8].val = 1;
    EREGION region{};
    region.start.measure = 1;
    region.end.measure = int16_t(measures);
    PSelRegion = &region;
    for (auto _ : state) {
        ::Transfer(kernel, 3);
        // Tested between the two calls: the copy must have saved one specification per measure
        // before the paste uses them. Both calls work on the same region.
        if (kernel.savedMeasureSpecs.size() != size_t(measures)) state.SkipWithError("not copied");
        if (!::Transfer(kernel, 1)) state.SkipWithError("not pasted");
    }
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * measures);
}

// The search from system 0 through every system, none of which hides music: the dialog opened,
// searched and cancelled by its script.
void StaffListManagerSearch(benchmark::State& state) {
    const int systems = int(state.range(0));
    std::vector<host::dialogs::ItemSpec> items;
    // The script below presses items by number, so the resource has to define at least up to 123.
    for (int item = 1; item <= 124; ++item)
        items.emplace_back(item);
    host::dialogs::DefineResource(21100, items);
    for (auto _ : state) {
        state.PauseTiming();
        Systems(systems);
        // The search leaves the number of the system it reached in this global, so it goes back to
        // 0 before each run, and the script is set anew as well.
        SystemNumber = 0;
        std::string error;
        if (!host::dialogs::SetScript("press 123; press 2", error)) state.SkipWithError(error.c_str());
        state.ResumeTiming();
        StaffListManager(nullptr);
        // Stopping at any earlier system would mean a shorter search was timed, so the final
        // number is compared with the full count.
        if (SystemNumber != systems) state.SkipWithError("the search stopped before the last system");
    }
    host::dialogs::Reset();
    state.SetItemsProcessed(state.iterations() * systems);
}

} // namespace

BENCHMARK(StaffListManagerSearch)->Arg(999)->Unit(benchmark::kMillisecond);
// At global scope this name covers both the tool and the benchmark; the function type that the
// library expects selects the one taking benchmark::State&.
BENCHMARK(Transfer)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleStaffPositions)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(CopySystemOptimization)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(SpecialMeasureRegions)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
