// The document's full catalogue of text-expression definitions: each read in the 2003 layout (8-bit
// text, font, size, effects) and the 2004 layout (text block, description, flags), gaps in the
// numbering kept as placeholders; written back one by one, or after sorting all together under
// new numbers with every assignment, shortcut and enclosure following them.
//
// Sorting, the usage count and the sorter itself belong to the text tools: their members are
// defined there (txtexprsorter.cpp), so this layer never calls them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_expressions.h"
#include "pdk_records_text.h"
#include "pdk_types.h"

// One definition. Copying copies every field.
struct TTxtExprRec {
    int16_t size2003 = 14;      // byte size of the 2003-layout record
    int16_t size2004 = 36;      // byte size of the 2004-layout record
    uint8_t specs2003[14] = {}; // word 0 font word (font | size << 8), 1 effects, 2-3 match keys, 5 flags
    uint8_t specs2004[36] = {}; // word 0 text block, 5 flags, 13 category word
    AnsiString text;            // the 2003 layout's 8-bit text, without font commands
    AnsiString rawText;         // the block's 8-bit text with its caret commands
    eu16string unicodeText;     // the block's UTF-16 text with its caret commands
    int16_t number = 0;
    bool has2004 = false;   // the 2004-layout record was read
    bool write2003 = false; // written in the 2003 layout (made by GetDy)
    AnsiString description;
    EDTEnclosure enclosure; // zeroed when the definition has none
    AnsiString sortText, sortKey;
    bool selected = false, empty = false, changed = false, fontChanged = false, textChanged = false,
         musicFont = false;
    int16_t newNumber = 0; // renumbering map: new number of the definition numbered position + 1
    EDTTextBlock2004 textBlock;
    int64_t usage = 0; // assignments that use it
    uint8_t shortcut = 0;

    uint8_t* Specs() { return specs2003; }
    uint8_t* Specs2004() { return specs2004; }
    const AnsiString& Text() const { return text; }
    const eu16string& UnicodeText() const { return unicodeText; }
    // Words of the 2003 and 2004 specs.
    uint16_t Word(int word) const;
    void SetWord(int word, uint16_t value);
    uint16_t Word2004(int word) const;
    void SetWord2004(int word, uint16_t value);
    uint16_t FontWord() const { return Word(0); }
    int16_t Effects() const { return int16_t(Word(1)); }
    uint16_t FlagWord() const { return Word(5); }
    uint16_t CategoryWord() const { return Word2004(13); }

    void SetText(const AnsiString& newText);
    void SetFlag(uint16_t word);
};

constexpr uint16_t kEnclosedFlag = 0x800;

class TTextExpressions {
  public:
    void Load();
    // Reloads only when the document or the number of its definitions changed.
    void LazyLoad();
    int Count() const { return int(records.size()); }
    // Record i (0-based), or an empty record outside the catalogue. The caller may change it: the
    // next GetDy files it again (so get it again after a GetDy before changing it).
    TTxtExprRec* Get(int i);
    // A fresh record numbered Count() + 1 in Times New Roman 11, appended.
    TTxtExprRec* New();
    // The first definition with exactly this text, font, size, effects and flag word (flags 0: any
    // flag word without an enclosure), word 3 and word 2 when nonzero; else a new one written at
    // once. 0 when it could not be written. The font is the name's number when a name is given.
    int GetDy(AnsiString text, const char* fontName, int size, int efx, int flags, int w2, int w3,
              int fontNumber);
    // For code that rearranges `records` itself: GetDy files every record afresh before it next looks.
    void ForgetIndex() { indexed = false; }

    // Writes one record: n >= 1 the record at n - 1; negative n the removed record at
    // (-n - count - 1). With renumber the target number is |n|, else the record's own.
    bool SaveOne(int n, bool renumber);
    void SaveAFewChangedOnes();
    // Renumbers assignments after sorting, then writes every definition under its new number;
    // false when the user cancelled the walk (the host then rolls the mass edit back).
    bool Save();
    // Calls the score function for every text-expression assignment of the region's measures (shape
    // expressions number their own definitions) and saves the ones it changed; true when the user cancelled.
    bool OnAllTextExpressionsDo(EREGION region,
                                bool (*scoreFunction)(EDTScoreExpression2009&, TTextExpressions&),
                                bool (*staffFunction)(EDTScoreExpression2009&, TTextExpressions&));

    // In the text tools: sort keys, sorting and the sorter.
    void PrepareSortRec(TTxtExprRec& record, int position);
    void PrepareSortRecs();
    void Sort(bool noSort);
    int16_t Engine(bool save, bool deleteUnused, bool noSort);
    bool CalcUsage();
    void SaveDisplayOrder();

    std::vector<std::unique_ptr<TTxtExprRec>> records; // position p holds definition p + 1 after Load
    std::vector<std::unique_ptr<TTxtExprRec>> removed;
    std::vector<EDTShortcut> shortcuts; // the 255 'ot&d' records
    AnsiString title;                   // document title at the last load
    int highest = 0;                    // highest definition number loaded
    int32_t count = 0;
    bool usageCounted = false, hasEmpty = false, reloadNeeded = false, sorted = false, titleChanged = false,
         sortKeysPrepared = false, someSaved = false;
    bool loaded = false; // read at least once since the suite started
    // A definition the document holds did not load in one of its layouts (the host failed to read
    // it): its record is empty like a placeholder, but it is no empty expression.
    bool readFailed = false;

  private:
    // GetDy's index: the catalogue's positions by what GetDy asks for exactly (text, font word,
    // effects, enclosed or not), each bucket in catalogue order, so a look-up costs the definitions
    // that share all of these, not the catalogue. Kept up to date lazily before each look-up:
    // positions added at the end are filed, positions handed out by Get are filed again (their
    // record may have changed), and everything is filed afresh after a load or a rearrangement.
    struct IndexKey {
        std::string text;
        uint16_t fontWord = 0;
        int16_t effects = 0;
        bool enclosed = false;
        bool operator==(const IndexKey&) const = default;
    };
    struct IndexKeyHash {
        size_t operator()(const IndexKey& key) const;
    };
    struct Filed {
        const TTxtExprRec* record = nullptr; // the record the position held when it was filed
        int bucket = -1;                     // -1: in none (an empty definition)
        bool handedOut = false;              // given by Get since: to be filed again
    };
    std::unordered_map<IndexKey, int, IndexKeyHash> bucketOf;
    std::vector<std::vector<int>> buckets;
    std::vector<Filed> filed;   // by position
    std::vector<int> handedOut; // positions given by Get since the last look-up
    bool indexed = false;
    static IndexKey KeyOf(const TTxtExprRec& record);
    void File(int position);
    void Unfile(int position);
    void MarkHandedOut(int position);
    void UpdateIndex();
    // The first position whose definition GetDy takes for these; -1 when there is none.
    int Find(const AnsiString& text, int fontNumber, int size, int efx, int flags, int w2, int w3);

    // A fresh record numbered Count() + 1 with this font word, appended.
    TTxtExprRec* Append(uint16_t fontWord);
    // The walk of both: progress per measure; true when cancelled.
    static bool WalkAssignments(FXMassEditHandle edit, const EREGION& region,
                                const std::function<bool(EDTScoreExpression2009&)>& visit);
};

// "^font(name)^size(n)^nfx(e)" for a font word and effects; commands left out where they say nothing.
AnsiString MakeFontSizeEFXString(uint16_t fontWord, int16_t efx);

// The catalogue of the suite, and the name tools reach it by.
extern TTextExpressions TextExpressions;
extern TTextExpressions& TE;
