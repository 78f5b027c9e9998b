// Pitches Used, page 1 (tool 60): the distinct pitches of the selection, told apart by spelling and
// by special notehead when the options ask, collected per entry and shown as a list report.
#pragma once
#include <vector>

#include "ansistring.h"
#include "pdk_records_frames.h"
#include "tpitch.h"

class TMiscKernel;
struct TEntryStep;

// The notehead type of a music-font character: kinds of special heads share one; other characters
// are their own type, plain heads 0.
int CalcHeadType(int character);
bool PitchesLessThan(const TPitch& a, const TPitch& b);
bool SamePitchesLessThan(const TPitch& a, const TPitch& b);

// Adds the entry's notes that are not yet in the kernel's pitch list (options 2 and 3).
void CountPitchesUsed(TMiscKernel& kernel, const EXENTRY& entry, int key);
bool CountPitchesEntry(TMiscKernel& kernel, TEntryStep& step);

// The list report: per notehead of `noteheads`, its pitches from low to high as letter, sign and
// octave number (shifted by `octaves`), and their count; groups apart with `separate`.
AnsiString PitchesReport(const std::vector<TPitch>& pitches, const std::vector<int32_t>& noteheads,
                         int octaves, bool separate);

// The tool's page 1: collect over the region, then the list (option 4 = 0) or the chart.
bool PitchesUsedTool(TMiscKernel& kernel);
