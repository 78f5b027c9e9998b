// The parts and file tools over generated input: Add Cue Notes from one staff into the other 15 over
// N measures, Export of 16 staves x N measures into a file, and a cue list of 4,000 and of 16,000
// lines split, planned and written into a document of 400 measures. Runs that write are rolled back,
// so every run finds the same document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "commandglobals.h"
#include "benchscore.h"
#include "cuelist.h"
#include "cuenotes.h"
#include "fxcalls.h"
#include "partservices.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "frames/entryframes.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

// Shared by the score builder and the item counts, so a change here alters both the work done and
// the rate reported for it.
constexpr int kStaves = 16;

// Empties the store and drops the held frames before building, so nothing from an earlier
// benchmark or size carries over. Returns false when the text does not build; the details in error
// are dropped, and callers then skip the benchmark.
bool MakeScore(int measures) {
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    const std::string bar = "C4:8 E4+G4:8 [3:2/8 Bb3:8 F#4:8 G4:8] D4~:4 | ~D4:8 Eb5:8 B3:4 r:2";
    std::string text;
    for (int s = 1; s <= kStaves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) + "\n";
    for (int s = 1; s <= kStaves; ++s) {
        text += "music " + std::to_string(s) + " 1\n";
        // The pattern holds a bar line, so each pass writes two measures: 50 measures take 25
        // passes (m = 1, 3, ... 49). Keep measures even, as an odd count would give the music one
        // measure more than the score declares.
        for (int m = 1; m <= measures; m += 2)
            text += (m > 1 ? " | " : " ") + bar;
        text += "\n";
    }
    host::scoretext::ParseError error;
    return host::scoretext::BuildFromText(text, &error);
}

// The selection starts as a copy of the document region, so a caller can narrow _SelRegion
// afterwards and leave _DocRegion whole. PSelRegion points at the global, not at a local, and so
// stays valid after the return.
void SetRegions(int staves, int measures) {
    _DocRegion = EREGION{};
    _DocRegion = bench::WholeRegion(staves, measures);
    _SelRegion = _DocRegion;
    PSelRegion = &_SelRegion;
}

void ExportScore(benchmark::State& state) {
    const int measures = int(state.range(0));
    if (!MakeScore(measures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    // This is a global, so it is set here rather than left at whatever value it holds.
    transposed = false;
    SetRegions(kStaves, measures);
    const std::string path = (std::filesystem::temp_directory_path() / "muvora_export_bench.csv").string();
    TMiscKernel kernel;
    kernel.tool = 37;
    kernel.data[0].str = AnsiString(path);
    kernel.data[1].val = 2;
    kernel.data[2].str = ",";
    kernel.data[3].str = ".";
    for (auto _ : state) {
        if (!Export(kernel)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    // A break from the loop also comes through here, so a failed export leaves no file behind.
    std::remove(path.c_str());
    PSelRegion = nullptr;
    // A nominal four items per staff measure, not a count of what was written: 100 measures give
    // 16 * 100 * 4 = 6,400 items a run.
    state.SetItemsProcessed(state.iterations() * kStaves * measures * 4);
    state.SetComplexityN(measures);
}

void CueNotesScore(benchmark::State& state) {
    const int measures = int(state.range(0));
    if (!MakeScore(measures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    SetRegions(kStaves, measures);
    _SelRegion.end.slot = 1; // the source: the top staff
    TData options[kOptionValues];
    options[3].val = 1; // stems up
    for (auto _ : state) {
        // Built anew for each run, so destinations do not pile up from one run to the next.
        CueNotesData record;
        record.options = &options;
        std::snprintf(record.label, sizeof record.label, "Fl.");
        for (int slot = 1; slot < kStaves; ++slot)
            record.AddDestination(slot);
        // The edit spans the whole document because the destinations lie outside the one-staff
        // selection.
        FXMassEditHandle edit = FX_StartMassEdit(&_DocRegion, 1, FX_VERSION);
        const bool ok = CreateCueNotes(&record);
        // Ended before ok is tested, so the break below never leaves an edit open.
        FX_EndMassEdit(edit, 1, FX_VERSION);
        if (!ok) {
            state.SkipWithError("the cue notes were refused");
            break;
        }
    }
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * (kStaves - 1) * measures * 4);
    state.SetComplexityN(measures);
}

void ImportCueList(benchmark::State& state) {
    constexpr int kMeasures = 400;
    const int lines = int(state.range(0));
    if (!MakeScore(kMeasures)) {
        state.SkipWithError("the score did not build");
        return;
    }
    SetRegions(1, kMeasures);
    std::string list = "Cue: 1m1,Project: Film,2026-12-19\r\n";
    for (int i = 0; i < lines; ++i) {
        // Lines cycle through the measures, so 4,000 lines put 10 on each and 16,000 put 40. As
        // kMeasures is even, odd i always lands on an even measure: i = 401 gives a HIT line on
        // measure 2.
        const int m = 1 + i % kMeasures;
        list += i % 2
                    ? "HIT," + std::to_string(m) + ",2,00:00:0" + std::to_string(i % 10) + ":00,,Hit,Text\r\n"
                    : "-," + std::to_string(m) + ",-,3|4,,96,01:00:00:00,0012.345,,STR\r\n";
    }
    const std::string path = (std::filesystem::temp_directory_path() / "muvora_cue_bench.txt").string();
    // Binary mode keeps the \r\n endings exactly as built.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(list.data(), 1, list.size(), f);
        std::fclose(f);
    }
    TMiscKernel kernel;
    kernel.tool = 59;
    kernel.page = 1;
    const int options[] = {0, 1, 160, 169, -120, -176, 0, 248, 0, 12, 1024};
    // The bound must match the length of options. The strings set after the loop go into another
    // member of items 0 and 8, beside their values.
    for (int k = 0; k < 11; ++k)
        kernel.data[k].val = options[k];
    kernel.data[0].str = AnsiString(path);
    kernel.data[8].str = "Courier";
    for (auto _ : state) {
        FXMassEditHandle edit = FX_StartMassEdit(&_DocRegion, 1, FX_VERSION);
        const bool ok = ImportAuricle(kernel);
        FX_EndMassEdit(edit, 1, FX_VERSION);
        if (!ok) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    std::remove(path.c_str());
    PSelRegion = nullptr;
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
}

} // namespace

BENCHMARK(CueNotesScore)->Arg(50)->Arg(100)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportScore)->Arg(100)->Arg(200)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
// The document stays at 400 measures while the lines grow fourfold, so linear work takes about
// four times as long at the larger size.
BENCHMARK(ImportCueList)->Arg(4000)->Arg(16000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
