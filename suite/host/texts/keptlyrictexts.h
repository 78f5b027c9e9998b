// Lyric texts kept with where their syllables start, for a walk that reads syllable after syllable
// of the same texts: a load of the whole text and a search from its start for every syllable would
// cost a long verse's length once per syllable.
//
// Texts are kept only while a TKeptLyricTexts is open. The region driver opens one for the walks of
// the tools that read syllables and write no lyric text, so no text changes while it is open; a
// lyric text the suite writes all the same (fx_putrawtext, AddSyllable) is forgotten at once, and
// every kept text goes when a scope opens and when it closes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdk_records_textstyle.h"

class TKeptLyricTexts {
  public:
    explicit TKeptLyricTexts(bool keep);
    ~TKeptLyricTexts();
    TKeptLyricTexts(const TKeptLyricTexts&) = delete;
    TKeptLyricTexts& operator=(const TKeptLyricTexts&) = delete;

  private:
    bool keep;
};

// One kept text: its units up to its terminator, and the syllables found in it so far.
class TLyricText {
  public:
    explicit TLyricText(const unsigned short* text);
    // Syllable `index` (from 0) as FX_GetSyllable_UTF16 finds it searching the whole text from the
    // start with `style`: where it starts, and the style there; null when the text has no such
    // syllable, the style then having every caret command of the text applied. Each syllable is
    // searched for once per starting style, on from the one before it.
    const unsigned short* Syllable(uint32_t index, unsigned int textTag, ETextStyle& style);
    const unsigned short* Units() const { return units.data(); }
    size_t Length() const { return units.size() - 1; }

  private:
    struct Found {
        size_t start;
        ETextStyle style;
    };
    std::vector<unsigned short> units; // with the terminator
    ETextStyle from;                   // the style the search starts with
    bool searched = false;
    std::vector<Found> found;
    bool ended = false; // no syllable after the last found
    ETextStyle end;     // the style after every caret command, once ended
};

bool KeepingLyricTexts();
// The kept text of the tag and number, loaded into `room` (capacity units, as fx_getrawtext loads)
// when it is not kept yet; null when no scope is open or the text does not load.
TLyricText* KeptLyricText(unsigned int textTag, int number, unsigned short* room, int capacity);
// The text of the tag and number was written: it is read again when next asked for.
void ForgetKeptLyricText(unsigned int tag, int number);
