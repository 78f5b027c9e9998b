// Sort keys and the engraver's order of text-expression definitions: grouping by category, music
// font, family, size and style, then the texts with music-font characters read as their ranks.
#pragma once
#include <cstdint>
#include <vector>

#include "ansistring.h"
#include "tcsorttables.h"

struct TSortOptions {
    bool numberOrder = false;
    AnsiString additionalMusicFonts; // comma-separated
    bool emptySticksToNeighbour = true;
    bool caseSensitive = false;
    bool musicFirst = true;
    bool sortMusic = true;
    bool groupByFamily = false, groupBySize = false, groupByStyle = false;
    bool categorize = false;
    int32_t familyPriority = 3, sizePriority = 2, stylePriority = 1;
};

// What sorting reads and writes of one catalogue definition.
struct TExprSortRec {
    int16_t number = 0;        // definition number
    AnsiString text;           // 8-bit text without font commands
    uint16_t fontWord = 0;     // font number in the low byte, point size in the high byte
    int16_t effects = 0;       // effects word
    bool has2004 = false;      // the 2004-layout record was read
    uint16_t categoryWord = 0; // bit 0: the definition has a category, low byte its number
    AnsiString description;
    // Computed here.
    AnsiString sortText, sortKey;
    bool musicFont = false;
    int16_t newNumber = 0; // renumbering slot: new number of the definition numbered position + 1
};

// Copied from the options at each sort; read by the comparison.
extern bool CaseSensitive;

class TExprSorter {
  public:
    // Sort texts and keys of the record at `position` (its predecessor already prepared).
    void PrepareSortRec(TExprSortRec& record, int position);
    void PrepareSortRecs();
    // Prepares every record, sorts them unless noSort is set, and fills the renumbering slots.
    void Sort(bool noSort);

    std::vector<TExprSortRec> records; // in catalogue order
    TCSortTables tables;
    TSortOptions options;
    TFontNameOf fontName = HostFontName;
    int hostYear = 2014;
    int count = 0;
    bool sortKeysPrepared = false;
    bool sorted = false;
};

// A total preorder: each record's own key (category, sort key, emptiness, number, text) decides.
int ExprCompare(const TExprSortRec* a, const TExprSortRec* b);
bool LessThan(const TExprSortRec* a, const TExprSortRec* b);
