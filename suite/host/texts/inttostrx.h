// Small document utilities the tools share: padded numbers, note names, the end entries of a smart
// shape, and the debug hooks that the released suite leaves empty.
#pragma once
#include <cstdint>

#include "ansistring.h"
#include "pdk_records_smartshapes.h"
#include "pdk_types.h"

// Decimal text of n, padded at the front with blanks to at least `width` characters.
AnsiString IntToStrX(long n, int width);
// The host's name of a MIDI note ("C#4", middle C = C4).
AnsiString NoteString(int midiNote);
// The entry numbers an entry-attached shape starts and ends at (bytes +10 and +40 of the record).
uint32_t LeftEntry(EDTOldSmartShape s);
uint32_t RightEntry(EDTOldSmartShape s);
// Debug hooks: nothing is logged or checked.
void LogRegion(const char* label, const EREGION& region);
void CheckIfDebuggingVersion();
