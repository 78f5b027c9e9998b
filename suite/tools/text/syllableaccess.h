// The lyric records as the lyrics tools read them: assignments, the syllables they point to, their
// estimated widths, and the first syllable or the range of text numbers an entry carries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_frames.h"
#include "pdk_records_textstyle.h"
#include "pdk_types.h"
#include "tdata.h"

#pragma pack(push, 1)
// A lyric assignment ('SdvE', 'SdcH', 'SdsE' {entry, inci}).
struct EDTLyric2011 {
    int16_t textNumber = 0; // +0
    int16_t syllable = 0;   // +2, from 1
    int16_t hOffset = 0;    // +4
    int16_t vOffset = 0;    // +6
    int16_t extension = 0;  // +8 word-extension length, 0 = none
    uint8_t other[10] = {}; // +10 the host's, copied unchanged
};
#pragma pack(pop)
static_assert(sizeof(EDTLyric2011) == 20);
static_assert(offsetof(EDTLyric2011, extension) == 8);

// The three kinds: verse 0, chorus 1, section 2.
constexpr unsigned int kLyricAssignTags[3] = {MAKETAG('S', 'd', 'v', 'E'), MAKETAG('S', 'd', 'c', 'H'),
                                              MAKETAG('S', 'd', 's', 'E')};
constexpr unsigned int kLyricTextTags[3] = {MAKETAG('t', 'x', 'v', 'e'), MAKETAG('t', 'x', 'c', 'h'),
                                            MAKETAG('t', 'x', 's', 'e')};
// Per-syllable settings 'edLE' {entry, inci}: the word at 8 holds justification (bits 0-1) and
// alignment (bits 8-9).
constexpr unsigned int kSyllableSettingsTag = MAKETAG('e', 'd', 'L', 'E');
constexpr int kSyllableSettingsSize = 10;
// Per-entry lyric settings 'dtLE' {0, entry}: byte 8 justification, byte 9 alignment.
constexpr unsigned int kEntryLyricSettingsTag = MAKETAG('d', 't', 'L', 'E');

bool LoadLyric(unsigned int tag, const EXENTRY& entry, int inci, EDTLyric2011& lyric);
bool SaveLyric(unsigned int tag, const EXENTRY& entry, int inci, const EDTLyric2011& lyric);
// Whether the entry's assignments of the tag end at inci, where a load has just failed. An entry may
// hold none of a kind, its lyrics flag set or not; an assignment the host gives when asked again is
// one whose load it refused, and the list goes on past it.
bool AssignmentsEndAt(unsigned int tag, const EXENTRY& entry, int inci);

// 1-based position of the first blank or '-'; 0 when there is none.
int getnextsyl1based(const eu16string& text);
// The syllable of an assignment in a loaded lyric text (UTF-16, caret commands stripped in place
// from the syllable on); the style gets its size; `at` receives where the syllable starts.
eu16string GetSyllable(const EDTLyric2011& lyric, unsigned int textTag, unsigned short* text,
                       ETextStyle& style, unsigned short** at);
// The same, loading the text.
eu16string GetSyllable(const EDTLyric2011& lyric, unsigned int textTag, ETextStyle& style);
// The text with the syllable that starts at unit `from` replaced: the `length` visible units from
// there (as caret stripping counts them, ^flat() and ^sharp() one each) give way to `replacement`;
// the caret commands in front of the syllable and after it stay.
eu16string ReplaceSyllableAt(const eu16string& text, size_t from, int length, const eu16string& replacement);
// The assignment's syllable replaced by what `replace` gives for it (null: left as it is) and the
// text written back; true when written.
bool ReplaceSyllable(const EDTLyric2011& lyric, unsigned int textTag,
                     const std::function<const char*(const eu16string& syllable)>& replace);
// size x characters x 16 / 12 / 2.
int GetSyllableWidth(const EDTLyric2011& lyric, unsigned int textTag);
// The option space in both code pages (0xA0, 0xCA) and the soft hyphen (0xAD, and 0xD0, the en dash
// of Mac OS Roman); the Unit forms take UTF-16 (U+00A0; U+00AD and U+2013).
bool IsOptSpace(char c);
bool IsSoftHyphen(char c);
bool IsOptSpaceUnit(unsigned int u);
bool IsSoftHyphenUnit(unsigned int u);
// The first syllable of the entry's assignments of one tag that exists and is not empty.
AnsiString GetEntrySyllable(const EXENTRY& entry, unsigned int assignTag, unsigned int);
// Verse, else section, else chorus; empty without lyrics.
AnsiString GetEntrySyllable(const EXENTRY& entry);
// low = min(low, text number), high = max(high, ...) over the entry's assignments of the tag.
void GetEntrySyllableRange(const EXENTRY& entry, unsigned int assignTag, unsigned int, int& low, int& high);
// Over verse, section and chorus; low becomes high when it stays above it.
void GetEntrySyllableRange(const EXENTRY& entry, int& low, int& high);
// Empty, or found in the text of option 23.
bool IsInvisSyll(const AnsiString& syllable, const TData* options);
