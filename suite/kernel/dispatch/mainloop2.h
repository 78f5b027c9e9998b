// The second region driver: staff by staff, then shown layer, then measure, so that each staff and
// layer is one continuous line of entries, with a note context per layer for looking past the
// measure in hand. Opens and closes its own mass edit.
#pragma once
#include "loop2step.h"

// Every 40th measure step is reported to the host's progress display.
constexpr int kLoop2ProgressEvery = 40;

// The total of progress steps announced for a region of `slots` staves and `measures` measures.
int Loop2ProgressSteps(int slots, int measures);

// The length the Fill tool pads into a gap: `percent` of it, moved by the random deviation, rounded
// down to an eighth (512 EDU). `coin` is the random draw (0 or 1), read only with a deviation.
int FillLength(int gap, int percent, int deviation, int coin);
