// The document's text-expression catalogue as the kernel's services use it: each definition's text
// without its font commands and its font, and the lookup that finds or makes a definition.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_fonts.h"

struct TTxtExprRec {
    uint16_t number = 0; // 1-based definition number; 0 in the empty record
    eu16string text;     // without font, size and effects commands
    EEnigmaFont font;    // of the first font command, else the default expression font
    bool musicFont = false;
};

class TTextExpressions {
  public:
    // Reads every definition of the document (1 to 10000, until the first that does not load).
    void Load();
    // Reads the catalogue again only when the document or its number of definitions changed since
    // the last load.
    void LazyLoad();
    int Count() const { return int(records.size()); }
    // Record i (0-based), or an empty record outside the catalogue.
    TTxtExprRec* Get(int i);
    // The first definition with exactly this text, font, size and style, else a new one written to
    // the document; its number, 0 when it could not be made. The font is the name's number when a
    // name is given, else `fontNumber`. The catalogue is read anew first, since tools and the user
    // change the document's definitions between calls.
    int GetDy(AnsiString text, const char* fontName, int size, int style, int, int, int, int fontNumber);

    std::vector<std::unique_ptr<TTxtExprRec>> records; // position p holds definition p + 1
    bool loaded = false;
    AnsiString loadedDocument; // the document the catalogue was read from
};

// The raw-text number of a definition's text, or 0 when the definition or its block is missing.
int TextExpressionRawText(int number);

// The catalogue of the suite, and the name tools reach it by.
extern TTextExpressions TextExpressions;
extern TTextExpressions& TE;
