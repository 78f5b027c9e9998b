// Trill notes made from grace notes (a hidden rest and the parenthesized, stemless, silent trill note
// in voice 2 after the main note), notes put in parentheses, and the custom-stem records other
// tools use to hide stems.
#pragma once
#include <cstdint>

#include "pdk_records_frames.h"
#include "tdata.h"

class TMiscKernel;

constexpr uint32_t TAG_STEMUP = 0x65645355;    // 'edSU'
constexpr uint32_t TAG_STEMDOWN = 0x6564736C;  // 'edsl'
constexpr uint32_t TAG_ENTRYSIZE = 0x65644153; // 'edAS'

// Variant 1 turns the grace note at index into the trill note after the next entry; variant 2
// re-places the left parenthesis of a trill note made earlier. The frame is saved, freed and loaded
// again (the caller's pointer becomes the new one, null when it does not load); index moves past
// the trill note. False, with nothing changed, when the entry does not fit or the next entry cannot
// take the trill note: it must be an ordinary voice-1 note that launches no voice 2 yet and sounds
// long enough for the hidden rest and the trill note, whose lengths come from its sounding duration.
bool MakeTrillNote(TMiscKernel& kernel, EXTGF2005a*& frame, int measure, short& index, const TData* options,
                   const TData (*subOptions)[kOptionValues], int variant, int slot, int layer);

// Puts note noteIndex of the entry in parentheses (two articulations), its notehead shrunk half as
// much as sizePercent says. The entry's flag changes reach the document with its frame.
bool MakeParentheses(int staff, int measure, EXENTRY& entry, int sizePercent, int noteIndex, int, int);

// Writes value into the entry's custom-stem record of its stem kind, or into both; 0 hides the stem.
void SetCustomFlag(EXENTRY& entry, int value, bool both, bool force);
// One record: an existing nonzero value stays unless forced.
void SetCustomFlagTag(unsigned tag, EXENTRY& entry, int value, bool force);
