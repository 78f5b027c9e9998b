// Filling a gap of a frame with a rhythmically sensible series of rests.
#pragma once
#include "pdk_records_frames.h"

// Inserts rests covering `length` EDU at `index`, smallest first; with `dotted` neighbouring values
// join into dotted rests no longer than maxValue. `wholeMeasure` inserts one 4096 EDU rest instead.
// `spareValue` is not read. With `setPosition` each rest is placed on the staff through its note.
// Returns index + number of rests inserted + 1.
int PadRests(EXTGF2005a* frame, int length, short index, short placeholder, short wholeMeasure, int maxValue,
             bool dotted, int spareValue, bool setPosition, int staff);
