// The text-expression definition cache.
#include "ttextexpressions2012.h"

TTxtExprRec2012* TTextExpressions2012::Get(int index) {
    static TTxtExprRec2012 empty;
    if (index < 0 || index >= count || size_t(index) >= records.size() || !records[size_t(index)])
        return &empty;
    return records[size_t(index)].get();
}
