// Page texts: a text block placed on a page ('O\x02pT' {page, inci}), held with its block and its
// text, in a UTF-16 and an 8-bit form.
#pragma once
#include <cstdint>

#include "pdk_records_pagetexts.h"
#include "pdk_records_text.h"

constexpr int PAGETEXT_UNITS = 1024;

struct TPageUText {
    EDTPageText record;
    EDTTextBlock2004 block;
    unsigned short text[PAGETEXT_UNITS] = {};
    int32_t cmper = 0; // the page-text key's cmper
};

struct TPageText {
    EDTPageText record;
    EDTTextBlock block;
    char text[PAGETEXT_UNITS] = {};
    int32_t cmper = 0;
};

// Loads the record, then its block and the block's text (carets kept); false when the record does
// not load.
bool fx_loadpagetext(short cmper, TPageUText& t, int inci);
bool fx_loadpagetext(short cmper, TPageText& t, int inci);
// Stores the text through the block (both created anew when the record's block number is -1), puts
// the block number into the record and saves the record at {cmper, inci}; the record save's result.
bool fx_savepagetext(TPageUText& t, int inci);
bool fx_savepagetext(TPageText& t, int inci);
// Stores the text in a new raw text and block, then creates the record at {cmper, new inci}
// (a cmper of 65535 asks for a new one); the chosen key is not handed back.
bool fx_createpagetext(TPageUText& t);
bool fx_createpagetext(TPageText& t);

// The step page and measure texts share: the text stored through the object's block (a record
// block number of -1 makes a new block and raw text); returns the block number to record.
short StoreAttachedText(short recordBlock, EDTTextBlock2004& block, unsigned short* text, int units);
short StoreAttachedText(short recordBlock, EDTTextBlock& block, char* text, int bytes);
