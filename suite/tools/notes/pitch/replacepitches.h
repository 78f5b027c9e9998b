// Replace Pitches (tool 69): up to five pairs "change X into Y" applied to the pitch classes of
// every note of the region, in all octaves.
#pragma once
#include "ansistring.h"
#include "pdk_records_frames.h"
#include "pdk_records_specs.h"

class TMiscKernel;
struct TEntryStep;

// The letter of a pitch name as a diatonic class 0..6: C D E F G A B, with H as B (case ignored);
// -1 for any other first character. An empty name is C.
int NameToTCD(const AnsiString& name);
// The alteration of a pitch name: +1 for every '#', -1 for every 'b' after the letter.
int NameToAlt(const AnsiString& name);

// Checks the pitch names of the pairs, then walks the region. False, after a message and with
// nothing changed, when a name does not begin with a pitch letter.
bool ReplacePitchesTool(TMiscKernel& kernel);
// The notes of a note entry whose spelled pitch class matches a pair take the pair's new class, in
// the octave nearest to where they were (at most six semitones away). All pairs compare with the
// note's original pitch. True when a note changed.
bool ReplacePitches(TMiscKernel& kernel, EXENTRY& entry, int key, int shownKey, const EDTStaffSpec2014& spec);
// The walk's entry work.
bool ReplacePitchesEntry(TMiscKernel& kernel, TEntryStep& step);
