// Shared by the tests of the tools that live inside the region drivers: a score text built into the
// host, a run of MainLoop or MainLoop2 with the real kernel and its tools' hooks, the options set by
// item, and the music read back as canonical score text.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "../score/scorefixture.h"
#include "commandglobals.h"
#include "edits/edits.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mainloop.h"
#include "mainloop2.h"
#include "scoretext/scoretext.h"
#include "tmisckernel.h"
#include "transposedview.h"

struct DriverTest : ScoreTest {
    EREGION region{};
    TMiscKernel kernel;
    void SetUp() override {
        ScoreTest::SetUp();
        transposed = false;
        host::ShowAllLayers();
    }
    void TearDown() override {
        host::CancelAtProgress(0);
        if (kernel.massEdit) FX_EndMassEdit(kernel.massEdit, 0, FX_VERSION);
        kernel.massEdit = nullptr;
        PSelRegion = nullptr;
        _DocRegion = EREGION{};
        host::frames::ForgetFrames();
        ScoreTest::TearDown();
    }
    void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    // Option items as {item, value}.
    void Options(int tool, std::initializer_list<std::pair<int, int>> items, int page = 1) {
        kernel.tool = tool;
        kernel.page = page;
        for (const auto& [item, value] : items)
            kernel.data[item - 1].val = value;
    }
    void Select(int slot1, int measure1, int slot2, int measure2) {
        region = Region(slot1, measure1, 0, slot2, measure2, 0x7FFFFFFF);
        _DocRegion = region;
        PSelRegion = &region;
    }
    // MainLoop inside a mass edit of its own, rolled back when the walk was cancelled.
    bool RunMainLoop() {
        kernel.massEdit = FX_StartMassEdit(&region, 100, FX_VERSION);
        const bool ok = kernel.MainLoop(1);
        FX_EndMassEdit(kernel.massEdit, int16_t(ok ? 0 : 1), FX_VERSION);
        kernel.massEdit = nullptr;
        return ok;
    }
    bool RunMainLoop2() { return kernel.MainLoop2(); }
    // The entries of a cell, each as its notes ("C4", chords joined by '+') or "r", ':' and its notated
    // duration in EDU, then "@" and its horizontal offset when it has one.
    static std::string Entries(int slot, int measure, int layer = 0) {
        std::string out;
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        if (!f) return "none";
        for (int i = 0; i < f->count; ++i) {
            const EXENTRY e = f->entries[i];
            if (i) out += " ";
            if (!(e.flags & EF_NOTE)) out += "r";
            for (int k = 0; (e.flags & EF_NOTE) && k < e.numNotes; ++k)
                out += (k ? "+" : "") + Name(e.notes[k]);
            out += ":" + std::to_string(e.duration);
            if (e.posi) out += "@" + std::to_string(e.posi);
        }
        FX_FreeTGF(f, FX_VERSION);
        return out;
    }
    // A note's name in C major with its octave (middle C = C4).
    static std::string Name(const EXNOTE& n) {
        const int level = n.harmLev, alt = n.harmAlt;
        const int step = ((level % 7) + 7) % 7;
        std::string out(1, "CDEFGAB"[step]);
        out += alt > 0 ? std::string(size_t(alt), '#') : std::string(size_t(-alt), 'b');
        return out + std::to_string(4 + (level - step) / 7);
    }
    // The music sections of the canonical dump.
    static std::string Music() {
        const std::string dump = host::scoretext::Dump();
        const size_t at = dump.find("music ");
        return at == std::string::npos ? "" : dump.substr(at);
    }
};

// Pins the width of a measure and puts measures first..last into one staff system with the
// horizontal factor given.
inline void PinSystem(int first, int last, int width, int32_t factor) {
    for (int m = first; m <= last; ++m) {
        EDTMeasureSpec2014 spec;
        ASSERT_TRUE(fx_loadmeasurespec(short(m), spec));
        spec.width = int16_t(width);
        ASSERT_TRUE(fx_savemeasurespec(short(m), spec));
    }
    EDTStaffSystemSpec2005 system;
    system.firstMeasure = int16_t(first);
    system.nextMeasure = int16_t(last + 1);
    system.horzFactor = factor;
    ASSERT_TRUE(fx_saveother(MAKETAG('S', 'O', 'S', 'S'), 1, 0, &system, sizeof system));
}
