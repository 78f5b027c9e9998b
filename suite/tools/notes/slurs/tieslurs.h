// Ties at repeat signs written as short slurs: a tie leaving the last note before a repeat sign
// points right into nothing, the note after the sign gets one pointing left.
#pragma once
#include "pdk_records_frames.h"

// Replaces the ties leaving the frame's last entry (when a note) by one slur pointing right, length
// and vertical offset in EVPU; true when it made one. The frame is changed in memory only.
bool CheckConvertTrailingTieToSlur(EXTGF2005a* frame, int length, int vertical);
// The same for the entry at `index` of the frame (false when there is none there).
bool ConvertTrailingTieToSlurAt(EXTGF2005a* frame, int index, int length, int vertical);
// Replaces the ties arriving at the entry at `index` of the frame (every note when force) by one
// slur pointing left; true when it made one (false when there is no entry there).
bool ConvertLeadingTieToSlurAt(EXTGF2005a* frame, int index, bool force, int length, int vertical);
