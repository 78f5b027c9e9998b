// Find-or-create lookups of shared notation records: articulation definitions, chord suffixes and
// text repeats. Each scans its id range from 1 upward, takes the first match, and creates the record
// under a host-chosen id only when nothing matches, so a second call finds what the first created.
#pragma once
#include "pdk_records_notation.h"

#include <vector>

// Equal in the first 50 bytes (the last 10 are not compared); ids 1..1000; 0 when the create fails.
int FindOrCreateArticulation(EDTArticulationDefinition2012 def);

// The elements of chord suffix `id` (incis 0, 1, ...); true when there is at least one.
bool fx_loadchordsuffix(int id, std::vector<EDTChordSuffix2012>& v);
// Writes the elements under `id` (65535: the host chooses, written back) and drops any longer tail.
bool fx_savechordsuffix(int& id, std::vector<EDTChordSuffix2012>& v);
bool ChordSuffixEqual(EDTChordSuffix a, EDTChordSuffix b, bool ignoreSecond);
bool ChordSuffixEqual(EDTChordSuffix2012 a, EDTChordSuffix2012 b, bool ignoreSecond);
// Equal runs ignoring the +4 field; ids 1..1000. An empty run matches id 1.
int FindOrCreateChordSuffix(std::vector<EDTChordSuffix2012>& v);

// Texts longer than this many UTF-16 units are stored and compared cut to it.
constexpr int TEXTREPEAT_MAX_UNITS = 49;
// A text repeat with this text, font and three values; ids 1..99.
int FindOrCreateTextRepeat(const unsigned short* text, int font, int a, int b, int c);
int FindOrCreateTextRepeat(const unsigned short* text, const unsigned short* fontName, int a, int b, int c);
short FontNameToNum(const unsigned short* name);
