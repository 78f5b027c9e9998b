// The lyrics passes over a generated score of 40 staves x N measures, four quarter notes a measure,
// each carrying a syllable of verse 1 and of verse 2 (a word of two notes: an extension each).
// Each benchmark reports its pass and the pass at twice the measures over it (about 2 when linear).
// Sizes: N = 50 (CI); with --full N = 500. Shift Lyrics runs over one staff whose verse has a
// syllable on every quarter note: 8,000 and 16,000 syllables (CI); with --full 32,000 and 64,000
// (a verse of 192,000 characters, near the longest text the lyric tools read).
#include <cstring>
#include <string>
#include <vector>

#include "benchrun.h"
#include "benchscore.h"
#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "pdk_records_specs.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "syllableaccess.h"
#include "commandglobals.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "optionstring.h"
#include "ddef.h"
#include "fxcalls.h"
#include "scoretext/scoretext.h"

namespace {

constexpr int kStaves = 40, kNotes = 4;

int Measures() {
    return bench::FullSize() ? 500 : 50;
}

void MakeScore(int measures) {
    bench::MakeStavesAndMeasures(kStaves, measures, 400);
    host::Store& store = host::TheStore();
    // One verse text per staff and verse: "la lo la lo ..." (a syllable on every other note).
    std::u16string words;
    for (int i = 0; i < measures * kNotes / 2; ++i)
        words += u"la ";
    host::Bytes raw(words.size() * 2);
    std::memcpy(raw.data(), words.data(), raw.size());
    for (int verse = 1; verse <= 2 * kStaves; ++verse)
        store.Put(kLyricTextTags[0], {uint32_t(verse), 0, 0}, raw);
    uint32_t number = 1;
    for (int s = 1; s <= kStaves; ++s) {
        int syllable = 1;
        for (int m = 1; m <= measures; ++m) {
            std::vector<EXENTRY> entries(kNotes);
            for (int i = 0; i < kNotes; ++i) {
                EXENTRY& e = entries[size_t(i)];
                e.entryNumber = number++;
                e.duration = e.actdur = 1024;
                e.elldur = 1024 * i;
                e.flags = EF_NOTE | (i % 2 == 0 ? EF_LYRIC : 0);
                e.numNotes = 1;
                e.notes[0].noteID = 1;
                if (i % 2) continue;
                for (int v = 0; v < 2; ++v) {
                    EDTLyric2011 lyric;
                    lyric.textNumber = int16_t(2 * s - 1 + v);
                    lyric.syllable = int16_t(syllable);
                    lyric.extension = 40;
                    host::Bytes a(sizeof lyric);
                    std::memcpy(a.data(), &lyric, sizeof lyric);
                    store.Put(kLyricAssignTags[0], {e.entryNumber, 0, v}, a);
                }
                ++syllable;
            }
            host::frames::WriteCell({s, m, 0}, entries.data(), kNotes);
        }
    }
}

template <typename Pass> double Seconds(int measures, Pass pass) {
    MakeScore(measures);
    return bench::BestSeconds(1, [&] { pass(measures); });
}

template <typename Pass> void Report(benchmark::State& state, Pass pass) {
    const int n = Measures();
    for (auto _ : state) {
        const double once = Seconds(n, pass), twice = Seconds(2 * n, pass);
        state.SetIterationTime(once);
        state.counters["t2N/tN"] = twice / once;
    }
    host::TheStore().Clear();
}

EREGION All(int measures) {
    return bench::WholeRegion(kStaves, measures);
}

void WordExtensions(benchmark::State& state) {
    Report(state, [](int measures) {
        TData options[kOptionValues];
        DataDefaults(Dialog[62], 62, 1, options);
        EREGION region = All(measures);
        benchmark::DoNotOptimize(WordExtExecute(&region, nullptr, &options, 'W'));
    });
}
BENCHMARK(WordExtensions)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void DeleteWordExtensions(benchmark::State& state) {
    Report(state, [](int measures) {
        EREGION region = All(measures);
        benchmark::DoNotOptimize(DoDeleteWordExtensions(&region, true, 0));
    });
}
BENCHMARK(DeleteWordExtensions)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One system per ten measures; page 3 computes the offsets, page 2 with option 13 centres them.
void Baselines(benchmark::State& state, int page, bool centre) {
    Report(state, [&](int measures) {
        for (int first = 1, k = 1; first <= measures; first += 10, ++k) {
            EDTStaffSystemSpec2005 system;
            system.firstMeasure = int16_t(first);
            system.nextMeasure = int16_t(first + 10);
            host::Bytes image(sizeof system);
            std::memcpy(image.data(), &system, sizeof system);
            host::TheStore().Put(host::TAG_SYSTEM_SPEC, {uint32_t(k), 0, 0}, image);
        }
        TMiscKernel kernel;
        DataDefaults(Dialog[56], 56, 1, kernel.data);
        kernel.page = page;
        kernel.data[12].val = centre ? 1 : 0;
        kernel.data[27].val = 2; // two verses
        EREGION region = All(measures);
        PSelRegion = &region;
        benchmark::DoNotOptimize(LyricsBaselines(kernel));
        PSelRegion = nullptr;
    });
}

void ComputedBaselines(benchmark::State& state) {
    Baselines(state, 3, false);
}
BENCHMARK(ComputedBaselines)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void CentredBaselines(benchmark::State& state) {
    Baselines(state, 2, true);
}
BENCHMARK(CentredBaselines)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One staff of `syllables` / 4 measures, a syllable of the one verse on every note; the centred
// rules are on, so that every syllable is read. The walk is rolled back, so each run finds the
// syllables unshifted.
double ShiftLyricsSeconds(int syllables) {
    const int measures = syllables / 4;
    std::string words, music;
    for (int m = 1; m <= measures; ++m) {
        words += "la lo li lu ";
        music += std::string(m > 1 ? " |" : "") + " C4:4,ly=v1 D4:4,ly=v1 E4:4,ly=v1 F4:4,ly=v1";
    }
    host::TheStore().Clear();
    host::frames::ForgetFrames();
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText("staff 1\nmeasure 1-" + std::to_string(measures) +
                                            "\nlyrics verse 1 \"" + words + "\"\nmusic 1 1\n" + music + "\n",
                                        &error))
        return 0;
    EREGION region = bench::WholeRegion(1, measures);
    _DocRegion = region;
    PSelRegion = &region;
    TMiscKernel kernel;
    kernel.tool = 17;
    kernel.page = 1;
    DataDefaults(Dialog[17], 17, 1, kernel.data);
    kernel.data[5].val = 0;
    kernel.data[6].val = 3;
    kernel.data[7].val = 5;
    const double seconds = bench::BestSeconds(1, [&] {
        kernel.massEdit = FX_StartMassEdit(&region, measures, FX_VERSION);
        benchmark::DoNotOptimize(kernel.MainLoop(1));
        FX_EndMassEdit(kernel.massEdit, 1, FX_VERSION);
        kernel.massEdit = nullptr;
    });
    PSelRegion = nullptr;
    return seconds;
}

void ShiftLyricsLongVerse(benchmark::State& state) {
    bench::Doubling(state, "syllables", bench::FullSize() ? 32000 : 8000, ShiftLyricsSeconds);
    host::TheStore().Clear();
}
BENCHMARK(ShiftLyricsLongVerse)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCH_MAIN();
