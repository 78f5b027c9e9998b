// Documents on disk over a generated score (benchscore.h) of 1,000,000 entries with --full (60 x
// 1042 measures), 48,000 otherwise. DocumentLoad opens the saved file and reports MB/s, the peak
// memory the open took over the file's size, and the time nlohmann-json alone takes to build its
// tree of the same text (the loader should be no slower). DocumentSave reports MB/s of writing it.
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "benchrun.h"
#include "benchscore.h"
#include "doc/document.h"
#include "edits/edits.h"

namespace {

int Measures() {
    return bench::FullSize() ? 1042 : 50;
}

std::string PathOf() {
    return (std::filesystem::temp_directory_path() /
            ("muvora-doc-bench-" + std::to_string(getpid()) + ".json"))
        .string();
}

// Kilobytes of VmHWM (peak) or VmRSS (now) from /proc/self/status.
long MemoryKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return 0;
}

// Starts the peak over from now (Linux 4.0 and later).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void DocumentLoad(benchmark::State& state) {
    bench::MakeScore(Measures());
    std::string path = PathOf(), error;
    if (!host::SaveDocument(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double bytes = double(std::filesystem::file_size(path));
    host::ResetEdits();
    host::TheStore().Clear();
    malloc_trim(0);
    for (auto _ : state) {
        long before = MemoryKb("VmRSS:");
        ResetPeak();
        bool ok = true;
        double load = bench::BestSeconds(1, [&] { ok = host::OpenDocument(path, error); });
        long peak = MemoryKb("VmHWM:");
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(load);
        host::TheStore().Clear();
        malloc_trim(0);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        double dom = bench::BestSeconds(1, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
        state.counters["MB/s"] = bytes / load / 1e6;
        state.counters["file_MB"] = bytes / 1e6;
        state.counters["peak/file"] = double(peak - before) * 1024 / bytes;
        state.counters["dom_parse_ms"] = dom * 1e3;
        state.counters["load/dom"] = load / dom;
    }
    std::filesystem::remove(path);
    host::TheStore().Clear();
}
BENCHMARK(DocumentLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void DocumentSave(benchmark::State& state) {
    bench::MakeScore(Measures());
    std::string path = PathOf(), error;
    for (auto _ : state) {
        bool ok = true;
        double save = bench::BestSeconds(1, [&] { ok = host::SaveDocument(path, error); });
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(save);
        state.counters["MB/s"] = double(std::filesystem::file_size(path)) / save / 1e6;
    }
    std::filesystem::remove(path);
    host::TheStore().Clear();
}
BENCHMARK(DocumentSave)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN();
