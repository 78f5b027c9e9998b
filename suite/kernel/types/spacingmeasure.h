// New Spacing's per-measure state, kept on the kernel for the run.
#pragma once
#include <cstdint>
#include <vector>

// The per-measure state of the first pass: the onsets of the measure's staves and the largest
// accidental weight on beat 1.
struct TSpacingMeasure {
    std::vector<int32_t> onsets;
    int beatOneWeight = 0;
    int alteration = 0; // of the complementary step in the measure's key
};
