// Transpose and Replace Pitches over a generated score: 24 staves x N measures of chords in changing
// keys, walked by the real region driver inside a mass edit. Reports entries per second; the
// complexity fit over N = 200 and 400 measures shows the time growing with the score.
#include <benchmark/benchmark.h>

#include <string>

#include "commandglobals.h"
#include "benchscore.h"
#include "fxcalls.h"
#include "analyze.h"
#include "chordrename.h"
#include "findorcreate.h"
#include "hostyear.h"
#include "fxgeneric.h"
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
    EREGION region = bench::WholeRegion(kStaves, measures);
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

// Analyze over 40 staves in four layers: every pair of the 160 voices in every measure.
void AnalyzeFortyStaves(benchmark::State& state) {
    const int measures = int(state.range(0));
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    std::string text;
    for (int s = 1; s <= kAnalyzeMaxStaves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) + "\n";
    for (int s = 1; s <= kAnalyzeMaxStaves; ++s) {
        for (int layer = 1; layer <= 4; ++layer) {
            text += "music " + std::to_string(s) + " 1 layer " + std::to_string(layer) + "\n";
            const std::string bar = layer % 2 ? "C4:4 D4:4 E4:4 F4:4" : "G4:4 A4:4 B4:4 C5:4";
            for (int m = 1; m <= measures; ++m)
                text += (m > 1 ? " | " : " ") + bar;
            text += "\n";
        }
    }
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText(text, &error)) {
        state.SkipWithError("the score did not build");
        return;
    }
    EREGION region = bench::WholeRegion(kAnalyzeMaxStaves, measures);
    PSelRegion = &region;
    TMiscKernel kernel;
    kernel.tool = 64;
    kernel.data[0].str = "1,2,5,8";
    kernel.data[3].val = 1;
    for (auto _ : state) {
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        const bool ok = Analyze(kernel);
        // Rolled back, so that every run finds the same score.
        FX_EndMassEdit(kernel.massEdit, 1, FX_VERSION);
        kernel.massEdit = nullptr;
        if (!ok) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    PSelRegion = nullptr;
    state.SetComplexityN(measures);
}

// Custom Chord Styles where the document already holds 1999 suffixes: every renamed chord searches
// them all for its new one.
void ChordStylesAmongSuffixes(benchmark::State& state) {
    const int chords = int(state.range(0));
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText("staff 1\nmeasure 1\n", &error)) {
        state.SkipWithError("the score did not build");
        return;
    }
    for (int id = 1; id <= 1999; ++id) {
        std::vector<EDTChordSuffix2012> v(2);
        v[0].symbol = 'm';
        v[1].symbol = uint32_t(id);
        int number = 0xFFFF;
        fx_savechordsuffix(number, v);
    }
    const int keepVersion = HostYear;
    HostYear = 2014;
    EREGION region = bench::WholeRegion(1, 1);
    PSelRegion = &region;
    TMiscKernel kernel;
    kernel.tool = 15;
    kernel.page = 1;
    kernel.data[0].val = 1;
    kernel.data[8].str = "Arial";
    kernel.data[9].val = 12;
    kernel.data[10].val = 100;
    for (auto _ : state) {
        state.PauseTiming();
        for (int c = 0; c < chords; ++c) {
            int16_t chord[15] = {int16_t(6 | 0x40)};
            int inci = c;
            if (!fx_savedetail(MAKETAG('S', 'D', 'C', 'h'), 1, 1, chord, sizeof chord, inci))
                fx_createdetailconstcmper(MAKETAG('S', 'D', 'C', 'h'), 1, 1u, chord, sizeof chord, inci);
        }
        state.ResumeTiming();
        if (!CustomChordStylesTool(kernel)) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    HostYear = keepVersion;
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * chords);
}

BENCHMARK(AnalyzeFortyStaves)->Arg(4)->Arg(8)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(ChordStylesAmongSuffixes)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(TransposeScore)->Arg(200)->Arg(400)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplacePitchesScore)->Arg(200)->Arg(400)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
