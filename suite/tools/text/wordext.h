// Word extensions and hyphens over a region: the line after the last syllable of a word that runs
// under the following notes, the extension syllable (an option space) that carries it into a new
// system, and the hyphen syllables at the start of a system ('H') or of a measure ('J').
#pragma once
#include <cstdint>
#include <vector>

#include "cregionenum.h"
#include "eu16string.h"
#include "pdk_records_textstyle.h"
#include "tdata.h"

// The document's lyric options ('O\x0287' {-2, 0}): twelve words (see DetectWXAlignment).
struct TLyricOptions {
    int16_t words[12] = {};
};
static_assert(sizeof(TLyricOptions) == 24);
extern TLyricOptions LyrOpt;
// Loads LyrOpt (zero when the document has none).
void DetectWXAlignment();
// A syllable's justification (and its alignment): the entry's 'dtLE' bytes where nonzero, else the
// lyric options' pair for a syllable with an extension (switch 5), the first syllable of a text
// (switch 8), one at the start of a system (switch 11), or the ordinary pair.
int LyricJustification(uint32_t entry, bool extension, bool firstSyllable, bool systemStart, int& alignment);

struct TEntryInfo {
    uint32_t entry = 0;
    int16_t staff = 0, measure = 0, layer = 0;
    int16_t edu = 0;
    uint32_t regionFlags = 0;
    uint32_t entryFlags = 0;
};

struct TContinuedLyric {
    int16_t syllable = 0;
    int16_t inci = 0; // -1: an extension carried into a new system, without a syllable of its own yet
    TEntryInfo start;
};

struct CLyricInfo {
    int32_t count = 0; // syllables of the text
    int16_t kind = 0, number = 0;
    int16_t placed = 0;
    int32_t state = 0; // 0 idle, 1 started, 2 restarted, 3 continuing, 4 due
    TContinuedLyric start;
    TEntryInfo last;
    ETextStyle endStyle;
    int16_t punctuation = 0;
    bool exists = false; // a text of this number is in the document
    bool Finish() const { return placed != 0; }
};

class CWordExtPlacer {
  public:
    CWordExtPlacer(TData (*options)[kOptionValues], char mode) : options_(options), mode_(mode) {}
    virtual ~CWordExtPlacer() = default;
    void Entry(const TEntryInfo& info, const EXENTRY& entry, const EXENTRY* next);
    void StopAll(char reason);
    bool Finish() const;

    // Exposed for the enumerator and tests. True when it wrote, or with a restart when the line
    // goes on into the new system: a hyphenated word in the hyphen modes, whose hyphen syllable
    // goes there without anything written yet.
    bool Extend(CLyricInfo& line, bool restart, char reason);

  private:
    void InitState();
    void StartLyrics(const TEntryInfo& info, const EXENTRY& entry, const EXENTRY* next);
    void Continue(CLyricInfo& line, const TEntryInfo& info, const EXENTRY* next);
    void ContinueAll(const TEntryInfo& info, const EXENTRY* next);
    bool AddOptionSpace(CLyricInfo& line, const ETextStyle& style, char mode);
    // Whether the entry carries a hyphen syllable of the line as the hyphen modes append it (either
    // mode's character or its alternative, followed by a hyphen or not as its option says).
    bool HoldsHyphen(const CLyricInfo& line, const TEntryInfo& at) const;
    CLyricInfo* Line(int kind, int number);
    int Opt(int k) const { return (*options_)[k - 1].val; }
    const AnsiString& Str(int k) const { return (*options_)[k - 1].str; }

    std::vector<CLyricInfo> lines_[3]; // by text number - 1, sized by the highest number
    int16_t hyphen_[3] = {0, 0, 0};
    bool started_ = false;
    TData (*options_)[kOptionValues];
    char mode_;
};

class CWordExtEnum : public CRegionEnum {
  public:
    CWordExtEnum(TData (*options)[kOptionValues], char mode) : options_(options), mode_(mode) {}
    ~CWordExtEnum() override;
    // Whether the walk met an entry with lyrics.
    bool SawLyrics() const { return sawLyrics_; }

  protected:
    void ProcessEntry(EXENTRY const& entry, TEntryFlags const& flags, EXENTRY const* next) override;
    void StartMeasure(TEntryFlags const& flags) override;
    void EndMeasure(TEntryFlags const& flags) override;
    int Start() override;
    int Finish() override;

  private:
    CWordExtPlacer*& PlacerAt();
    std::vector<CWordExtPlacer*> placers_;
    int layers_ = 4;
    int16_t entriesInMeasure_ = 0;
    bool sawLyrics_ = false;
    TData (*options_)[kOptionValues];
    char mode_;
};

// The caret commands that switch from one style to another ("^font(..)", "^size(..)", "^efx(..)").
eu16string TextStyleToCaretText(const ETextStyle& from, const ETextStyle& to);
