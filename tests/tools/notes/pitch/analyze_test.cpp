// Analyze: which motions of two voices count as a finding.
#include <gtest/gtest.h>

#include "analyze.h"

namespace {

// Runs IsParallel over a table of two-voice moves and compares its verdict with the expected one.
// A row gives both voices before and after as scale steps, so 4,0 to 5,1 keeps a distance of 4 and
// is a fifth. Compound distances fold by octaves: 9 counts as a third and not as an octave.
TEST(AnalyzeMotion, Findings) {
    // Steps from middle C: C4 = 0, G4 = 4, C5 = 7.
    struct Case {
        const char* what;
        int upperBefore, lowerBefore, upper, lower;
        bool hidden;
        // Comma-separated interval numbers to look for; a parallel whose number is not listed is
        // not found, as the octave against "5" shows.
        const char* wanted;
        bool found;
    } const cases[] = {
        {"parallel fifths", 4, 0, 5, 1, false, "1,2,5,8", true},
        {"only fifths asked", 4, 0, 5, 1, false, "5", true},
        {"octaves not asked", 7, 0, 8, 1, false, "5", false},
        {"parallel octaves", 7, 0, 8, 1, false, "1,2,5,8", true},
        {"parallel unisons", 0, 0, 1, 1, false, "1", true},
        {"a double octave is an octave", 14, 0, 15, 1, false, "8", true},
        {"a tenth is a third", 9, 0, 10, 1, false, "3", true},
        {"a tenth is no octave", 9, 0, 10, 1, false, "1,2,5,8", false},
        {"contrary motion", 4, 0, 5, -1, false, "1,2,3,4,5,6,7,8", false},
        {"one voice holds", 4, 0, 4, 1, false, "1,2,3,4,5,6,7,8", false},
        {"similar motion is no parallel", 2, 0, 5, 1, false, "5", false},
        {"hidden fifth by a leap", 2, -2, 5, 1, true, "5", true},
        {"hidden fifth, upper voice by step", 4, -1, 5, 1, true, "5", false},
        {"hidden unison by step", 2, -2, 3, 3, true, "1", true},
        {"downward", 5, 1, 4, 0, false, "5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsParallel(c.upperBefore, c.lowerBefore, c.upper, c.lower, c.hidden, c.wanted), c.found)
            << c.what;
}

} // namespace
