// Measure texts: a text block attached to a measure ('dtmt' {cmper1, cmper2, inci}), held with its
// block and its text, in a UTF-16 and an 8-bit form.
#pragma once
#include <cstdint>

#include "pagetext.h"

struct TMeasureUText {
    EDTMeasureText record;
    EDTTextBlock2004 block;
    unsigned short text[PAGETEXT_UNITS] = {};
    int32_t cmper1 = 0;
    int32_t cmper2 = 0;
};

struct TMeasureText {
    EDTMeasureText record;
    EDTTextBlock block;
    char text[PAGETEXT_UNITS] = {};
    int32_t cmper1 = 0;
    int32_t cmper2 = 0;
};

// Loads the record, its block, and the raw text the block names under 'txbl' (carets kept);
// false when the record does not load.
bool fx_loadmeasuretext(int cmper1, int cmper2, TMeasureUText& t, int inci);
bool fx_loadmeasuretext(int cmper1, int cmper2, TMeasureText& t, int inci);
// Stores the text in a new raw text and block and creates the record at {cmper1, cmper2, new inci}.
bool fx_createmeasuretext(TMeasureUText& t);
bool fx_createmeasuretext(TMeasureText& t);
// True without creating when a measure text of the same cmpers already has the same text; else
// creates it.
bool fx_createuniquemeasuretext(TMeasureUText& t);
bool fx_createuniquemeasuretext(TMeasureText& t);
