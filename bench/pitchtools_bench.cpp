// Transpose and Replace Pitches over a generated score: 24 staves x N measures of chords in changing
// keys, walked by the real region driver inside a mass edit. Reports entries per second; the
// complexity fit over N = 200 and 400 measures shows the time growing with the score.
#include <benchmark/benchmark.h>

#include <string>

#include "commandglobals.h"
#include "fxcalls.h"
#include "replacepitches.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "frames/entryframes.h"
#include "tmisckernel.h"
#include "transpose.h"
#include "transposedview.h"

namespace {

constexpr int kStaves = 24;
constexpr int kEntriesPerMeasure = 8;

bool MakeScore(int measures) {
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    static const char* const kKeys[] = {"C", "Am", "Eb", "F#m", "B"};
    // The same measure throughout: chords of one to three notes, sharps and flats.
    const std::string bar = "C4:8 E4+G4:8 Bb3:8 F#4+A4+C5:8 G4:8 D4+F4:8 Eb5:8 B3+D4+G4:8";
    std::string body;
    for (int s = 1; s <= kStaves; ++s) {
        body += "music " + std::to_string(s) + " 1\n";
        for (int m = 1; m <= measures; ++m)
            body += (m > 1 ? " | " : " ") + bar;
        body += "\n";
    }
    std::string head;
    for (int s = 1; s <= kStaves; ++s)
        head += "staff " + std::to_string(s) + "\n";
    for (int m = 1; m <= measures; m += 8)
        head += "measure " + std::to_string(m) + " key " + kKeys[(m / 8) % 5] + "\n";
    if ((measures - 1) % 8 != 0) head += "measure " + std::to_string(measures) + "\n";
    host::scoretext::ParseError error;
    return host::scoretext::BuildFromText(head + body, &error);
}

// Runs the tool's routine over every staff and measure with the options given, `options` as
// (item, text) pairs.
template <typename Tool>
void Walk(benchmark::State& state, int tool, Tool routine,
          std::initializer_list<std::pair<int, const char*>> options) {
    const int measures = int(state.range(0));
    if (!MakeScore(measures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    transposed = false;
    EREGION region{};
    region.start = {0, 1, 1, 0};
    region.end = {0, int16_t(kStaves), int16_t(measures), 0x7FFFFFFF};
    PSelRegion = &region;
    TMiscKernel kernel;
    kernel.tool = tool;
    for (const auto& [item, text] : options)
        kernel.data[item - 1].str = text;
    for (auto _ : state) {
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        const bool ok = routine(kernel);
        FX_EndMassEdit(kernel.massEdit, 0, FX_VERSION);
        kernel.massEdit = nullptr;
        if (!ok) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * kStaves * measures * kEntriesPerMeasure);
    state.SetComplexityN(measures);
}

void TransposeScore(benchmark::State& state) {
    // Up and back again on alternate runs would hide nothing: every run moves every note.
    Walk(state, 82, TransposeTool, {{1, "+maj3"}});
}

void ReplacePitchesScore(benchmark::State& state) {
    // Swapping pairs keep the score the same size however often it runs.
    Walk(state, 69, ReplacePitchesTool, {{1, "G"}, {2, "G#"}, {3, "G#"}, {4, "G"}, {5, "Bb"}, {6, "A#"}});
}

BENCHMARK(TransposeScore)->Arg(200)->Arg(400)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplacePitchesScore)->Arg(200)->Arg(400)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
