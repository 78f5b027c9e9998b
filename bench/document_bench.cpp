// Documents on disk over a generated score (benchscore.h) of 1,000,000 entries with --full (60 x
// 1042 measures), 48,000 otherwise. DocumentLoad opens the saved file and reports MB/s and the peak
// memory the open took over the file's size; then, on the same text in memory, the reader's time
// over the time nlohmann-json alone takes to build its tree (read/dom, at most 0.4 is the aim).
// DocumentSave reports MB/s of writing it, and its time over a plain write of as many bytes to a
// file beside it, flushed to the disk the same way (save/write).
#include <fcntl.h>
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
        // The reader and nlohmann's tree on the same text in memory, each result dropped untimed.
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t size = text.size();
        text.resize(size + host::kDocumentPadding); // the reader's room, as an open gives it
        double read = 0, dom = 0;
        {
            host::Store store;
            std::string padded = text; // the reader lets its text go
            read = bench::BestSeconds(
                1, [&] { ok = host::ReadPaddedDocumentText(std::move(padded), store, error); });
        }
        text.resize(size);
        malloc_trim(0);
        {
            nlohmann::json tree;
            dom = bench::BestSeconds(1, [&] { tree = nlohmann::json::parse(text); });
        }
        state.counters["MB/s"] = bytes / load / 1e6;
        state.counters["file_MB"] = bytes / 1e6;
        state.counters["peak/file"] = double(peak - before) * 1024 / bytes;
        state.counters["dom_parse_ms"] = dom * 1e3;
        state.counters["read/dom"] = read / dom;
    }
    std::filesystem::remove(path);
    host::TheStore().Clear();
}
BENCHMARK(DocumentLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Writing `bytes` bytes from memory to a new file at `path`, flushed to the disk, as a save does.
double PlainWriteSeconds(const std::string& path, size_t bytes) {
    std::string text(bytes, 'x');
    double seconds = bench::BestSeconds(1, [&] {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (size_t done = 0; fd >= 0 && done < bytes;) {
            ssize_t n = write(fd, text.data() + done, bytes - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    });
    std::filesystem::remove(path);
    return seconds;
}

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
        const size_t bytes = std::filesystem::file_size(path);
        state.counters["MB/s"] = double(bytes) / save / 1e6;
        state.counters["save/write"] = save / PlainWriteSeconds(path + ".plain", bytes);
    }
    std::filesystem::remove(path);
    host::TheStore().Clear();
}
BENCHMARK(DocumentSave)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN();
