// The note tools' rhythm passes of the region driver over a whole score: Join Rests (two layers
// with rests in common) and the Rests tool's minimising (notes followed by rests), 60 staves x
// 1,000 measures with --full, 100 otherwise. Each pass starts from the freshly built score.
#include <string>

#include "benchrun.h"
#include "commandglobals.h"
#include "edits/edits.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "fxgeneric.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "tmisckernel.h"

namespace {

constexpr int kStaves = 60;

int Measures() {
    return bench::FullSize() ? 1000 : 100;
}

std::string ScoreText(int measures, const char* layer1, const char* layer2) {
    std::string text;
    for (int s = 1; s <= kStaves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) + "\n";
    for (int s = 1; s <= kStaves; ++s) {
        for (int layer = 1; layer <= 2; ++layer) {
            const char* bar = layer == 1 ? layer1 : layer2;
            if (!*bar) continue;
            text += "music " + std::to_string(s) + " 1 layer " + std::to_string(layer) + "\n";
            for (int m = 1; m <= measures; ++m)
                text += std::string(m > 1 ? " | " : " ") + bar;
            text += "\n";
        }
    }
    return text;
}

void Build(const std::string& text) {
    host::ResetEdits();
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    host::RestoreAllCalls();
    host::ShowAllLayers();
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText(text, &error)) std::abort();
}

void RunTool(benchmark::State& state, int tool, int item, const char* layer1, const char* layer2) {
    const int measures = Measures();
    const std::string text = ScoreText(measures, layer1, layer2);
    for (auto _ : state) {
        state.PauseTiming();
        Build(text);
        EREGION region{};
        region.start = {0, 1, 1, 0};
        region.end = {0, int16_t(kStaves), int16_t(measures), 0x7FFFFFFF};
        _DocRegion = region;
        PSelRegion = &region;
        TMiscKernel kernel;
        kernel.tool = tool;
        if (item) kernel.data[item - 1].val = 1;
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        state.ResumeTiming();
        const bool ok = kernel.MainLoop(1);
        state.PauseTiming();
        FX_EndMassEdit(kernel.massEdit, 0, FX_VERSION);
        kernel.massEdit = nullptr;
        PSelRegion = nullptr;
        if (!ok) state.SkipWithError("the walk stopped");
        state.ResumeTiming();
    }
    state.counters["measures"] = double(kStaves) * measures;
}

void JoinRests(benchmark::State& state) {
    RunTool(state, 25, 0, "r:4 C4:4 r:2", "r:4 D4:4 r:4 r:4");
}
void MinimizeRests(benchmark::State& state) {
    RunTool(state, 66, 4, "C4:4 r:4 r:2", "");
}

BENCHMARK(JoinRests)->Unit(benchmark::kMillisecond);
BENCHMARK(MinimizeRests)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN()
