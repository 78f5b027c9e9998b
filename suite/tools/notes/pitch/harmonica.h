// Harmonica (tool 60, page 2): normal notation rewritten into the fingering notation of the diatonic
// button accordion, each chord placed so that it moves as smoothly as possible.
#pragma once
#include <vector>

#include "pdk_records_frames.h"

class TMiscKernel;
struct TEntryStep;

// A note's new staff step and marker alteration (0, or 2 shown as the double-sharp sign).
struct THarmonicaCandidate {
    int position = 0;
    int marker = 0;
};

// At most two candidates of a note at the key-independent step with its alteration; none when the
// note has no button.
std::vector<THarmonicaCandidate> HarmonicaCandidates(int step, int alteration, bool pull);
// The combination (bit i: note i's second candidate) with the best score, the lowest on ties; 0
// when no combination has a candidate for every note.
int HarmonicaChoice(const std::vector<std::vector<THarmonicaCandidate>>& candidates);
// Before a run's first entry: the untranslatable-note alert may show again.
void StartHarmonicaRun();
// The entry rewritten; true (the driver saves the frame).
bool HarmonicaEntry(TMiscKernel& kernel, TEntryStep& step);
