// The top staff shown in a measure: the first staff of the staff list of the system holding it.
#pragma once

// The first staff of the staff list of the measure's system; when the measure has no system or the
// system's list is empty, the first staff of the score's list; 0 when that is empty too.
int GetTopVisibleInstInMeasure(int measure);
