// The Transpose tool (82): every note of the region moved by the interval text of option 1 and the
// octaves of option 2, in place or added to the chord (option 3); option 4 counts alterations in
// quarter tones in keys that have them.
#pragma once
#include "pdk_records_frames.h"

class TMiscKernel;
struct TEntryStep;

// Checks the interval text, then walks the region. False, after a message and with nothing changed,
// when the text names no interval.
bool TransposeTool(TMiscKernel& kernel);
// One entry in the key in effect; true when it is a note entry (its notes were transposed).
bool Transpose(TMiscKernel& kernel, EXENTRY& entry, int key);
// The walk's entry work.
bool TransposeEntry(TMiscKernel& kernel, TEntryStep& step);
