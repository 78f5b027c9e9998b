// Part specifications: the short texts ('1.', '2.', 'a2', 'SOLO', 'II', '1st', 'S.', group names)
// that tell which voice line of a multi-part staff belongs to which player, parsed into part
// assignments for the part-distribution job.
#pragma once
#include <functional>
#include <vector>

#include "ansistring.h"
#include "tdata.h"
#include "tninfo.h"

using _AStrings::AnsiString;

// Highest part number a distribution handles.
constexpr int kMaxParts = 40;
// Most part numbers one specification text gives.
constexpr int kMaxPartNumbers = 12;

// One assignment read from a specification.
struct TPartAss {
    int part = 0;     // 1-based; 0 = none
    int mode = 0;     // 0 numbered part, 1 SOLO/SOLA, 255 TUTTI, N "A" followed by digit N
    int position = 0; // vertical position; higher = further up
};

// A text that may be a part specification: a text expression of the measure (upper-cased and
// trimmed) at its position, or the name of a one-staff group of the staff.
struct TSpecText {
    int edu = 0;
    AnsiString text;
    int y = 0; // vertical position
    bool enclosed = false;
};

// The part number and mode a specification gives a row of the step grid, kept in the row's user
// field: part in the low byte, mode in the next.
int RowPart(const TStepRow& row);
int RowMode(const TStepRow& row);
void SetRowPart(TStepRow& row, int part);
void SetRowMode(TStepRow& row, int mode);

// Inserts pa keeping the list ordered from the highest position down; equal positions keep their
// arrival order.
void AddPA(TPartAss pa, std::vector<TPartAss>& list);

// The parsing state of one distribution job: its options and the answer about a lone "I".
class TPartSpecs {
  public:
    // Option 9 ("a2 etc. ?") and option 10 ("solo/tutti?") of the run.
    bool option9 = true;
    bool option10 = false;
    // The k-th letter stands for part k.
    AnsiString synonyms = "SATB";
    // Asks whether a lone unboxed capital I is part 1; the host's question when unset.
    std::function<bool()> askLoneI;

    TPartSpecs() = default;
    // Options 9 and 10 of a distribution run and the synonyms of its "More ..." set (item 12).
    TPartSpecs(const TData (&job)[kOptionValues], const TData (&more)[kOptionValues])
        : option9(job[8].val != 0), option10(job[9].val != 0), synonyms(more[11].str) {}

    // Classifies one text and appends its assignments; false when it is no specification (mode
    // texts are appended whatever the options say). The int argument has no effect.
    bool MakePA(AnsiString& text, std::vector<TPartAss>& list, int position, int, bool enclosed);
    // Parses part numbers; kind 0 ordinal word, 1 digit with period, 2 synonym letter with period,
    // 3 Roman numeral.
    bool InterpretInstNum(AnsiString text, int (&numbers)[kMaxPartNumbers], int& count, bool enclosed,
                          int& kind);

    // Writes the parts and modes the texts give into the rows of the grid's steps whose position
    // lies in [from, to). Each text counts for the step whose window holds its position; group
    // names count for every step. firstPrev is the last entry position before step 0, duration the
    // measure's. Returns the highest part number written; lowest receives the smallest nonzero one.
    int AssignSteps(TNInfo& grid, const std::vector<TSpecText>& texts,
                    const std::vector<TSpecText>& groupNames, int from, int to, int firstPrev, int duration,
                    int& lowest);

  private:
    bool LoneIIsPartOne();
    int loneI = 0; // 0 not asked yet, 1 yes, -1 no
};
