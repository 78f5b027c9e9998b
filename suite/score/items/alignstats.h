// Statistics of the items taking part in an alignment: per side of the staff (below, above) the
// count, sum and extremes of their heights (y + reference), and the extreme reference heights; and
// the common height they propose.
#pragma once

struct TAlignStats {
    int belowCount, belowSum, aboveCount, aboveSum;
    int belowMin, belowMax, aboveMin, aboveMax;
    int belowMinRef, aboveMaxRef;

    TAlignStats();
    void Clear();
    void Add(bool above, int y, int ref);
    // Merges the other's sides: a side when its flag is set or, with whenEmpty, when this side has no
    // item yet.
    void ConditionalAdd(TAlignStats& other, bool mergeAbove, bool mergeBelow, bool whenEmpty);
    // mode 0 the nearest height to the staff, 1 the farthest, 3 base + value, others the average;
    // fallback when the side is empty (except in mode 3).
    int SelectNewY(bool above, int mode, int base, int fallback, int value) const;
};
