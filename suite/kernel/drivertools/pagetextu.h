// Page texts as the Transfer tool carries them: the placement record, its text block and the
// UTF-16 text, read from and written back into a document.
#pragma once
#include "transferrecords.h"

// Loads the page text {page, inci} and its block's text (carets kept); false when the page text
// does not load. The page number becomes `page`.
bool fx_loadpagetext(short page, TPageTextU& t, int inci);
// Stores the text in a new text block and raw text, then creates the page text on t.page with a
// host-chosen inci; the create's result (false without creating it when the block cannot be made).
bool fx_savepagetext(TPageTextU t);
