// Reducing one staff in one measure to a single voice line: per step of simultaneous notes one
// note is kept, chosen by the size of the chord; the others become rests or placeholders.
#pragma once
#include <vector>

#include "entryframes.h"
#include "regioninfo.h"
#include "tdata.h"
#include "tninfo.h"

class TStaffSystems;

// What the reduction of one staff tells the part distribution.
struct TPartMeasInfo {
    int lowestBefore = 0x7FFFFFFF; // lowest note position before the reduction (12 per staff step)
    int lowestAfter = 0x7FFFFFFF;
    // One code per measure of the group at measure - firstMeasure: 1 no layer has entries, + 2 every
    // non-empty layer begins with a rest of at least 2048 EDU, + 4 ends with one; 7 for an empty
    // staff. A later reduction of the same measure replaces the code: kept by measure rather than
    // one per reduction in call order, since a measure reduced twice (a part change inside it) or
    // not at all would shift every later code away from the measure the alignment reads it for.
    int firstMeasure = 1;
    std::vector<int> codes;
    void SetCode(int measure, int code);
    int Code(int measure) const;
};

// A pair of entry numbers: the last two entries of a frame the reduction saved.
struct TEntryLink {
    int first = 0;
    int second = 0;
};
// Every pair saved while the suite is loaded; the distribution verifies them when it ends.
extern std::vector<TEntryLink> EntryLinks;

// Tool 26's Standard page: the chord table from the voice-line options 1 and 2; always 1.
int PrepareProcessPartSettings(TData (&options)[kOptionValues], int page);

// Whether a list of layers to leave alone names layers 1 to 4 only (any separators); else says why.
bool IgnoredLayersAccepted(const AnsiString& layers);

// Whether a list of part synonyms is letters, none twice; else says why.
bool SynonymsAccepted(const AnsiString& synonyms);

// Reduces one staff of one measure between from and to to a single voice line by the chord table
// (options items 4 to 11, 12 and 13) and the "More ..." set, and saves its frames. info (may be
// null) receives the measure's code and lowest positions; staff 0 takes the slot's staff; page 1
// is the Standard page, 2 the distribution.
void ProcessParts(int staffList, int measure, int slot, int from, int to, TData (&options)[kOptionValues],
                  TData (&more)[kOptionValues], bool updateShapes, TPartMeasInfo* info, int staff,
                  TStaffSystems*, int page);

// The chord table with which a distribution reduces the target staff of part index `part` in
// region r: the part's voice line w of the n parts its source staff carries picks row w x c / n + 1
// of a c-note chord. Items 12 and 13 come from the job's options 3 and 4; option 2 lets single
// notes stay for parts that may keep them; option 16 doubles bottom notes where n does not divide
// into c. clearOnly (or a part without a source staff) gives a table that keeps nothing.
void PartChordTable(const TRegionInfo& r, int part, const TData (&job)[kOptionValues], bool clearOnly,
                    TData (&table)[kOptionValues]);

// Which row (1-based, 0 = none) each step of the grid keeps, by its row count: the chord table of
// items 4 to 11 of the options, or on page 1 for chords over eight notes the voice-line options 1
// and 2. Then, while a step's kept row lies in another layer or voice than the next step's, the
// step keeps a higher row, by as many rows as the grid has more rows than the step. The steps
// marked in `graceSteps` hold grace notes: they keep nothing and the next step is the one after
// them.
std::vector<int> KeptRows(const TNInfo& grid, const TData (&options)[kOptionValues], int page,
                          const std::vector<bool>& graceSteps = {});

// Keeps row `keep` (1-based; 0 = none) of the step and turns the step's other entries that start
// there into placeholder rests; a chord keeps only the kept note. With option 12 and `inherit` the
// kept pitch moves into an earlier row's entry of the same timing. Returns the kept note and sets
// keptEntry to its entry (row 1's entry and its first note without one).
EXNOTE* LeaveOnlyNote(EXTGF2005a** layers, TStepDesc step, int keep, TData (&options)[kOptionValues],
                      EXENTRY*& keptEntry, bool inherit);
