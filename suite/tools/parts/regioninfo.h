// A distribution region: a stretch of measures of one group inside which every target staff takes
// the same part from the same source staff and voice line. The per-part arrays of one index always
// describe the same part and move together.
#pragma once

constexpr int kRegionParts = 40;

struct TRegionInfo {
    int firstMeasure;
    int lastMeasure;
    int startPosition;             // EDU in the first measure; 0 = its start
    int endPosition;               // EDU in the last measure; 0x7FFFFFFF = its end
    int lastPart;                  // the highest part index (0-based) the region uses
    int sourceStaff[kRegionParts]; // 1-based position in the group of the staff carrying the part; 0 none
    int sourceRow[kRegionParts];   // the part's voice line within that staff, 0 = top
    bool mayKeepSingle[kRegionParts];
    bool inUnison[kRegionParts];
    bool done[kRegionParts];
};
