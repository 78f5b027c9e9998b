// Comparisons of host records by the fields that make two of them the same for the tools.
#pragma once
#include "pdk_records_entries.h"

// i16 +0, +2, +4 and u16 +18 equal.
bool ChordEquals(const EDTChord& a, const EDTChord& b);
bool ChordEquals(const EDTChord2010& a, const EDTChord2010& b);
// The four 16-bit fields at +0, +2, +4 and +6 equal.
bool InstDefEquals(const EDTInstDefinition& a, const EDTInstDefinition& b);
// All six 16-bit words equal.
bool GenericEquals(const EDTGeneric& a, const EDTGeneric& b);
