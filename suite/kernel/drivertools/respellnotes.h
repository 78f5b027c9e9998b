// The Respell Notes tool's work on one note entry: white keys lose their accidentals, black keys
// are spelled to fit the line they belong to and the chord they sound in.
#pragma once
#include "loop2step.h"

// Respells the notes of the entry in hand of the step (rests are passed over); may also respell
// the next note of the line through the step's note context. Marks the step's frame changed; true
// when this entry changed it.
bool RespellEntry(TLoop2Step& step);
