// Load, save and create of an expression assignment.
#include "edtscoreexpressionwrap.h"

#include "fxgeneric.h"

namespace {
// Forwards the load, save and create of an expression assignment to the generic record calls, with
// the measure as cmper and the assignment's index as inci. The object itself is the buffer, so a
// load overwrites its fields in place.
constexpr EXTAG kScoreExpression = MAKETAG('S', 'O', 'D', 'Y');
constexpr int kSize = sizeof(EDTScoreExpression2009);
} // namespace

bool EDTScoreExpressionWrap::fxload(int measure, int inci) {
    return fx_loadother(kScoreExpression, measure, inci, static_cast<EDTScoreExpression2009*>(this), kSize);
}

bool EDTScoreExpressionWrap::fxsave(int measure, int inci) {
    return fx_saveother(kScoreExpression, measure, inci, static_cast<EDTScoreExpression2009*>(this), kSize);
}

bool EDTScoreExpressionWrap::fxcreate(int measure, int inci) {
    return fx_createother(kScoreExpression, measure, inci, static_cast<EDTScoreExpression2009*>(this), kSize);
}
