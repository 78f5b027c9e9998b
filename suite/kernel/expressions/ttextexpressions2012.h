// The light cache of the document's text-expression definitions in the current layout, with their
// UTF-16 texts: one instance for the whole suite and one inside each tool kernel. The 2004 cache of
// the same shape is never filled: it only ever answers its empty record.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_expressions.h"

// One cached definition. Not copyable: it owns the host's record.
struct TTxtExprRec2012 {
    uint16_t number = 0;             // 1-based definition number; 0 in the empty record
    int32_t size = 0;                // byte size of the raw record as the host gave it
    std::unique_ptr<uint8_t[]> data; // the host's definition record; null when none
    eu16string text;                 // the text block's text, caret commands kept
    eu16string description;
    bool dirty = false;   // the text must be written back to its block
    uint8_t shortcut = 0; // 1-255: the 'ot&d' key that calls the definition; 0 = none
    int32_t capacity = 0; // bytes allocated for the record (at least `size`)

    TTxtExprRec2012() = default;
    TTxtExprRec2012(const TTxtExprRec2012&) = delete;
    TTxtExprRec2012& operator=(const TTxtExprRec2012&) = delete;

    // The definition record, or null.
    const uint8_t* Record() const { return data.get(); }
    // The 16-bit word at a byte offset of the record; 0 outside it.
    uint16_t Word(int offset) const;
    void SetWord(int offset, uint16_t value);
    // Writes the text (when dirty or still without a block) and the record; the host's answer.
    bool Save();
    // Whether its marking category is a dynamics category (read once per category number).
    bool isDynamics() const;
    // Set in a music font, or a dynamics marking.
    bool isMusical() const;
    eu16string TextNoCarets() const;

  private:
    // The category whose name was last read, and whether it names dynamics: the align tools ask
    // this of every expression, and no tool renames a category while the catalogue that holds
    // this record is loaded (it is loaded anew for each run).
    mutable int dynamicsCategory = -1;
    mutable bool dynamics = false;
};

class TTextExpressions2012 {
  public:
    // Empty, and marked as still to be loaded.
    TTextExpressions2012() = default;
    // Frees every cached record, then the lists.
    ~TTextExpressions2012() = default;
    TTextExpressions2012(const TTextExpressions2012&) = delete;
    TTextExpressions2012& operator=(const TTextExpressions2012&) = delete;

    // Reads definitions 1, 2, ... until the first that does not load; how many were cached.
    int Load();
    int Count() const { return count; }
    // The record at the 0-based position, or an empty record for any position outside the cache.
    TTxtExprRec2012* Get(int index);
    // The first definition with exactly this text whose flag word, word 3 and word 2 equal the
    // given ones (each only when nonzero); else a new one, written at once. 0 when the host refused
    // to write it (the new record is then dropped).
    int GetDy(const eu16string& text, int flags, int w2, int w3);
    // A new zeroed record numbered Count() + 1, appended.
    TTxtExprRec2012* New();
    // Reads the 255 keyboard shortcuts and gives each definition its key.
    void LoadShortcuts();

    std::vector<std::unique_ptr<TTxtExprRec2012>> records; // position i holds definition i + 1
    int lastLoaded = 0;                                    // number of the last definition loaded
    int count = 0;
    std::vector<EDTShortcut> shortcuts; // the 255 'ot&d' key records
    bool mustLoad = true;
};

// The 2004 layout's record: only its empty record is ever handed out.
struct TTxtExprRec2004 {
    uint16_t number = 0;
    int32_t size = 0;
    std::unique_ptr<uint8_t[]> data;
    std::unique_ptr<uint8_t[]> enclosure; // 12 bytes, or none
    AnsiString text, description;
    bool dirty = false;
};

class TTextExpressions2004 {
  public:
    int Count() const { return 0; }
    TTxtExprRec2004* Get(int index);
};

extern TTextExpressions2012 TextExpressions2012;
extern TTextExpressions2012* TE2012;
extern TTextExpressions2004 TextExpressions2004;
