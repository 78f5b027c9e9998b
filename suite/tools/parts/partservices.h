// The parts, playback and MIDI import/export tools as the kernel and the shell use them.
#pragma once
#include <cstdint>

#include "pdk_records_frames.h"
#include "processparts.h"
#include "tdata.h"

class TMiscKernel;
struct TEntryStep;

// Tool 26's work on one staff of a measure of the region driver.
void ProcessPartsStaff(TMiscKernel& kernel, TEntryStep& step);

// The kernel's CombineStuff (tool 36).
bool CombineStuff(TMiscKernel& kernel);
// The kernel's DistributeNotes (tool 78): says it is not there; 0, since nothing was done.
int DistributeNotes(TMiscKernel& kernel);
// The kernel's DistributeParts: creates or advances the part-distribution job (tools 27, 35).
bool DistributeParts(TMiscKernel& kernel);
// The kernel's Export: spreadsheet text export (tool 37).
bool Export(TMiscKernel& kernel);
// The kernel's ImportAuricle: film-cue list import (tool 59, page 1).
bool ImportAuricle(TMiscKernel& kernel);
// The kernel's ImportMidi: MIDI marker import (tool 59, the Midi page); false after any error.
bool ImportMidi(TMiscKernel& kernel);
// Reads the file's bytes as a Standard MIDI File and runs the conversion's pass (1 or 2) over the
// measures firstMeasure..lastMeasure on the staff.
bool ReadMidiFile(char* data, int length, TData options[kOptionValues], int firstMeasure, int lastMeasure,
                  int staff, TMiscKernel& kernel, int pass);
// The kernel's MidiTools: MIDI-expression record maintenance (tool 77); 0 when cancelled.
int MidiTools(TMiscKernel& kernel);
class TSmartShape;
// Smart Playback's volume ramp of one hairpin (type 2 halves the volume in force, 3 doubles it);
// true when it wrote any.
bool PlayHairpins(TSmartShape& shape, TData options[kOptionValues]);
// Smart Playback's work on an entry's articulations: trills and tremolos played as notes (the first
// pass; go is cleared when a rendering fails), or their played keys and the staccato key shift
// (secondPass). Always true.
bool PlaybackArticulation(TMiscKernel& kernel, int measure, int staff, int layer, EXENTRY& entry, bool& go,
                          int keySignature, bool secondPass);
// Writes played-key changes into the entry's performance data (removeOffset: takes that shift off
// again); true when anything changed.
bool ChangePitches(EXENTRY& entry, int fromKey, int toKey, int keySignature, int removeOffset);
// The kernel's Playback (tool 67): param 3 plays the region, 2 removes playback data, else builds it.
bool Playback(TMiscKernel& kernel, int param);
