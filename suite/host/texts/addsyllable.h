// Appending a syllable to a lyric text (a raw text under a lyric text tag), separated by a blank.
#pragma once

// The syllable is 8-bit text in the system text encoding; false when it does not decode. A blank
// goes in front unless the text is empty or already ends in a blank or tab. A missing text is
// created holding the syllable alone.
bool AddSyllable(unsigned int textTag, int textId, const char* syllable);
