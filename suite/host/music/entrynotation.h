// Noteheads and articulations put on entries: the per-note and per-entry detail records with the
// entry flags that announce them.
#pragma once
#include "pdk_records_frames.h"

// Sets the notehead character of note `noteIndex` (its modification record found by note ID, or
// added); marks the entry. The host's result; false for a note index outside the entry's notes.
bool ChangeNotehead(EXENTRY& e, int noteIndex, int character);
// Attaches an articulation {id, x, y} under a host-chosen inci; marks the entry.
bool AddArticulation(EXENTRY& e, int id, int x, int y);
// Moves every articulation of the entry whose definition has +0 = field0 and +18 = field18 to x.
bool AdjustArticulationX(int entryNumber, int field0, int field18, int x);
