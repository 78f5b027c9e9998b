// Page graphics as the Transfer tool carries them: the placement record with its file record and
// the file path, read from and written back into a document.
#pragma once
#include "transferrecords.h"

// Loads the page graphic {page, inci}, its file record and the file path chained from it; false
// when the page graphic does not load. The page number becomes `page`.
bool fx_loadpagegraphics(short page, TPageGraphics& g, int inci);
// Creates the path chain, the file record and the page graphic anew (the host chooses their
// numbers; the graphic goes on g.page); the page graphic create's result, false as soon as one of
// the records before it cannot be created.
bool fx_savepagegraphics(TPageGraphics g);
