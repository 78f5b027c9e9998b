// The note tools' rhythm passes over a whole score: Join Rests (two layers with rests in common),
// the Rests tool's minimising (notes followed by rests) and Beam Breaker (runs of sixteenths and
// thirty-seconds), 60 staves x 1,000 measures with --full, 100 otherwise; Explode to Layers on one
// staff and Smart Split Point on two, 1,000 measures. Each pass starts from the freshly built score.
#include <string>

#include "beambreaker.h"
#include "benchrun.h"
#include "benchscore.h"
#include "commandglobals.h"
#include "ddef.h"
#include "edits/edits.h"
#include "noteservices.h"
#include "optionstring.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "fxgeneric.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "tmisckernel.h"

namespace {

// Feeds ScoreText's default, WholeScore and the measure counters. The benchmarks on one or two
// staves write their own staff lines and lower region.end.slot to match.
constexpr int kStaves = 60;

int Measures() {
    return bench::FullSize() ? 1000 : 100;
}

// Repeats one bar pattern per layer through every measure, with a barline between measures and
// none after the last. One staff, two measures and the pattern C4:4 give "music 1 1 layer 1" and,
// on the next line, " C4:4 | C4:4". Both patterns must be non-null, since their first character is
// read.
std::string ScoreText(int measures, const char* layer1, const char* layer2, int staves = kStaves) {
    std::string text;
    for (int s = 1; s <= staves; ++s)
        text += "staff " + std::to_string(s) + "\n";
    text += "measure 1-" + std::to_string(measures) + "\n";
    for (int s = 1; s <= staves; ++s) {
        for (int layer = 1; layer <= 2; ++layer) {
            const char* bar = layer == 1 ? layer1 : layer2;
            // An empty pattern leaves the layer without a music line, rather than with blank
            // measures.
            if (!*bar) continue;
            text += "music " + std::to_string(s) + " 1 layer " + std::to_string(layer) + "\n";
            for (int m = 1; m <= measures; ++m)
                text += std::string(m > 1 ? " | " : " ") + bar;
            text += "\n";
        }
    }
    return text;
}

// Resets the process-wide state before parsing, because each iteration and benchmark works on the
// same store. A score that does not parse ends the program, as timing a partly built one would
// mean nothing.
void Build(const std::string& text) {
    host::ResetEdits();
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    host::RestoreAllCalls();
    host::ShowAllLayers();
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText(text, &error)) std::abort();
}

EREGION WholeScore(int measures) {
    EREGION region = bench::WholeRegion(kStaves, measures);
    return region;
}

// Times one walk of a tool's main loop per iteration. `item` is a 1-based option number to switch
// on, so 4 sets data[3]; 0 leaves the options as the kernel constructs them.
void RunTool(benchmark::State& state, int tool, int item, const char* layer1, const char* layer2) {
    const int measures = Measures();
    const std::string text = ScoreText(measures, layer1, layer2);
    for (auto _ : state) {
        state.PauseTiming();
        Build(text);
        EREGION region = WholeScore(measures);
        _DocRegion = region;
        // The global points at a local of this iteration, so it has to be cleared before the
        // iteration ends.
        PSelRegion = &region;
        TMiscKernel kernel;
        kernel.tool = tool;
        if (item) kernel.data[item - 1].val = 1;
        // The mass edit opens before the clock restarts and closes after it stops, so MainLoop
        // alone is timed. It is closed before `ok` is tested, so a stopped walk does not leave it
        // open.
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
    // Counts the measures of each staff separately: 60 x 100 = 6,000 in the short run, 60,000 in
    // the full one.
    state.counters["measures"] = double(kStaves) * measures;
}

void JoinRests(benchmark::State& state) {
    // The layers share an equal rest on the first beat; later a half rest in one stands against
    // two quarter rests in the other.
    RunTool(state, 25, 0, "r:4 C4:4 r:2", "r:4 D4:4 r:4 r:4");
}
void MinimizeRests(benchmark::State& state) {
    RunTool(state, 66, 4, "C4:4 r:4 r:2", "");
}

void BeamBreaker(benchmark::State& state) {
    const int measures = Measures();
    const std::string text = ScoreText(measures,
                                       "C4:16 =D4:16 =E4:16 =F4:16 =G4:16 =A4:16 =B4:16 =C5:16 C4:32 =D4:32 "
                                       "=E4:32 =F4:32 =G4:32 =A4:32 =B4:32 =C5:32 r:8 C4:8",
                                       "");
    for (auto _ : state) {
        state.PauseTiming();
        Build(text);
        // This tool gets its region by value through the two globals, so there is no pointer to
        // clear as in RunTool.
        Immediate_SelRegion = Immediate_DocRegion = WholeScore(measures);
        TSBBKernel bb;
        for (int item : {1, 2, 3, 4, 5, 7, 13})
            bb.options[item - 1] = 1;
        // Has to follow the loop, which also puts 1 in options 2 and 4; these end as 1024 and 512
        // while 1, 3, 5, 7 and 13 stay 1.
        bb.options[1] = 1024;
        bb.options[3] = 512;
        state.ResumeTiming();
        if (!bb.Go()) state.SkipWithError("the run stopped");
    }
    state.counters["measures"] = double(kStaves) * measures;
}

// Four-note chords of one staff over four voices of its own layers and the staff below.
void ExplodeToLayers(benchmark::State& state) {
    const int measures = 1000;
    const std::string text = ScoreText(measures, "C4+E4+G4+C5:4 D4+F4+A4+D5:4 C4+E4:2", "", 1) + "staff 2\n";
    for (auto _ : state) {
        state.PauseTiming();
        Build(text);
        EREGION region = WholeScore(measures);
        region.end.slot = 1;
        _DocRegion = region;
        PSelRegion = &region;
        TMiscKernel kernel;
        kernel.tool = 84;
        // Value k goes to option k + 1, and the loop bound must match the array's length. Option 4
        // gets a number here and its text separately below.
        const int defaults[15] = {2, 4, 1, 0, 1, 1, 2, 60, 84, 53, 79, 48, 69, 36, 62};
        for (int k = 0; k < 15; ++k)
            kernel.data[k].val = defaults[k];
        kernel.data[3].str = AnsiString("SATB");
        state.ResumeTiming();
        // The leading :: reaches the tool's own function; a plain name would first find this
        // benchmark, which is called the same.
        if (!::ExplodeToLayers(kernel)) state.SkipWithError("the run stopped");
        PSelRegion = nullptr;
    }
    state.counters["measures"] = measures;
}

// A keyboard part over two staves: a tenth to split and a low note to move down in every measure.
void SmartSplitPoint(benchmark::State& state) {
    const int measures = 1000;
    std::string text = "staff 1\nstaff 2 clef bass\nmeasure 1-" + std::to_string(measures) + "\n";
    for (const char* staff : {"1", "2"}) {
        text += std::string("music ") + staff + " 1\n";
        for (int m = 1; m <= measures; ++m)
            text +=
                std::string(m > 1 ? " | " : " ") + (*staff == '1' ? "C4+E5:2 F3:4 C5:4" : "C3:2 C3:4 C3:4");
        text += "\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        Build(text);
        EREGION region = WholeScore(measures);
        region.end.slot = 2;
        _DocRegion = region;
        PSelRegion = &region;
        TMiscKernel kernel;
        kernel.tool = 81;
        // Must run before the two pitches are set, or the defaults would replace them.
        DataDefaults(Dialog[81], 81, 1, kernel.data);
        // With C4 as 60, the F3 in each measure is 53 and lies below this value, C5 is 72 and lies
        // above the next one, and C4 falls between them.
        kernel.data[0].val = 55; // G3
        kernel.data[1].val = 69; // A4
        state.ResumeTiming();
        if (!::SmartSplitPoint(kernel)) state.SkipWithError("the run stopped");
        PSelRegion = nullptr;
    }
    state.counters["measures"] = measures;
}

BENCHMARK(JoinRests)->Unit(benchmark::kMillisecond);
BENCHMARK(MinimizeRests)->Unit(benchmark::kMillisecond);
BENCHMARK(BeamBreaker)->Unit(benchmark::kMillisecond);
BENCHMARK(ExplodeToLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(SmartSplitPoint)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN()
