// An owning list of positioned items with the statistics of their alignment. The alignment engine
// (AddItem, Go, AdjustOthers, FindNearest) is defined with the kernel, which holds the definition
// cache and the option values it reads.
#pragma once
#include <vector>

#include "alignstats.h"
#include "expression.h"

struct TData;
#include "pdk_records_specs.h"

class TExpressions {
  public:
    TExpressions();
    // The list owns its items: it deletes every non-null one.
    ~TExpressions();
    TExpressions(const TExpressions&) = delete;
    TExpressions& operator=(const TExpressions&) = delete;

    // Deletes every item and empties the list.
    void Clear();

    // Whether the item takes part (options: the align tool's, may be null); when it does it is
    // appended and, unless a follower, counted in the statistics. On false the caller deletes it.
    bool AddItem(TExpression* item, TData (*options)[30], int duration, int eduPos, int staffPos,
                 int refHeight, EDTStaffSpec2014* spec, int staffCode, bool align, int firstMeasure,
                 int lastMeasure);
    // Moves every taking item to the height the statistics give, and saves it.
    void Go(const TAlignStats& with, TData (&options)[30], int staffCode, bool avoid, int firstMeasure,
            int lastMeasure);
    // Moves each follower by the delta of the nearest aligned item of the given lists.
    void AdjustOthers(TExpressions* first, TExpressions* second, TExpressions* third, TData* unused,
                      int firstMeasure, int lastMeasure);
    // Index of the first aligned item nearest to the sort key; -1 when none.
    int FindNearest(int sortKey) const;

    std::vector<TExpression*> items;
    TAlignStats stats;
};
