// The measure's expression flag and its assignments' staves.
#include "hasmeasdynamics.h"

#include "edtscoreexpressionwrap.h"
#include "fxrecords.h"

namespace {
constexpr uint16_t kHasExpressions = 0x4000; // flag word at +14
constexpr int kMaxIncis = 32767;
} // namespace

bool HasMeasDynamics(int measure, int staff) {
    EDTMeasureSpec2014 spec;
    if (!fx_loadmeasurespec(static_cast<short>(measure), spec)) return false;
    if ((spec.flags2 & kHasExpressions) == 0) return false;
    EDTScoreExpressionWrap e;
    for (int inci = 0; inci < kMaxIncis && e.fxload(measure, inci); ++inci)
        if (e.getinst() == staff) return true;
    return false;
}
