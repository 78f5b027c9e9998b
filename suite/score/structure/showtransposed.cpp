// The transposed-display option: the first word of the document's 'ot12' record.
#include "showtransposed.h"

#include "fxgeneric.h"

#include <cstdint>

namespace {
constexpr unsigned int TAG_DISPLAY_OPTIONS = MAKETAG('o', 't', '1', '2');
constexpr int DOCUMENT_CMPER = 0xFFFE; // -2: the document's own record
} // namespace

bool FX_GetShowTransposed() {
    int16_t words[6] = {};
    return fx_loadother(TAG_DISPLAY_OPTIONS, DOCUMENT_CMPER, 0, words, sizeof words) && words[0] != 0;
}
