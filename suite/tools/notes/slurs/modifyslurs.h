// Modify Slurs: slurs of the selected measures attached to notes, turned into ties, reset,
// recontoured or made engraver slurs, raised, and moved clear of the end notes' articulations.
#pragma once
#include "ansistring.h"
#include "pdk_types.h"

class TMiscKernel;
struct TData;

// Whether n occurs as a whole number in a list separated by blanks, commas or semicolons.
bool NumInString(int n, AnsiString list);
// Classifies an articulation by its character, its number and the options; outputs given as null
// are not written. True when the adjustment is nonzero.
bool RecognizeArticulation(unsigned char ch, int definition, int fontWord, TData* options, bool* aboveTip,
                           int* adjustment, int* correction);
// The entry nearest to a measure position over the layers of (slot, measure) in the region's staff
// list; entries before (halveBefore) or after (halveAfter) the position count half their distance.
// Marks the entry as carrying smart-shape marks; writes its entry number and index.
bool ConvertMAtoNA(TMiscKernel& kernel, EREGION const* region, int slot, int measure, int edu,
                   int* entryNumber, int firstIndex, bool halveBefore, bool halveAfter, int* indexOut,
                   bool preferLayer2);
