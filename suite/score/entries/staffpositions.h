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
// The same for note `noteIndex` of the entry; -1 is the top note (slot 0 when the entry has none). An
// index outside the entry's twelve slots reads as an empty note.
int GetNormTCD(const EXENTRY& entry, int noteIndex, int key, int displayKey, bool transposed,
               const EDTStaffSpec2014* spec, short* altOut);

// Vertical shift of the staff's reference line in steps (0 or negative).
int GetStaffCode(int staff, int measure, EDTStaffSpec2014* spec, int edu);
// Semitones of a chromatic transposition word.
int GetSemitoneChromTrans(int transWord);

// The clef in effect at a position: the transposed view's own clef, else the measure's frame hold
// (or the last one before it, or the staff's default) with its clef changes up to `edu`.
int GetClef(int staff, int measure, int edu, bool transposed, const EDTStaffSpec2014& spec);
// Diatonic offset of a clef: 12 x (step + offset) is the distance from the top staff line.
int ClefOffset(int clef);
// Clef offset in diatonic steps at a position.
int GetCoffset(int staff, int measure, int edu, bool transposed, const EDTStaffSpec2014& spec);

// The note respelt one step over: a sharp as the flat above, a flat as the sharp below, C and F as
// B sharp and E sharp, E and B as F flat and C flat; other naturals are returned unchanged.
EXNOTE EnharmonicSwap(EXNOTE note, int key);
// Respells the note while that lowers the absolute alteration against its key-independent step.
void NormalizeNote(EXNOTE& note, int key, int displayKey, bool transposed, const EDTStaffSpec2014* spec);

// Copies the clefs of each measure's frame hold, with a copy of each clef-change list.
void CopyClefs(int fromStaff, int toStaff, int firstMeasure, int lastMeasure);

// Position of note `noteIndex` of a note entry, or of the rest.
int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014* spec,
              int noteIndex, int displayKey);
// Position of the top note (`top`) or of the bottom note.
int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014* spec,
              bool top, int displayKey);
// The same for the entry with that number in the staff's layers (score list, load flag 0); its EDU
// position to eduOut. 0 (and eduOut 0) when no layer holds it.
int GetEntryY(int staff, int measure, int entryNumber, bool transposed, EDTStaffSpec2014* spec, int* eduOut,
              bool top);
