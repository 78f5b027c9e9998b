// Entry frames over a generated score of 60 staves x N measures x 2 layers x 8 entries.
// FramePass loads and saves every frame and reports, from one run: the pass, a memcpy of the same
// entry bytes, their ratio, and the pass at twice the measures over the pass (about 2 when linear).
// MovesWhileFramesHeld moves an entry between cells while every frame of the score is held, the
// path that once scanned every held frame per moved entry, with the same doubling ratio.
// Sizes: N = 60 (CI); with --full N = 1000 (960,000 entries), the size the 10x-memcpy aim is for.
#include <cstring>
#include <vector>

#include "benchrun.h"
#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "pdk_records_specs.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace {

constexpr int kStaves = 60;
constexpr int kLayers = 2;
constexpr int kEntries = 8;

int Measures() {
    return bench::FullSize() ? 1000 : 60;
}

size_t EntryCount(int measures) {
    return size_t(kStaves) * size_t(measures) * kLayers * kEntries;
}

void MakeScore(int measures) {
    host::Store& store = host::TheStore();
    store.Clear();
    host::frames::ForgetFrames();
    for (int s = 1; s <= kStaves; ++s) {
        host::Bytes slot(24, 0);
        int16_t staff = int16_t(s);
        std::memcpy(slot.data(), &staff, 2);
        store.Put(host::TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, slot);
        store.Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, host::Bytes(136, 0));
    }
    EDTMeasureSpec2014 spec;
    spec.beats = 4;
    spec.beatDuration = 1024;
    host::Bytes image(sizeof spec);
    std::memcpy(image.data(), &spec, sizeof spec);
    for (int m = 1; m <= measures; ++m)
        store.Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, image);
    uint32_t number = 1;
    for (int s = 1; s <= kStaves; ++s) {
        for (int m = 1; m <= measures; ++m) {
            for (int layer = 0; layer < kLayers; ++layer) {
                std::vector<EXENTRY> entries(kEntries);
                for (int i = 0; i < kEntries; ++i) {
                    EXENTRY& e = entries[size_t(i)];
                    e.entryNumber = number++;
                    e.duration = 512;
                    e.flags = EF_NOTE | (i % 4 == 0 ? EF_BEAMSTART : 0);
                    e.numNotes = int16_t(1 + i % 3);
                    for (int k = 0; k < e.numNotes; ++k) {
                        e.notes[k].harmLev = int16_t(i + 2 * k);
                        e.notes[k].noteID = uint16_t(k + 1);
                    }
                    e.elldur = 512 * i;
                    e.actdur = 512;
                }
                host::frames::CellKey cell{s, m, layer};
                host::frames::WriteCell(cell, entries.data(), kEntries);
                host::frames::ChainCell(cell, entries);
            }
        }
    }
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
