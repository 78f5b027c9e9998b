// Add Pitch Names (tool 87): the name of every note of the selection written into the score, as
// staff expressions stacked per layer or as the syllables of a new lyric verse. Letter names
// (English with its accidental texts, or German), or movable-do solfège, with octave marks.
#pragma once
#include <array>

#include "ansistring.h"
#include "tdata.h"

class TMiscKernel;

// Solfège syllables per degree (C .. B) for the alterations -1, 0 and +1.
using TSolfege = std::array<std::array<AnsiString, 3>, 7>;
// The built-in syllables, with each of options 16 to 22 that holds two or more comma-separated words
// in place of its degree: lowered, plain, then the rest raised, each cut to four characters.
TSolfege SolfegeTable(const TData* options);

// The letter name of a key-independent spelled pitch (middle C = step 0) by options 1 to 6 and 23
// to 26; empty beyond a double sharp or flat. `octaveStart` is the class (0..6) octaves begin on.
AnsiString LetterName(const TData* options, int step, int alteration, int octaveStart);
// The solfège name of a note stored as level and alteration in the key, by options 27 to 29.
AnsiString SolfegeName(const TData* options, const TSolfege& table, int level, int alteration, short key);
// The class (0..6) that option 5 names: C D E F G A and H, with B as H; -1 for anything else.
int OctaveStart(const AnsiString& option);

// The tool; false when option 5 names no pitch letter while octave marks are asked for (after a
// message) or when the user cancelled.
bool AddPitchNames(TMiscKernel& kernel);
