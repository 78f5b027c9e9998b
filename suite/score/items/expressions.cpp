// The owning item list.
#include "expressions.h"

// Destroying the list runs Clear, which deletes every item it holds.
TExpressions::TExpressions() = default;

TExpressions::~TExpressions() {
    Clear();
}

void TExpressions::Clear() {
    for (TExpression* item : items)
        delete item;
    items.clear();
}
