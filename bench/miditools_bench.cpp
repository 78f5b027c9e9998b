// The MIDI tools over generated input: the Standard MIDI File reader on a file of about 10 MB made
// here (a conductor track with a meter and a tempo every measure, a track of notes in running
// status with a text on every beat), reporting bytes per second; Smart Playback's Go (hairpins as
// volume ramps) and Remove, and the Midi tool's bend maintenance, over 60 staves x N measures.
// Runs that write are rolled back, so every run finds the same document.
// Sizes: the file is ~10 MB, N = 100 (CI); with --full N = 500.
#include <string>
#include <utility>

#include "benchrun.h"
#include "benchscore.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "midiexpression.h"
#include "partservices.h"
#include "people/alerts.h"
#include "pdk_records_smartshapes.h"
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

// The records of the whole file; 0 when it did not read.
size_t ReadAll(const std::string& file) {
    NoDocument doc;
    TMidiRead reader(file.data(), int(file.size()), &doc);
    bool ok = reader.ReadHeader();
    for (int t = 1; ok && t <= reader.tracks; ++t)
        ok = reader.LoadTrack(t, false);
    benchmark::DoNotOptimize(reader.queue.data());
    return ok ? reader.queue.size() : 0;
}

// Also the time of the whole file over that of its first half (about 2 when linear).
void ReadMidiFile(benchmark::State& state) {
    const std::string file = MidiFile(10u << 20), half = MidiFile(5u << 20);
    size_t records = 0;
    for (auto _ : state)
        if ((records = ReadAll(file)) == 0) {
            state.SkipWithError("the file did not read");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["records"] = double(records);
    state.counters["t2N/tN"] =
        bench::BestSeconds(2, [&] { ReadAll(file); }) / bench::BestSeconds(2, [&] { ReadAll(half); });
}

int Measures() {
    return bench::FullSize() ? 500 : 100;
}

EREGION SelectAll(int measures) {
    _DocRegion = bench::WholeRegion(bench::kStaves, measures);
    _SelRegion = _DocRegion;
    PSelRegion = &_SelRegion;
    return _DocRegion;
}

// The generated score with a crescendo or a diminuendo over the first three beats of every fourth
// measure of every staff.
void MakeHairpinScore(int measures) {
    bench::MakeScore(measures);
    int number = 1;
    for (int s = 1; s <= bench::kStaves; ++s)
        for (int m = 1; m <= measures; m += 4) {
            EDTOldSmartShape rec;
            rec.shapeType = uint16_t(m % 8 == 1 ? 3 : 2);
            rec.termSeg1.endPt = {int16_t(s), int16_t(m), 0};
            rec.termSeg2.endPt = {int16_t(s), int16_t(m), 3072};
            EDTSmartShapeMeasMarkNative mark;
            mark.shapeNum = uint16_t(number);
            int cmper = m, inci = -1;
            fx_savesmartshape(number++, rec);
            fx_createother(ot_smartshapemeasmark, cmper, inci, &mark, sizeof mark);
        }
}

// Smart Playback with hairpins only, as volume ramps of four changes a quarter.
TMiscKernel& PlaybackKernel() {
    static TMiscKernel kernel;
    kernel.tool = 67;
    const std::pair<int, int> options[] = {{8, 1}, {9, 4}, {10, 1}, {19, 1}, {20, 4}, {21, 1}};
    for (const auto& [item, value] : options)
        kernel.data[item - 1].val = value;
    return kernel;
}

// One run of Smart Playback's Go (mode 1) or Remove (mode 2), rolled back.
bool PlaybackOnce(int mode, EREGION region) {
    FXMassEditHandle edit = FX_StartMassEdit(&region, 1, FX_VERSION);
    const bool ok = Playback(PlaybackKernel(), mode);
    FX_EndMassEdit(edit, 1, FX_VERSION);
    return ok;
}

void PlaybackScore(benchmark::State& state, int mode) {
    const int measures = Measures();
    MakeHairpinScore(measures);
    const EREGION region = SelectAll(measures);
    host::alerts::SetUnanswered(host::alerts::Unanswered::Default, host::alerts::Yes);
    // Remove finds what a Go left.
    if (mode == 2 && !Playback(PlaybackKernel(), 1)) {
        state.SkipWithError("the playback data was not written");
        return;
    }
    for (auto _ : state)
        if (!PlaybackOnce(mode, region)) {
            state.SkipWithError("the run failed");
            break;
        }
    for (const host::alerts::Alert& a : host::alerts::Transcript())
        if (a.text.rfind("Nothing done", 0) == 0 || a.text.rfind("No playback effects", 0) == 0)
            state.SkipWithError(a.text.c_str());
    PSelRegion = nullptr;
    host::alerts::Reset();
    host::TheStore().Clear();
    state.SetItemsProcessed(state.iterations() * bench::kStaves * measures);
}

void PlaybackGo(benchmark::State& state) {
    PlaybackScore(state, 1);
}
void PlaybackRemove(benchmark::State& state) {
    PlaybackScore(state, 2);
}

// The Midi tool folding, annotating and trimming four bends in every measure of every staff.
void MidiToolsScore(benchmark::State& state) {
    const int measures = Measures();
    bench::MakeStavesAndMeasures(bench::kStaves, measures);
    for (int s = 1; s <= bench::kStaves; ++s)
        for (int m = 1; m <= measures; ++m)
            for (int i = 0; i < 4; ++i)
                AddPitchBend(s, m, i * 1400, 8192 + (i - 2) * 3000); // the last past the measure's end
    EREGION region = SelectAll(measures);
    host::alerts::SetUnanswered(host::alerts::Unanswered::Default);
    TMiscKernel kernel;
    kernel.tool = 77;
    kernel.data[0].val = 1;    // bends into the score
    kernel.data[1].val = 4000; // from 4000 up
    kernel.data[2].val = 4096; // folded by 4096
    kernel.data[3].val = 1;    // trimmed at the measure's end
    for (auto _ : state) {
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        const int done = MidiTools(kernel);
        FX_EndMassEdit(kernel.massEdit, 1, FX_VERSION);
        kernel.massEdit = nullptr;
        if (!done) {
            state.SkipWithError("the run was cancelled");
            break;
        }
    }
    PSelRegion = nullptr;
    host::alerts::Reset();
    host::TheStore().Clear();
    state.SetItemsProcessed(state.iterations() * bench::kStaves * measures * 4);
}

} // namespace

BENCHMARK(ReadMidiFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaybackGo)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaybackRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(MidiToolsScore)->Unit(benchmark::kMillisecond);

BENCH_MAIN();
