// The slur tools on 10,000 slurs: Modify Slurs with every option on (attachment to notes, ties,
// placement, contour, height and collisions with articulations), and Fine-Tune Slurs' DoSlurs with
// the default profile, each on a fresh copy of the document every iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "commandglobals.h"
#include "hostyear.h"
#include "finetuneslurs.h"
#include "frames/entryframes.h"
#include "macos/prefsdomain.h"
#include "noteservices.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

constexpr int kMeasures = 313, kPairs = 32; // 10,016 slurs over pairs of eighths, 32 a measure

// Stems down under upward slurs; a staccato on every first note; every tenth slur attached to the
// measure, and every seventh pair a tie's repetition.
const std::string& ScoreText() {
    static const std::string text = [] {
        std::string t =
            "staff 1\nmeasure 1-" + std::to_string(kMeasures) + " time 32/4 width 2000\nmusic 1 1\n";
        for (int m = 1; m <= kMeasures; ++m) {
            t += " ";
            for (int j = 0; j < kPairs; ++j)
                t += j % 7 ? " C5:8,f=0x200000 B4:8" : " C5:8,f=0x200000 C5:8";
            t += " |\n";
        }
        int n = 0;
        for (int m = 1; m <= kMeasures; ++m)
            for (int j = 0; j < kPairs; ++j) {
                const int e = 2 * kPairs * (m - 1) + 2 * j + 1;
                const std::string ms = std::to_string(m);
                ++n;
                if (n % 10)
                    t += "slur " + std::to_string(n) + " 1 1/" + ms + "/" + std::to_string(e) + " 1/" + ms +
                         "/" + std::to_string(e + 1) + " notes c=20,10,-20,10,16896\n";
                else
                    t += "slur " + std::to_string(n) + " 15 1/" + ms + "/" + std::to_string(512 * j) + " 1/" +
                         ms + "/" + std::to_string(512 * j + 256) + "\n";
                t += "articulate " + std::to_string(e) + " 1\n";
            }
        return t + "articulation 1 46 font=6144 flags=0x0002 above=12\n";
    }();
    return text;
}

struct Document {
    host::Store built;
    EREGION region{};
    Document() {
        host::prefs::UseMemory();
        host::TheStore().Clear();
        host::frames::ForgetFrames();
        host::scoretext::ParseError error;
        if (!host::scoretext::BuildFromText(ScoreText(), &error)) {
            std::fprintf(stderr, "slurs_bench: %s\n", error.Text().c_str());
            std::abort();
        }
        built = host::TheStore();
        region.start = {0, 1, 1, 0};
        region.end = {0, 1, int16_t(kMeasures), 0x7FFFFFFF};
        PSelRegion = &region;
        HostYear = 2014;
        transposed = false;
    }
    void Restore() {
        host::TheStore() = built;
        host::frames::ForgetFrames();
    }
};

void ModifySlursAllOptions(benchmark::State& state) {
    Document doc;
    TMiscKernel kernel;
    for (int item : {1, 2, 3, 4, 9, 10, 14, 21})
        kernel.data[item - 1].val = 1;
    kernel.data[5].val = kernel.data[6].val = 100;
    kernel.data[10].val = 15;
    kernel.data[11].val = 25;
    for (auto _ : state) {
        state.PauseTiming();
        doc.Restore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ResetSlurs(kernel));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPairs * kMeasures);
}

void FineTuneDoSlurs(benchmark::State& state) {
    Document doc;
    CurrentPage = 0;
    ShowOptions(nullptr);
    ParseSituations();
    for (auto _ : state) {
        state.PauseTiming();
        doc.Restore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(DoSlurs());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPairs * kMeasures);
}

} // namespace

BENCHMARK(ModifySlursAllOptions)->Unit(benchmark::kMillisecond);
BENCHMARK(FineTuneDoSlurs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
