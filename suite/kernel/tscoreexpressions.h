// A list of score-expression assignments as positioned items; empty when made. The kernel holds
// one for the Transfer tool.
#pragma once
#include "expressions.h"

class TScoreExpressions : public TExpressions {
  public:
    TScoreExpressions() = default;
    ~TScoreExpressions() = default;
};
