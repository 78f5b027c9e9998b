// Custom Chord Styles (tool 15): chord symbols renamed through their suffixes. A root that gets a
// new name (German H, solfège) is hidden and its name written as elements at the front of the
// suffix; page 5 transposes roots and basses. Equal suffixes are shared, new ones created.
#pragma once
#include <vector>

#include "pdk_records_notation.h"
#include "pdk_records_specs.h"

class TMiscKernel;
struct TLoop2Step;

// The step of a pitch letter: C D E F G A B, and H as B; any other character 0.
int ScaleNumFromLetter(char letter);
// '#' 1, 'b' -1, 'n' 0, the music font's double flat (186) -2 and double sharp (220) 2; else -10.
int AlterationFromLetter(unsigned char symbol);
// Respells the pitch toward fewer accidentals and brings the step into 0..6.
void Simplify(int& step, int& alteration, int key, int transposedKey, bool transposed,
              EDTStaffSpec2014* spec);

// One chord's words rewritten by the dialog page; true when the chord changed. `warned` keeps the
// double-accidental message to once per call of the walk's routines; `offset` is the accumulator of
// inserted element widths. A name whose elements would lie past their 16-bit positions is refused:
// false, *refused set (after an alert, once).
bool RenameChordCore(TMiscKernel& kernel, short& root, short& suffix, short& bass, short& position,
                     EDTStaffSpec2014& spec, int key, int transposedKey, bool& warned, int& offset, int size,
                     bool* refused = nullptr);
// The chords attached to the entry ('E\x02Ch'), and from 2010 on the measure's ('SDCh').
bool RenameChords(TMiscKernel& kernel, int entry, EDTStaffSpec2014& spec, int key, int transposedKey,
                  bool* refused = nullptr);
bool RenameChord2010s(TMiscKernel& kernel, int staff, int measure, EDTStaffSpec2014& spec, int key,
                      int transposedKey, bool* refused = nullptr);

// Checks the interval texts of page 5, then walks the region with the context driver.
bool CustomChordStylesTool(TMiscKernel& kernel);
// The driver's work: per entry on old hosts, per staff and measure (no frame) from 2010 on.
bool RenameChordsStep(TMiscKernel& kernel, TLoop2Step& step);
