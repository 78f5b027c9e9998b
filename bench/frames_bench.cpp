// Entry frames over a generated score of 60 staves x N measures x 2 layers x 8 entries.
// FramePass loads and saves every frame and reports, from one run: the pass, a memcpy of the same
// entry bytes, their ratio, and the pass at twice the measures over the pass (about 2 when linear).
// MovesWhileFramesHeld moves an entry between cells while every frame of the score is held, the
// path that once scanned every held frame per moved entry, with the same doubling ratio.
// EditEndSweep times the steps of a many-step job (each step its own undo edit of one measure) at N
// and 2N measures: the end of each edit follows what it touched, so a step costs the same.
// Sizes: N = 60 (CI); with --full N = 1000 (960,000 entries), the size the 5x-memcpy aim is for.
#include <algorithm>
#include <vector>

#include "benchrun.h"
#include "benchscore.h"
#include "edits/edits.h"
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

// A job of many steps, each its own undo edit as each host command a distribution queues is: step k
// deletes the first entry of measure k's frame on staff 1, and the end of its edit drops that
// entry's details. Every entry of the score has a detail record. Returns the seconds per step.
constexpr int kJobSteps = 50;

double JobStepSeconds(int measures, bool& ok) {
    MakeScore(measures);
    host::ResetEdits();
    host::Store& store = host::TheStore();
    const EXTAG detail = MAKETAG('e', 'd', 'I', 'M');
    const uint32_t entries = uint32_t(EntryCount(measures));
    for (uint32_t e = 1; e <= entries; ++e)
        store.Put(detail, {e, 0, 0}, host::Bytes(12, 1));
    const size_t before = store.Size();
    const double seconds = bench::BestSeconds(1, [&] {
        for (int k = 1; k <= kJobSteps; ++k) {
            host::StartUndoEdit("step");
            EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(1 + (k - 1) % measures), 0, 1, FX_VERSION);
            ok = f && FX_DeleteEXENTRY(f, 0, 1, FX_VERSION) && FX_SaveTGF(f, FX_VERSION) && ok;
            if (f) FX_FreeTGF(f, FX_VERSION);
            ok = host::EndUndoEdit() && ok;
        }
    });
    // Each step took one entry and its detail record.
    ok = store.Size() < before && ok;
    return seconds / kJobSteps;
}

// The time per step does not grow with the document: the same job at N and 2N measures (one detail
// per entry, 960 entries per measure); t2N/tN is about 1, not 2.
void EditEndSweep(benchmark::State& state) {
    const int n = std::max(Measures(), kJobSteps);
    for (auto _ : state) {
        bool ok = true;
        double once = JobStepSeconds(n, ok);
        double twice = JobStepSeconds(2 * n, ok);
        if (!ok) {
            state.SkipWithError("a step or its sweep did not do its work");
            break;
        }
        state.SetIterationTime(once);
        state.counters["details"] = double(EntryCount(n));
        state.counters["steps"] = kJobSteps;
        state.counters["t2N/tN"] = twice / once;
    }
    host::ResetEdits();
    host::TheStore().Clear();
}
BENCHMARK(EditEndSweep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCH_MAIN();
