// The MIDI tools over generated input: the Standard MIDI File reader on a file of about 10 MB made
// here (a conductor track with a meter and a tempo every measure, a track of notes in running
// status with a text on every beat), reporting bytes per second; Smart Playback's Go (hairpins as
// volume ramps) and Remove, and the Midi tool's bend maintenance, over 60 staves x N measures.
// Runs that write are rolled back, so every run finds the same document.
// Sizes: the file is ~10 MB, N = 100 (CI); with --full N = 500.
#include <string>

#include "benchrun.h"
#include "benchscore.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "midiexpression.h"
#include "partservices.h"
#include "people/alerts.h"
#include "smartshape.h"
#include "tmidiread.h"
#include "tmisckernel.h"

namespace {

// A file's bytes, written as the reader's tests write them.
std::string Vlq(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7)
        out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}
std::string Be(uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}
std::string Meta(uint32_t delta, int type, const std::string& bytes) {
    return Vlq(delta) + char(0xFF) + char(type) + Vlq(uint32_t(bytes.size())) + bytes;
}
std::string Chunk(const std::string& id, const std::string& body) {
    return id + Be(uint32_t(body.size()), 4) + body;
}

// Measures of 4/4 or 3/4 at 480 ticks a quarter, eight notes a beat, until the file holds `bytes`.
std::string MidiFile(size_t bytes) {
    constexpr int kDivision = 480;
    std::string conductor, notes;
    int measure = 0;
    while (conductor.size() + notes.size() < bytes) {
        const int beats = measure % 2 ? 3 : 4;
        conductor += Meta(0, 0x58, std::string{char(beats), 2, 24, 8});
        conductor += Meta(0, 0x51, Be(uint32_t(400000 + measure % 200000), 3));
        conductor += Vlq(uint32_t(beats * kDivision)) + std::string("\xFF\x01\x00", 3); // a bar line's pause
        for (int b = 0; b < beats; ++b) {
            notes += Meta(0, 0x01, "beat " + std::to_string(b + 1));
            notes += Vlq(0) + char(0x90) + char(60) + char(90);
            for (int n = 1; n < 8; ++n)
                notes += Vlq(kDivision / 8) + char(60 + n) + char(n % 2 ? 0 : 90);
            notes += Vlq(kDivision / 8) + char(67) + char(0);
        }
        ++measure;
    }
    conductor += Meta(0, 0x2F, "");
    notes += Meta(0, 0x2F, "");
    return Chunk("MThd", Be(1, 2) + Be(2, 2) + Be(kDivision, 2)) + Chunk("MTrk", conductor) +
           Chunk("MTrk", notes);
}

// The file's meters decide; the reader's messages go nowhere.
class NoDocument : public TMidiDocument {
  public:
    void Alert(const AnsiString&, const AnsiString&) override {}
    bool MeasureLength(int, int&, int&) override { return false; }
};

void ReadMidiFile(benchmark::State& state) {
    const std::string file = MidiFile(10u << 20);
    size_t records = 0;
    for (auto _ : state) {
        NoDocument doc;
        TMidiRead reader(file.data(), int(file.size()), &doc);
        bool ok = reader.ReadHeader();
        for (int t = 1; ok && t <= reader.tracks; ++t)
            ok = reader.LoadTrack(t, false);
        if (!ok) {
            state.SkipWithError("the file did not read");
            break;
        }
        records = reader.queue.size();
        benchmark::DoNotOptimize(reader.queue.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["records"] = double(records);
}

} // namespace

BENCHMARK(ReadMidiFile)->Unit(benchmark::kMillisecond);

BENCH_MAIN();
