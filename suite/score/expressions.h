// An owning list of positioned items with the statistics of their alignment.
#pragma once
#include <vector>

#include "alignstats.h"
#include "expression.h"

class TExpressions {
  public:
    TExpressions();
    // The list owns its items: it deletes every non-null one.
    ~TExpressions();
    TExpressions(const TExpressions&) = delete;
    TExpressions& operator=(const TExpressions&) = delete;

    // Deletes every item and empties the list.
    void Clear();

    std::vector<TExpression*> items;
    TAlignStats stats;
};
