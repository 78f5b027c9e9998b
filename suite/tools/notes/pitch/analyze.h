// The Analyze tool (64): consecutive parallel intervals between any two voices of the selected
// staves, counted in staff steps, each finding marked by a line in both voices from the earlier to
// the later note and, optionally, changed noteheads.
#pragma once
#include "ansistring.h"

class TMiscKernel;

// The most staves one run compares.
constexpr int kAnalyzeMaxStaves = 40;

// Whether two voices moving from (previous upper, previous lower) to (upper, lower), in staff
// steps, make a finding that option 1's text names; hidden parallels count with `hidden`.
bool IsParallel(int upperBefore, int lowerBefore, int upper, int lower, bool hidden,
                const AnsiString& wanted);

// The line of one voice from its earlier to its later note (a 92-byte shape of type 26), with the
// measures' marks, center shapes and the entries' shape marks. False when the shape could not be
// made (nothing else is written then). Where such a line already joins the two notes, nothing is
// written and the result is true.
bool CreateGlissando(int staff, int startMeasure, unsigned long startEntry, int endMeasure,
                     unsigned long endEntry, int startNoteID, int endNoteID);

// The tool; false after a message (too many staves, no interval named) or when cancelled.
bool Analyze(TMiscKernel& kernel);
