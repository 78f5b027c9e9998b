// The text-expression and lyrics tools as the kernel and the shell use them.
#pragma once
#include <cstdint>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_frames.h"
#include "pdk_types.h"
#include "humanplayback.h"
#include "tdata.h"
#include "instruments.h"
#include "staffsystems.h"
#include "pdk_records_specs.h"

class TMiscKernel;
struct TEntryStep;

// Character-set conversion of lyrics, text blocks and expression texts from one character list to the other
// (the other way with item 3), skipping music fonts and the excluded fonts (tool 30); false when the
// lists differ in length or the user cancelled.
bool ConvertCharacterSet(TMiscKernel& kernel);
// Removes the word extensions of verse, chorus and section assignments in the region (all, or those shorter
// than the length); true when any was removed. A cancel rolls every removal back, returns false and sets
// `cancelled`.
bool DoDeleteWordExtensions(EREGION* region, bool all, int shorterThan, bool* cancelled = nullptr);
// Its steps: one entry (all three kinds), one kind of one entry.
bool DeleteEntryWordExtensions(EXENTRY* entry, bool all, int shorterThan);
bool DeleteLyricWordExtensions(int entryNumber, unsigned int assignTag, bool all, int shorterThan);
// The word-extension pass 'W' or a hyphen pass 'H' or 'J' over the selection, else the document; true when
// anything was placed. A pass the user cancels places nothing (its edit is rolled back) and sets
// `cancelled`.
int16_t WordExtExecute(EREGION* selection, EREGION* document, TData (*options)[kOptionValues], char mode,
                       bool* cancelled = nullptr);
// The kernel's AlignDynamics: the Align/Move tool over the region (tool 29); false when cancelled or failed.
bool AlignDynamics(TMiscKernel& kernel, EREGION region, TData (&options)[kOptionValues], bool,
                   TStaffSystems* systems, TInstruments* staves, FXMassEditHandle progress, int measureCount,
                   EDTStaffSpec2014* staffSpec);
// The measure whose staff specification Align/Move reads: the kernel's current measure while a region
// driver has it inside the region, else (stale or unset) the region's first measure.
int AlignStaffSpecMeasure(uint64_t currentMeasure, const EREGION& region);
// The kernel's ConvertScoreExpressions: measure-attached expressions and text blocks of the range become
// score expressions (tool 72); false when it refused its options.
bool ConvertScoreExpressions(TMiscKernel& kernel, int firstMeasure, int lastMeasure, EREGION region,
                             TInstruments* staves, TStaffSystems* systems);
// The kernel's CreateHairpins: hairpins from the dynamics of the region (tool 44).
bool CreateHairpins(TMiscKernel& kernel);
// The kernel's Enclosures: the enclosures of the expressions picked in the dialog's list (tool 73).
bool Enclosures(TMiscKernel& kernel);
// The lyrics tools' work on one entry with lyrics (tools 5, 13, 17, 56 pages 1 and 4, 88) and Find's
// syllable search (tool 32: true on a match); else true when the frame changed.
bool LyricsEntry(TMiscKernel& kernel, TEntryStep& step);
// The kernel's LyricsBaselines: piece, staff and system lyric baselines (tool 56, pages 2 and 3).
int LyricsBaselines(TMiscKernel& kernel);
// The Text Expression Sorter with the run's options (tool 9); false when nothing was done.
bool TextExpressionSorter(TMiscKernel& kernel);
// The sort tables (with the extra music fonts named) once, and the catalogue's sort records unless
// they are prepared: what tells a definition set in a music font.
void PrepareSortRecords(const AnsiString& extraMusicFonts);

// The lines of the text-expression list of tool 70 (sorted, with its keys) or tool 73 (enclosure
// marks), from the options the dialog holds.
std::vector<eu16string> TextExpressionListLines(int tool, const TData (&options)[kOptionValues]);
