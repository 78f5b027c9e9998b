// The spacing and layout tools on large scores: proportionality and the removal of extraneous
// handles over 2,000 measures of 40-handle beat charts, fitting 2,000 measures into 150 systems
// (with the redistribution), and measure widths over 60 staves x 1,000 measures.
#include <benchmark/benchmark.h>

#include <cstring>

#include "benchscore.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_spacing.h"
#include "pdk_records_specs.h"
#include "spacingservices.h"
#include "staffsystems.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "tmeasures.h"
#include "tmisckernel.h"

namespace {

// Handles per chart without the header record, so a measure takes 41 records and 2,000 measures
// take 82,000.
constexpr int kHandles = 40;

using bench::Image;

// Adds staves to list 0, with 1-based staff numbers in 0-based slots, each 288 below the one
// before: staff 3 goes into slot 2 at -576. It does not clear the store, so callers do that first.
void Staves(int count) {
    for (int s = 1; s <= count; ++s) {
        EDTInstrumentUsed used;
        used.inst = int16_t(s);
        used.separ = -288 * (s - 1);
        host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, Image(used));
        host::TheStore().Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
    }
}

// Widths run from 200 to 359. With a step of 37, measure 1 gets 237 and measure 5 gets 200 + 185 %
// 160 = 225; a step of 0 makes every measure 200 wide.
void Measures(int count, int beats, int spacing, int widthStep) {
    for (int m = 1; m <= count; ++m) {
        EDTMeasureSpec2014 spec;
        spec.beats = int16_t(beats);
        spec.beatDuration = 1024;
        spec.flags = uint16_t(spacing);
        spec.width = int16_t(200 + (m * widthStep) % 160);
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, Image(spec));
    }
}

// Charts of 40 handles: eighths and quarters, spaced unevenly so that the tools find work.
void Charts(int measures) {
    host::Store& store = host::TheStore();
    store.Clear();
    host::frames::ForgetFrames();
    Staves(1);
    // The 30 beats here and the 30 * 1024 in the chart header describe the same measure length and
    // have to change together.
    Measures(measures, 30, 2, 0);
    for (int m = 1; m <= measures; ++m) {
        EDTBeatChartElement header;
        int edu = 0, pos = 20;
        std::vector<EDTBeatChartElement> handles;
        for (int i = 0; i < kHandles; ++i) {
            EDTBeatChartElement e;
            e.edu = edu;
            e.pos = int16_t(pos);
            e.autoPos = i == 0 ? 0 : 1;
            handles.push_back(e);
            // Adding the measure number shifts the pattern, so neighbouring charts differ. In
            // measure 1 the first three handles last 512, 512 and 1024, which puts the first four
            // at edu 0, 512, 1024 and 2048.
            const int duration = (i + m) % 3 == 0 ? 1024 : 512;
            edu += duration;
            // Quarters get 40 to 48 and eighths 18 to 28, so equal durations receive unequal
            // space. In measure 1 the gaps 19, 24 and 46 place the first four handles at 20, 39,
            // 63 and 109.
            pos += duration == 1024 ? 40 + (i * 7 + m) % 9 : 18 + (i * 5 + m) % 11;
        }
        header.edu = 30 * 1024;
        header.pos = int16_t(pos);
        header.end = 1;
        // Needs a second pass, since a handle ends where the next one starts, and that position is
        // known only once all are laid out. The last handle ends at header.pos, which must
        // therefore be set by now.
        for (size_t i = 0; i < handles.size(); ++i)
            handles[i].end = i + 1 < handles.size() ? handles[i + 1].pos : header.pos;
        // Index 0 of a measure's chart is the header; the handles follow from index 1.
        store.Put(TAG_BEAT_CHART, {uint32_t(m), 0, 0}, Image(header));
        for (size_t i = 0; i < handles.size(); ++i)
            store.Put(TAG_BEAT_CHART, {uint32_t(m), 0, int32_t(i + 1)}, Image(handles[i]));
    }
}

// Each option is a pair of 1-based number and value, so {3, 500} sets data[2].val. The charts are
// rebuilt for each iteration with the clock paused, because the tool changes them; the mass edit
// is also opened and closed outside the timing.
void RunChartTool(benchmark::State& state, int tool, std::initializer_list<std::pair<int, int>> options) {
    const int measures = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Charts(measures);
        TMiscKernel kernel;
        kernel.tool = tool;
        kernel.variant = 1;
        for (auto [k, v] : options)
            kernel.data[k - 1].val = v;
        EREGION region{};
        region.start.measure = 1;
        region.start.slot = region.end.slot = 1;
        region.end.measure = int16_t(measures);
        // The largest position takes the region to the end of its last measure, whatever that
        // measure's length.
        region.end.eduPosition = 0x7FFFFFFF;
        PSelRegion = &region;
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        state.ResumeTiming();
        if (!kernel.MainLoop(0)) state.SkipWithError("the walk stopped");
        state.PauseTiming();
        FX_EndMassEdit(kernel.massEdit, 0, FX_VERSION);
        PSelRegion = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * measures);
}

void Proportionality(benchmark::State& state) {
    RunChartTool(state, 6, {{1, 70}, {2, 0}, {3, 500}, {4, 400}, {5, 60}, {6, 1}, {7, 2}, {8, 10}});
}
void ExtraneousHandles(benchmark::State& state) {
    RunChartTool(state, 2, {{1, 50}});
}

void FitMeasures(benchmark::State& state) {
    const int measures = int(state.range(0)), systems = 150;
    for (auto _ : state) {
        state.PauseTiming();
        host::TheStore().Clear();
        host::frames::ForgetFrames();
        Staves(4);
        // The step of 37 shares no factor with 160, so the widths go through all 160 values before
        // repeating and the fitting meets uneven measures.
        Measures(measures, 4, 0, 37);
        // Ten systems to start from, each locked.
        for (int s = 1; s <= 10; ++s) {
            EDTStaffSystemSpec2005 spec;
            // nextMeasure is the first measure after the system. With 2,000 measures, system 1
            // runs from 1 to 201 and system 10 from 1801 to 2001. Both ends use the same division,
            // so the systems meet without a gap even when the count is not a multiple of ten.
            spec.firstMeasure = int16_t(1 + (s - 1) * measures / 10);
            spec.nextMeasure = int16_t(1 + s * measures / 10);
            spec.horzFactor = 10000;
            host::TheStore().Put(host::TAG_SYSTEM_SPEC, {uint32_t(s), 0, 0}, Image(spec));
            // The lock is stored under the system's first measure and uses the same exclusive end.
            EDTMeasureGroupLock lock;
            lock.end = uint16_t(spec.nextMeasure);
            host::TheStore().Put(TAG_MEASURE_GROUP_LOCK, {uint32_t(spec.firstMeasure), 0, 0}, Image(lock));
        }
        // Constructed after the system records are in place, and before the clock restarts. The
        // table is given the list's address, so the list is declared first and outlives it.
        TStaffSystems list(nullptr);
        TMeasures table(&list);
        EREGION region{};
        region.start.measure = 1;
        region.end.measure = int16_t(measures);
        state.ResumeTiming();
        if (!table.FitMeasures(1, measures, systems, &region, false, true)) state.SkipWithError("not fitted");
        // Counts through a newly constructed list rather than the one the table worked with. The
        // check falls inside the timed part.
        if (TStaffSystems(nullptr).Count() != systems) state.SkipWithError("not into 150 systems");
    }
    state.SetItemsProcessed(state.iterations() * measures);
}

// Unlike the benchmarks above, this one builds its score once, and all iterations run on that same
// store.
void MeasureWidths(benchmark::State& state) {
    const int measures = int(state.range(0)), staves = 60;
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    Staves(staves);
    Measures(measures, 4, 0, 0);
    uint32_t number = 1;
    for (int s = 1; s <= staves; ++s)
        for (int m = 1; m <= measures; m += 2) {
            // Whole notes in the odd measures only: 4096 fills four beats of 1024, and the even
            // measures get no entry. Entry numbers run on across staves, so 60 staves x 1,000
            // measures use 1 to 30,000.
            EXENTRY e{};
            e.entryNumber = number++;
            e.duration = 4096;
            e.actdur = 4096;
            e.flags = EF_NOTE | EF_BEAMSTART;
            e.numNotes = 1;
            e.notes[0].noteID = 1;
            host::frames::CellKey cell{s, m, 0};
            host::frames::WriteCell(cell, &e, 1);
            host::frames::ChainCell(cell, {e});
        }
    TMiscKernel kernel;
    TData options[kOptionValues];
    options[0].val = 250, options[1].val = 150, options[2].val = 180, options[3].val = 50;
    EREGION region{};
    region.start.measure = 1;
    region.start.slot = 1;
    region.end.slot = int16_t(staves);
    region.end.measure = int16_t(measures);
    region.end.eduPosition = 0x7FFFFFFF;
    PSelRegion = &region;
    for (auto _ : state)
        if (!::MeasureWidths(kernel, &region, options)) state.SkipWithError("cancelled");
    PSelRegion = nullptr;
    // Counts every staff's measures, those without a note included.
    state.SetItemsProcessed(state.iterations() * measures * staves);
}

// The argument becomes the measure count, which is narrowed to int16_t in the region, so it must
// stay below 32,768.
BENCHMARK(Proportionality)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtraneousHandles)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FitMeasures)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureWidths)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
