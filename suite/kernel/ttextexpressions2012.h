// The light cache of the document's text-expression definitions in the current layout, with their
// UTF-16 texts: one instance for the whole suite and one inside each tool kernel.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "eu16string.h"
#include "pdk_records_expressions.h"

// One cached definition.
struct TTxtExprRec2012 {
    uint16_t number = 0;             // 1-based definition number; 0 in the empty record
    int32_t size = 0;                // byte size of the raw record as the host gave it
    std::unique_ptr<uint8_t[]> data; // the host's definition record; null when none
    eu16string text;                 // the text block's text, caret commands kept
    eu16string description;
    bool dirty = false;   // the text must be written back to its block
    uint8_t shortcut = 0; // 1-255: the 'ot&d' key that calls the definition; 0 = none

    // The definition record, or null.
    const uint8_t* Record() const { return data.get(); }
};

class TTextExpressions2012 {
  public:
    // Empty, and marked as still to be loaded.
    TTextExpressions2012() = default;
    // Frees every cached record, then the lists.
    ~TTextExpressions2012() = default;
    TTextExpressions2012(const TTextExpressions2012&) = delete;
    TTextExpressions2012& operator=(const TTextExpressions2012&) = delete;

    int Count() const { return count; }
    // Reads the document's definitions (1, 2, ... at most 10000, until the first that does not load)
    // in place of what the table held; their count.
    int Load();
    // The record at the 0-based position, or an empty record for any position outside the cache.
    TTxtExprRec2012* Get(int index);

    std::vector<std::unique_ptr<TTxtExprRec2012>> records; // position i holds definition i + 1
    int lastLoaded = 0;                                    // number of the last definition loaded
    int count = 0;
    std::vector<EDTShortcut> shortcuts; // the 255 'ot&d' key records
    bool mustLoad = true;
};

// The suite's cache, read anew before every tool run.
extern TTextExpressions2012 TextExpressions2012;
extern TTextExpressions2012& TE2012;
