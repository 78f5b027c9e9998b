// Joining adjacent rests where the metre allows: two rests of one voice and tuplet ratio whose sum
// is a plain value, within a beat or filling whole beats.
#pragma once
#include "pdk_records_frames.h"
#include "pdk_records_specs.h"
#include "tninfo.h"

// Joins rests `index` and `index`+1. keepFirst: the first grows and the second goes (clearFirstFlags
// drops the first's lyric and articulation bits); otherwise the second moves back over the first.
// True when joined; nothing changes otherwise.
bool CombineRests(EXTGF2005a& frame, int index, EDTMeasureSpec& spec, bool clearFirstFlags, bool keepFirst);

// Joins the rests of the measure at the grid steps whose mark is set, pass after pass until nothing
// changes. Measures whose spec excludes them are left alone.
void OptimizeRests(int measure, EXTGF2005a& frame, TNInfo& info);
