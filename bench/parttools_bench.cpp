// Process extracted parts over a generated score: 60 staves x N measures of two players' chords in
// two layers, reduced to its top line by the tool's own walk inside a mass edit that is rolled back,
// so that every run finds the same score. Reports staff measures per second.
// The distribution's regions over a 40-staff group x N measures whose part specifications change
// every fourth measure (the specifications are kept). Reports group measures per second.
#include <benchmark/benchmark.h>

#include <string>

#include "commandglobals.h"
#include "benchscore.h"
#include "frames/entryframes.h"
#include "fxcalls.h"
#include "partdistribution.h"
#include "processparts.h"
#include "tmisckernel.h"
#include "ttextexpressions.h"
#include "scoretext/scoretext.h"
#include "store/store.h"

namespace {

constexpr int kStaves = 60;
constexpr int kGroupStaves = 40;

bool MakeScore(int measures) {
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    std::string text;
    for (int s = 1; s <= kStaves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) + "\n";
    for (int s = 1; s <= kStaves; ++s) {
        text += "music " + std::to_string(s) + " 1\n";
        for (int m = 1; m <= measures; ++m)
            text += (m > 1 ? " | " : " ") + std::string("E4+G4:8 F4+A4:8 G4+B4:4 C5:2");
        text += "\nmusic " + std::to_string(s) + " 1 layer 2\n";
        for (int m = 1; m <= measures; ++m)
            text += (m > 1 ? " | " : " ") + std::string("C4:2 D4:2");
        text += "\n";
    }
    host::scoretext::ParseError error;
    return host::scoretext::BuildFromText(text, &error);
}

void ProcessPartsScore(benchmark::State& state) {
    const int measures = int(state.range(0));
    if (!MakeScore(measures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    EREGION region = bench::WholeRegion(kStaves, measures);
    _DocRegion = region;
    PSelRegion = &region;
    for (auto _ : state) {
        // The tool's own walk: its settings prepared, every staff and measure by the region driver.
        TMiscKernel kernel;
        kernel.tool = 26;
        kernel.page = 1;
        kernel.data[0].val = 1;
        kernel.data[2].val = 1;
        kernel.data[12].str = "3,4";
        for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
            kernel.subData[0][k - 1].val = 1;
        if (!PrepareProcessPartSettings(kernel.data, 1)) {
            state.SkipWithError("the settings were refused");
            break;
        }
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        const bool ok = kernel.MainLoop(0);
        FX_EndMassEdit(kernel.massEdit, 1, FX_VERSION);
        kernel.massEdit = nullptr;
        if (!ok) {
            state.SkipWithError("the walk stopped");
            break;
        }
    }
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * kStaves * measures);
    state.SetComplexityN(measures);
}

bool MakeGroup(int measures) {
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    std::string text;
    for (int s = 1; s <= kGroupStaves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) + "\nexpression 1 \"a2\"\nexpression 2 \"1.\"\n";
    // The first staff holds both players in unison for four measures, then the first alone for
    // four; the last staff is left for the second player.
    for (int m = 1; m <= measures; m += 4)
        text += "assign " + std::to_string(m) + " 1 " + std::to_string(1 + ((m - 1) / 4) % 2) + " at 0\n";
    for (int s = 1; s < kGroupStaves; ++s) {
        text += "music " + std::to_string(s) + " 1\n";
        for (int m = 1; m <= measures; ++m) {
            const bool unison = ((m - 1) / 4) % 2 == 0;
            text += (m > 1 ? " | " : " ") + std::string(s > 1    ? "C4:8 D4:8 E4:4 F4:2"
                                                        : unison ? "E4+G4:4 F4+A4:4 G4+B4:2"
                                                                 : "E4:4 F4:4 G4:2");
        }
        text += "\n";
    }
    host::scoretext::ParseError error;
    return host::scoretext::BuildFromText(text, &error);
}

void CalcRegionsGroup(benchmark::State& state) {
    const int measures = int(state.range(0));
    if (!MakeGroup(measures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    TE.Load();
    EREGION group = bench::WholeRegion(kGroupStaves, measures);
    PSelRegion = &group;
    size_t regions = 0;
    for (auto _ : state) {
        TPartDistribution job(nullptr);
        job.options[12].val = 2;
        job.options[3].str = "3,4";
        EREGION g = group;
        job.InitGroup(&g);
        job.initialStaffCount = job.staffCount;
        if (!job.CalcRegions()) {
            state.SkipWithError("the regions failed");
            break;
        }
        regions = job.regions.size();
    }
    PSelRegion = nullptr;
    state.counters["regions"] = double(regions);
    state.SetItemsProcessed(state.iterations() * measures);
    state.SetComplexityN(measures);
}

BENCHMARK(CalcRegionsGroup)->Arg(250)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK(ProcessPartsScore)->Arg(500)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
