// The result list: runs of found measures as lines, one count per line whichever kernel shows it,
// and the number reader.
#include "resultlist.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "tmisckernelmac.h"

namespace {

// Turns the dialog's stored lines into plain strings, in their order, so that they can be compared
// with literals.
std::vector<std::string> Lines(const TMiscKernelMac& k) {
    std::vector<std::string> out;
    for (const eu16string& line : k.listTexts) {
        std::string s;
        line.GetStdString(s);
        out.push_back(s);
    }
    return out;
}

TEST(ResultList, RunsOfFoundMeasuresBecomeLines) {
    struct Case {
        const char* name;
        int first, last;
        std::vector<int> found;
        std::vector<int> fewer; // per measure of the region, Compare Entries' fewer-entries measure
        std::vector<std::string> lines;
    };
    // In the case ending in "meas 2-7", measures 2 and 3 are found and measure 4 carries the
    // fewer-entries measure 7, so the open run closes at 7 instead of 3. In the last case the
    // value is 2, the run's own start, so the line shows one measure rather than a range.
    const Case cases[] = {
        {"runs and a single", 1, 10, {3, 4, 5, 8}, {}, {"meas 3-5", "meas 8"}},
        {"only the last measure", 1, 10, {10}, {}, {"meas 10"}},
        {"a run reaching the end", 1, 6, {5, 6}, {}, {"meas 5-6"}},
        {"the first measure alone", 1, 4, {1}, {}, {"meas 1"}},
        {"every measure", 2, 4, {2, 3, 4}, {}, {"meas 2-4"}},
        {"nothing found", 1, 5, {}, {}, {}},
        {"a run ended by the fewer-entries measure", 1, 6, {2, 3}, {0, 0, 0, 7, 0, 0}, {"meas 2-7"}},
        {"a single one ended there", 1, 6, {2}, {0, 0, 2, 0, 0, 0}, {"meas 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMiscKernelMac k;
        k.ClearList();
        TResultRun run;
        // Each measure is reported, found or not, since a run is closed by the first measure that
        // does not continue it. The region's last measure is passed along so that a run reaching
        // it is closed as well.
        for (int m = c.first; m <= c.last; ++m) {
            const bool found = std::find(c.found.begin(), c.found.end(), m) != c.found.end();
            // The list is indexed from the region's first measure, and an empty list stands for 0
            // throughout.
            const int fewer = c.fewer.empty() ? 0 : c.fewer[size_t(m - c.first)];
            run.EndOfMeasure(k, m, found, c.last, fewer);
        }
        EXPECT_EQ(Lines(k), c.lines);
        EXPECT_EQ(k.listCount, int(c.lines.size()));
        // Zero means that no run is left open, so no line is still waiting to be written.
        EXPECT_EQ(run.first, 0);
    }
}

TEST(ResultList, EachLineCountsOnceInEveryKernel) {
    TMiscKernel plain;
    TMiscKernelMac dialog;
    // Both kernels are used through the base pointer. The plain one keeps no texts but must count
    // the same lines as the dialog, and clearing must bring both counts to 0.
    for (TMiscKernel* k : {static_cast<TMiscKernel*>(&plain), static_cast<TMiscKernel*>(&dialog)}) {
        k->ListAdd("meas 1");
        k->ListAdd("meas 4-6");
        EXPECT_EQ(k->listCount, 2);
        k->ClearList();
        EXPECT_EQ(k->listCount, 0);
    }
    EXPECT_TRUE(dialog.listTexts.empty());

    dialog.ListAdd("Caf\x8E"); // Mac OS Roman e acute
    ASSERT_EQ(dialog.listTexts.size(), 1u);
    // The single byte 8E must arrive as one character, given here by its two UTF-8 bytes C3 A9.
    EXPECT_EQ(dialog.listTexts[0], eu16string(reinterpret_cast<const unsigned char*>("Caf\xC3\xA9")));
}

// The leading number, and the error flag for a text that is not one number as a whole.
TEST(ResultList, EvaluateReadsTheLeadingNumberAndFlagsANonNumber) {
    struct Case {
        const char* text;
        double value;
        bool error;
    };
    // Blanks around a number are allowed, but other leftovers set the error and keep the value
    // read so far: "1e2x" gives 100, and "3e" gives 3 because an exponent needs digits.
    // Hexadecimal and "inf" are not read as numbers, and a value too large for a double gives 0
    // with the error set.
    const Case cases[] = {
        {"12.5abc", 12.5, true}, {"  -3 beats", -3, true}, {"\t7", 7, false},   {"abc", 0, true},
        {"", 0, true},           {"inf", 0, true},         {"1e2x", 100, true}, {" 1.5 ", 1.5, false},
        {"+.5", 0.5, false},     {"2.5e-1", 0.25, false},  {"0x10", 0, true},   {".", 0, true},
        {"3e", 3, true},         {"-", 0, true},           {"1e999", 0, true},  {"2.", 2, false},
    };
    TMiscKernel k;
    for (const Case& c : cases) {
        bool error = false, b = false;
        EXPECT_DOUBLE_EQ(k.Evaluate(c.text, 1, 2, 3, 4, error, b), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_FALSE(b);
    }
}

} // namespace
