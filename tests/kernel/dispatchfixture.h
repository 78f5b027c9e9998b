// A tool run through the engine and dispatch on a document built from score text, over a selection
// made in the host, with the tool's defaults and the options the test gives.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "../score/scorefixture.h"
#include "commandglobals.h"
#include "ddef.h"
#include "doc/selection.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "listkernel.h"
#include "optionstring.h"
#include "scoretext/scoretext.h"
#include "transposedview.h"

struct DispatchTest : ScoreTest {
    ListKernel kernel;
    void SetUp() override {
        ScoreTest::SetUp();
        transposed = false;
        host::ShowAllLayers();
        host::selection::Clear();
    }
    void TearDown() override {
        host::frames::ForgetFrames();
        host::selection::Clear();
        PSelRegion = nullptr;
        ScoreTest::TearDown();
    }
    void Score(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    // The tool's defaults with the options given (item number, value), run over the selection.
    int Run(int tool, std::vector<std::pair<int, int>> options, EREGION selection, int param = 1) {
        DataDefaults(Dialog[tool], tool, 1, kernel.data);
        for (auto [item, value] : options)
            kernel.data[item - 1].val = value;
        EXPECT_TRUE(host::selection::Select(selection));
        return kernel.Engine(tool, 1, param, true, true);
    }
};
