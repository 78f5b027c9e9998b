// Align/Move, Expressions and clearing score expressions over a generated score: 60 staves x N
// measures, each staff and measure with four expressions (two dynamics, a shared text and a
// dynamic on one staff only) and two hairpins. Every run is rolled back, so each finds the same score.
#include <benchmark/benchmark.h>

#include <string>

#include "benchrun.h"
#include "benchscore.h"
#include "commandglobals.h"
#include "hostyear.h"
#include "frames/entryframes.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "scoretext/scoretext.h"
#include "smartshapes.h"
#include "store/store.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "tscoreexpressions.h"
#include "ttextexpressions.h"
#include "ttextexpressions2012.h"

namespace {

constexpr int kStaves = 60;

// With 60 staves and six items per staff and measure, that is 14,400 items per pass by default and
// 360,000 with --full.
int Measures() {
    return bench::FullSize() ? 1000 : 40;
}

// Builds the score in two steps: staves, measures and expressions as score text, then the hairpins
// through the plug-in calls. It returns false at the first step that fails and leaves the store
// partly filled, so a caller must not go on with it.
bool MakeScore(int measures) {
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    std::string text;
    for (int s = 1; s <= kStaves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) +
            " time 4/4\ncategory 1 \"Dynamics\"\n"
            "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
            "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
            "expression 3 \"^font(Times)^size(12)dolce\"\n";
    for (int m = 1; m <= measures; ++m)
        for (int s = 1; s <= kStaves; ++s) {
            const std::string at = "assign " + std::to_string(m) + " " + std::to_string(s);
            // The first offset depends on the staff, from -60 on staff 7 to -66 on staff 6, so
            // neighbouring staves do not start out at one height.
            text += at + " 1 offset -" + std::to_string(60 + s % 7) + "\n" + at + " 2 at 2048 offset -90\n" +
                    at + " 3 at 1024 offset -30\n" + at + " 1 at 3072 offset -70 flags 0x1000\n";
        }
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText(text, &error)) return false;
    for (int m = 1; m <= measures; ++m)
        for (int s = 1; s <= kStaves; ++s)
            for (int half = 0; half < 2; ++half) {
                EDTOldSmartShape shape;
                shape.shapeType = half ? 2 : 3;
                // Both hairpins stay inside the 4096 units of a 4/4 measure without overlapping:
                // 256 to 1792 for the first half, 2304 to 3840 for the second.
                shape.termSeg1.endPt = {int16_t(s), int16_t(m), uint32_t(256 + 2048 * half)};
                shape.termSeg2.endPt = {int16_t(s), int16_t(m), uint32_t(1792 + 2048 * half)};
                shape.termSeg1.endPtAdj.offset.y = shape.termSeg2.endPtAdj.offset.y = -100;
                int number = 0xFFFF;
                if (!fx_createsmartshape(number, shape)) return false;
                CreateMeasureAssignmentRecordsAndCenterShapes(shape, number);
            }
    // Loaded last, when the expressions built above are already in the store.
    TE.Load();
    TextExpressions2012.Load();
    return true;
}

// Builds the score once, untimed, then times `pass` between the start and the end of a mass edit,
// so the cost of rolling back counts too. The kernel outlives the iterations, so a pass has to set
// each option it relies on.
template <typename Pass> void Run(benchmark::State& state, int tool, Pass pass) {
    const int measures = Measures();
    if (!MakeScore(measures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    HostYear = 2014;
    transposed = false;
    EREGION region = bench::WholeRegion(kStaves, measures);
    PSelRegion = &region;
    TMiscKernel kernel;
    kernel.tool = tool;
    for (auto _ : state) {
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        pass(kernel, region);
        FX_EndMassEdit(kernel.massEdit, 1, FX_VERSION);
        kernel.massEdit = nullptr;
    }
    // The global points at a local of this function and would dangle after the return.
    PSelRegion = nullptr;
    // Six items are four expressions and two hairpins.
    state.SetItemsProcessed(state.iterations() * kStaves * measures * 6);
}

void AlignMove(benchmark::State& state) {
    Run(state, 29, [](TMiscKernel& k, EREGION region) {
        const std::pair<int, int> defaults[] = {{1, 1},  {2, 1},  {4, 1},  {6, 2},    {7, 1},
                                                {9, 1},  {10, 1}, {11, 1}, {12, 1},   {13, 1},
                                                {15, 1}, {16, 1}, {18, 4}, {24, -14}, {25, 70}};
        // Items are numbered from 1 and `data` from 0, so {24, -14} sets data[23]. Item 19 is
        // missing from the table because it takes text, set below.
        for (const auto& [item, value] : defaults)
            k.data[item - 1].val = value;
        k.data[18].str = AnsiString(std::string(" "));
        AlignDynamics(k, region, k.data, true, nullptr, nullptr, k.massEdit, k.measureCount, nullptr);
    });
}

void Expressions(benchmark::State& state) {
    Run(state, 72, [](TMiscKernel& k, EREGION region) {
        k.data[0].val = 1;
        k.data[8].val = k.data[9].val = 1;
        // Both lists are built anew in each pass, so their cost is part of the time.
        TInstruments staves(0);
        TStaffSystems systems(nullptr);
        ConvertScoreExpressions(k, region.start.measure, region.end.measure, region, &staves, &systems);
    });
}

void ClearExpressions(benchmark::State& state) {
    // No option is read here; the pass needs only the region and the mass edit that Run opened.
    Run(state, 0, [](TMiscKernel&, EREGION region) { ClearScoreExpressions(region, true); });
}

BENCHMARK(AlignMove)->Unit(benchmark::kMillisecond);
BENCHMARK(Expressions)->Unit(benchmark::kMillisecond);
BENCHMARK(ClearExpressions)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN();
