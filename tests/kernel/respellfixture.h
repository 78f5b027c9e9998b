// Shared by the accidental and respelling tool tests: a second-region-driver run over staff 1 with
// the tool's entry work plugged in, and the notes of a measure read back.
#pragma once
#include <functional>
#include <string>

#include "../score/scorefixture.h"
#include "commandglobals.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "mainloop2.h"
#include "scoretext/scoretext.h"
#include "tmisckernel.h"
#include "transposedview.h"

struct WorkKernel : TMiscKernel {
    std::function<bool(TLoop2Step&)> work;
    bool Loop2EntryWork(TLoop2Step& s) override { return work(s); }
};

struct RespellTest : ScoreTest {
    EREGION region{};
    WorkKernel kernel;
    void SetUp() override {
        ScoreTest::SetUp();
        transposed = false;
        host::ShowAllLayers();
    }
    void TearDown() override {
        host::frames::ForgetFrames();
        PSelRegion = nullptr;
        _DocRegion = EREGION{};
        ScoreTest::TearDown();
    }
    // Builds the score and runs the tool over staff 1, measures 1 to `last`.
    void Run(const std::string& text, int last, int tool) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
        region = Region(1, 1, 0, 1, last, 0x7FFFFFFF);
        _DocRegion = region;
        PSelRegion = &region;
        kernel.tool = tool;
        ASSERT_TRUE(kernel.MainLoop2());
    }
    // Each entry of the measure as its notes joined by '+', entries separated by spaces, every
    // note given by `show`.
    static std::string Measure(int measure,
                               const std::function<std::string(const EXENTRY&, const EXNOTE&)>& show) {
        std::string out;
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), 0, 1, FX_VERSION);
        if (!f) return out;
        for (int i = 0; i < f->count; ++i) {
            const EXENTRY e = f->entries[i];
            if (!out.empty()) out += " ";
            for (int k = 0; k < e.numNotes; ++k)
                out += (k ? "+" : "") + show(e, e.notes[k]);
        }
        FX_FreeTGF(f, FX_VERSION);
        return out;
    }
};
