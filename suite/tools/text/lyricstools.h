// The lyrics tools that the region driver runs per entry with lyrics: long syllables on beat 1,
// melisma syllables, Shift Lyrics, Find's syllable search, Adjustments (reset) and Assignments.
#pragma once
#include "ansistring.h"
#include "pdk_records_frames.h"
#include "staffsystems.h"

class TMiscKernel;
struct TEntryStep;
struct TNSPchanges;

// Tool 5 variant 1: a syllable wider than option 1 moves right by its excess, scaled by option 2.
// A move past the syllable's 16-bit offset is refused (after an alert): false, *refused set.
bool HandleBeatOneLyrics(TMiscKernel& k, EXENTRY& entry, unsigned int assignTag, unsigned int textTag,
                         bool* refused = nullptr);
// Tools 5 variant 2 and 13: melisma syllables (the next note carries no syllable of the same line).
// New Spacing (spacing: its change record) hides melisma syllables by clearing the entry's lyrics flag.
bool HandleSyllablesMain(TMiscKernel& k, TEntryStep& step, bool melisma, TNSPchanges* spacing);
bool HandleSyllables(TMiscKernel& k, EXENTRY& entry, const EXENTRY& next, unsigned int assignTag,
                     unsigned int textTag, bool melisma, TNSPchanges* spacing, bool* refused = nullptr);
// Tool 17, pages 1, 2 and 4: shifts by note length, centered-syllable rules and dotted notes; `refused`
// (when given) is set when the host refused an assignment of the entry.
bool ShiftLyrics(TMiscKernel& k, EXENTRY& entry, unsigned int assignTag, unsigned int textTag,
                 bool* refused = nullptr);
// Tool 17, page 3: centered and left-aligned syllables that contain the option texts move by their
// shifts; `refused` as for ShiftLyrics.
bool ShiftLyricsOther(TMiscKernel& k, int measure, EXENTRY& entry, unsigned int assignTag,
                      unsigned int textTag, const TStaffSystems& systems, bool* refused = nullptr);
// Find: one of the entry's syllables of the tag, upper-cased, equals the text.
bool EntryHasSyllable(EXENTRY& entry, unsigned int assignTag, unsigned int textTag, const AnsiString& text);
// Tool 56, pages 1 and 4: clears offsets and per-syllable settings by options 1 to 4.
bool RemoveLyrics(TMiscKernel& k, EXENTRY& entry);
bool RemoveLyricsDetails(TMiscKernel& k, EXENTRY& entry, bool settings, unsigned int assignTag);
// Tool 88: the syllable assignments of verse option 1 copied to verses option 2 .. option 3.
bool CopyLyricsAssignments(TMiscKernel& k, EXENTRY& entry);
bool CopyLyricsAssignmentsDetails(TMiscKernel& k, EXENTRY& entry, unsigned int assignTag);
