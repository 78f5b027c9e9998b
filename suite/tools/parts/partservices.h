// The parts, playback and MIDI import/export tools as the kernel and the shell use them.
// Routines whose tool is not built yet tell the user so and fail (nothing is changed).
#pragma once
#include <cstdint>

#include "tdata.h"

class TMiscKernel;

// Tool 26's Standard page: the custom chord-size settings from the voice-line options; 1.
int PrepareProcessPartSettings(TData (&options)[kOptionValues], int page);
// The kernel's CombineStuff (tool 36).
bool CombineStuff(TMiscKernel& kernel);
// The kernel's DistributeNotes (tool 78).
int DistributeNotes(TMiscKernel& kernel);
// The kernel's DistributeParts: creates or advances the part-distribution job (tools 27, 35).
bool DistributeParts(TMiscKernel& kernel);
// The kernel's Export: spreadsheet text export (tool 37).
bool Export(TMiscKernel& kernel);
// The kernel's ImportAuricle: film-cue list import (tool 59, page 1).
bool ImportAuricle(TMiscKernel& kernel);
// The kernel's ImportMidi: MIDI marker import (tool 59).
bool ImportMidi(TMiscKernel& kernel);
// The kernel's MidiTools: MIDI-expression record maintenance (tool 77).
int MidiTools(TMiscKernel& kernel);
// The kernel's Playback (tool 67): param 3 plays the region, 2 removes playback data, else builds it.
bool Playback(TMiscKernel& kernel, int param);
