// The host's syllabifier: how a lyric text (a raw text under 'txve', 'txch' or 'txse', UTF-16 with
// caret commands) falls into syllables.
//
// Rule: caret commands (^name(argument)) are skipped and applied to the style; "^^" is a caret
// character of the text. Separators are blank, tab, CR, LF and '-'; every other unit (U+00A0 and
// U+2013 included) is syllable text. A syllable runs from its first text unit to the next
// separator (caret commands inside it are skipped); a hyphen follows it when that separator is '-'.
// Syllables are counted from 0 here and from 1 in FX_SyllableInfo.
//
// FX_SyllableInfo styles a syllable from the lyric font ("Times"), size 12, then the caret commands
// before it, and measures its text in that style with the host's text metrics (metrics/textmetrics.h,
// pinned records included), rounded to whole EVPU. It takes a lyric assignment tag ('SdvE', 'SdcH',
// 'SdsE') or the kind's text tag alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdk_records_textstyle.h"
#include "pdk_types.h"

namespace host::syllables {

struct Syllable {
    size_t start = 0;    // index of the first text unit
    size_t end = 0;      // index of the separator after it (or the text's end)
    std::u16string text; // its units without caret commands ("^^" as '^')
    bool hyphen = false; // a '-' follows
    ETextStyle style;    // the style at its first unit
};

// The syllables of a text (at most `most`) from a starting style; `style` ends as the style after
// every caret command passed.
std::vector<Syllable> Split(std::u16string_view text, ETextStyle& style, size_t most = SIZE_MAX);

// The lyric text tag of a lyric assignment tag or text tag; 0 for any other tag.
EXTAG LyricTextTag(EXTAG tag);

} // namespace host::syllables
