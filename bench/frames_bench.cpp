// Entry frames over a generated score of 60 staves x N measures x 2 layers x 8 entries.
// FramePass loads and saves every frame and reports, from one run: the pass, a memcpy of the same
// entry bytes, their ratio, and the pass at twice the measures over the pass (about 2 when linear).
// MovesWhileFramesHeld moves an entry between cells while every frame of the score is held, the
// path that once scanned every held frame per moved entry, with the same doubling ratio.
// Sizes: N = 60 (CI); with --full N = 1000 (960,000 entries), the size the 10x-memcpy aim is for.
#include <vector>

#include "benchrun.h"
#include "benchscore.h"
#include "store/kitcalls.h"

namespace {

using bench::EntryCount;
using bench::kEntries;
using bench::kLayers;
using bench::kStaves;
using bench::MakeScore;

int Measures() {
    return bench::FullSize() ? 1000 : 60;
}

// Loads, saves and frees every frame of the score; false when one fails.
bool LoadAndSaveEveryFrame(int measures) {
    for (int slot = 1; slot <= kStaves; ++slot) {
        for (int m = 1; m <= measures; ++m) {
            for (int layer = 0; layer < kLayers; ++layer) {
                EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
                if (!f || f->count != kEntries || !FX_SaveTGF(f, FX_VERSION)) return false;
                FX_FreeTGF(f, FX_VERSION);
            }
        }
    }
    return true;
}

double PassSeconds(int measures, bool& ok) {
    MakeScore(measures);
    return bench::BestSeconds(3, [&] { ok = LoadAndSaveEveryFrame(measures) && ok; });
}

void FramePass(benchmark::State& state) {
    const int n = Measures();
    for (auto _ : state) {
        bool ok = true;
        double pass = PassSeconds(n, ok);
        double copy = bench::MemcpySeconds(EntryCount(n) * sizeof(EXENTRY), 5);
        double twice = PassSeconds(2 * n, ok);
        if (!ok) {
            state.SkipWithError("a frame did not load or save");
            break;
        }
        state.SetIterationTime(pass);
        state.counters["entries"] = double(EntryCount(n));
        state.counters["memcpy_ms"] = copy * 1e3;
        state.counters["x_memcpy"] = pass / copy;
        state.counters["t2N/tN"] = twice / pass;
    }
    host::TheStore().Clear();
}
BENCHMARK(FramePass)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Holds every frame, then moves the last entry of each even frame to the end of the odd one after it
// and saves the odd one. Returns the seconds of the moves.
double MovesSeconds(int measures, bool& ok) {
    MakeScore(measures);
    std::vector<EXTGF2005a*> frames;
    for (int slot = 1; slot <= kStaves; ++slot)
        for (int m = 1; m <= measures; ++m)
            for (int layer = 0; layer < kLayers; ++layer)
                frames.push_back(FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION));
    double took = bench::BestSeconds(1, [&] {
        for (size_t i = 0; i + 1 < frames.size(); i += 2) {
            EXTGF2005a* from = frames[i];
            EXTGF2005a* to = frames[i + 1];
            EXENTRY moved = from->entries[from->count - 1];
            ok = FX_DeleteEXENTRY(from, int16_t(from->count - 1), 1, FX_VERSION) && ok;
            ok = FX_InsertEXENTRY(to, to->count, 1, FX_VERSION) && ok;
            to->entries[to->count - 1] = moved;
            ok = FX_SaveTGF(to, FX_VERSION) && ok;
            ok = ok && to->entries[to->count - 1].entryNumber == moved.entryNumber; // kept: a move
        }
    });
    host::frames::ForgetFrames();
    return took;
}

void MovesWhileFramesHeld(benchmark::State& state) {
    const int n = bench::FullSize() ? 100 : 25; // 12,000 held frames with --full
    for (auto _ : state) {
        bool ok = true;
        double moves = MovesSeconds(n, ok);
        double twice = MovesSeconds(2 * n, ok);
        if (!ok) {
            state.SkipWithError("an entry did not move");
            break;
        }
        state.SetIterationTime(moves);
        state.counters["frames"] = double(kStaves * n * kLayers);
        state.counters["t2N/tN"] = twice / moves;
    }
    host::TheStore().Clear();
}
BENCHMARK(MovesWhileFramesHeld)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN();
