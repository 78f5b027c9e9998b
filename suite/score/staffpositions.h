// Vertical positions of notes and rests on the staff, in EVPU: 12 per diatonic step, the top staff
// line at 0, downward negative, the middle line of a five-line staff at -48.
#pragma once
#include "pdk_records_frames.h"

#include "pdk_records_specs.h"

// Diatonic offset of the key's tonic from C, 0..6.
int keysig2dint(int key);

// Key-independent diatonic step of a note (middle C = 0); altOut gets its alteration against that step.
int GetNormTCD(const EXNOTE& note, int key, int displayKey, bool transposed, const EDTStaffSpec2014* spec,
               short* altOut);

// Vertical shift of the staff's reference line in steps (0 or negative).
int GetStaffCode(int staff, int measure, EDTStaffSpec2014* spec, int edu);
// Clef offset in diatonic steps: 12 x (step + offset) is the distance from the top staff line.
int GetCoffset(int staff, int measure, int edu, bool transposed, const EDTStaffSpec2014& spec);

// Position of note `noteIndex` of a note entry, or of the rest.
int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014* spec,
              int noteIndex, int displayKey);
// Position of the top note (`top`) or of the bottom note.
int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014* spec,
              bool top, int displayKey);
