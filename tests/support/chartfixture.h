// For the beat-chart and layout tests: a document built from score text in a fresh store, a kernel
// to run on it, and the spacing lines of the canonical dump to compare.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "freshstore.h"
#include "fxrecords.h"
#include "scoretext/scoretext.h"
#include "scriptedalerts.h"
#include "tmisckernel.h"

struct ChartTest : FreshStore {
    ScriptedAlerts alerts;
    TMiscKernel kernel;

    void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text() << "\n" << text;
    }
    // The measure's specification into the kernel's buffer, as the region driver loads it.
    void Load(int measure) {
        kernel.curMeasure = uint64_t(measure);
        ASSERT_TRUE(fx_loadmeasurespec(short(measure), kernel.measureSpec));
        kernel.LoadBeatChart(measure);
    }
    // The charts, rests, systems and locks of the document as score text.
    static std::string Spacing() { return host::scoretext::DumpSpacing(); }
    static int Width(int measure) {
        EDTMeasureSpec2014 spec;
        fx_loadmeasurespec(short(measure), spec);
        return spec.width;
    }
};
