// Word extensions and hyphens: the enumerator, its placers and their lyric lines.
#include "wordext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "cleantgf.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "rawtext.h"
#include "runreport.h"
#include "syllableaccess.h"
#include "textservices.h"

// Follows lyric texts from syllable to syllable through a region and writes extension lengths,
// carried-over spaces or hyphen syllables as it goes. WordExtExecute loads LyrOpt, then the
// enumerator hands the entries to one placer per slot and layer. A placer keeps a small state for
// each text: StartLyrics opens it, Continue moves its end forward, and Extend writes once a later
// entry has been reached. At a restart point Continue has Extend finish the part that ends there
// and opens a carried part. The mode letter decides between extensions ('W') and hyphens ('H',
// 'J').
TLyricOptions LyrOpt;

namespace {

constexpr unsigned int kLyricOptionsTag = 0x4F023837; // 'O\x0287'
constexpr int kLyricOptionsCmper = -2;
constexpr uint32_t kPlaceholder = 0x8000, kGrace = 0x800000;
// Buffer size in UTF-16 units with the terminator, so the longest text AddOptionSpace writes back
// has 199999 units.
constexpr int kTextUnits = 200000;

// The barline kind that ends a line: a word's extension stops at it.
constexpr int kStoppingBarline = 5;

// The kind sits in bits 4 to 7 of flags2: 0x53 gives 5. A measure whose record cannot be loaded
// gives 0, which stops no line.
int BarlineKind(int measure) {
    EDTMeasureSpec spec;
    if (!fx_loadmeasurespec(short(measure), spec)) return 0;
    return (spec.flags2 & 0xF0) >> 4;
}

bool FirstOfSystem(uint32_t regionFlags) {
    return TEntryFlags(regionFlags).FirstSysEntry();
}

struct Syllable {
    bool exists = false;
    std::string text; // Mac OS Roman
    int16_t length = 0, hyphen = 0;
    int32_t width = 0;
    ETextStyle style;
};

// Syllables count from 1, so the number of syllables in a text is also the number of its last one.
// When the host finds none, the text stays empty and the numbers zero; callers test exists or the
// empty text first.
Syllable Read(unsigned int tag, int number, int syllable) {
    Syllable s;
    char buffer[256];
    s.exists = FX_SyllableInfo(tag, int16_t(number), int16_t(syllable), buffer, int16_t(sizeof buffer),
                               &s.length, &s.style, &s.hyphen, &s.width, FX_VERSION) != 0;
    if (s.exists) s.text = buffer;
    return s;
}

bool IsSpaceSyllable(const Syllable& s) {
    return s.exists && s.length == 1 && !s.text.empty() && IsOptSpace(s.text[0]);
}

// True for an empty text, so callers that need a real syllable test for emptiness or length as
// well.
bool AllIn(const std::string& text, const AnsiString& set) {
    for (char c : text)
        if (set.std_str().find(c) == std::string::npos) return false;
    return true;
}

// Scales are in hundredths of a percent: 300 at 5000 gives 150 when multiplying and 600 when
// dividing. A scale of 0 counts as unscaled, which also keeps the division from failing. The
// 64-bit value leaves room for the product before the division.
int Scale(int64_t value, int32_t scale, bool multiply) {
    if (scale == 0 || scale == 10000) return int(value);
    return int(multiply ? value * scale / 10000 : value * 10000 / scale);
}

// Only the number and the flags are filled in, the rest is zero; use the result just for calls
// that look an entry up by these, such as LoadLyric here.
EXENTRY EntryOf(const TEntryInfo& info) {
    EXENTRY e{};
    e.entryNumber = info.entry;
    e.flags = info.entryFlags;
    return e;
}

// The first UTF-16 unit of an inserted-character option (Mac OS Roman bytes).
eu16string FirstCharacter(const AnsiString& option) {
    if (option.IsEmpty()) return eu16string();
    const eu16string all(option.c_str());
    return all.empty() ? eu16string() : all.AnsiSubString(1, 1);
}

// The options of the syllable each hyphen mode appends: its character and whether a hyphen follows
// ('H' and 'h' at a system start, the character and its alternative; 'J' and 'j' at a measure start).
struct HyphenOptions {
    char mode;
    int character, followed;
};
// The numbers are 1-based option numbers, as Opt and Str take them.
constexpr HyphenOptions kHyphenOptions[] = {{'H', 13, 15}, {'h', 18, 20}, {'J', 22, 24}, {'j', 27, 29}};

// A new assignment of the entry (the host chooses its inci); the entry gets the lyrics flag, without
// which no tool would see the assignment.
bool CreateAssignment(unsigned int tag, const TEntryInfo& at, int number, int syllable, int offset,
                      int extension) {
    EDTLyric2011 made;
    made.textNumber = int16_t(number);
    made.syllable = int16_t(syllable);
    made.hOffset = int16_t(offset);
    made.extension = int16_t(extension);
    int inci = -1;
    if (!fx_createentrydetail(tag, at.entry, inci, &made, sizeof made, FX_VERSION)) return false;
    // From here on the assignment exists, so the result is true whether or not the flag still has
    // to be set through the entry's frame.
    if (at.entryFlags & EF_LYRIC) return true;
    const int16_t slot = int16_t(FX_InstToSlot(at.staff, 0, FX_VERSION));
    EXTGF2005a* frame = slot >= 1 ? FX_LoadTGF(0, slot, at.measure, at.layer, 1, FX_VERSION) : nullptr;
    if (!frame) return true;
    for (int i = 0; i < frame->count; ++i)
        if (frame->entries[i].entryNumber == at.entry) {
            frame->entries[i].flags |= EF_LYRIC;
            FX_SaveTGF(frame, FX_VERSION);
            break;
        }
    FX_FreeTGF(frame, FX_VERSION);
    return true;
}

} // namespace

int LyricJustification(uint32_t entry, bool extension, bool firstSyllable, bool systemStart, int& alignment) {
    int justification = 0;
    alignment = 0;
    // Zero means "not set" in both bytes, so an entry without the record falls through to the
    // document's options. The two are filled separately: with byte 8 at 2 and byte 9 at 0, the
    // justification stays 2 and only the alignment comes from LyrOpt.
    uint8_t settings[10] = {};
    if (fx_loaddetail(kEntryLyricSettingsTag, 0, int(entry), settings, sizeof settings, 0))
        justification = settings[8], alignment = settings[9];
    if (justification && alignment) return justification;
    // A switch is on when negative.
    const int16_t* w = LyrOpt.words;
    // Index of the pair in LyrOpt.words. The first switch that applies wins, in the order
    // extension, first syllable, system start: an extension with words[5] negative takes words[3]
    // and words[4] even on the first syllable of a text.
    int pair = 0;
    if (extension && w[5] < 0)
        pair = 3;
    else if (firstSyllable && w[8] < 0)
        pair = 6;
    else if (systemStart && w[11] < 0)
        pair = 9;
    if (!justification) justification = w[pair];
    if (!alignment) alignment = w[pair + 1];
    return justification;
}

void DetectWXAlignment() {
    LyrOpt = TLyricOptions{};
    // Cleared once more on failure, so the options are all zero whatever the failed load left in
    // them.
    if (!fx_loadother(kLyricOptionsTag, kLyricOptionsCmper, 0, &LyrOpt, sizeof LyrOpt))
        LyrOpt = TLyricOptions{};
}

eu16string TextStyleToCaretText(const ETextStyle& from, const ETextStyle& to) {
    eu16string out;
    // Only differences are written: going from size 12 to 14 in the same font gives just
    // "^size(14)". A font whose name the host cannot supply gets no command.
    if (from.font.font != to.font.font) {
        uint16_t name[512] = {};
        if (FX_FontNumToName_UTF16(int16_t(to.font.font), name, 512, FX_VERSION))
            out += eu16string("^font(") + eu16string(name) + eu16string(")");
    }
    if (from.font.size != to.font.size)
        out += eu16string("^size(") + IntToEu16Str(to.font.size) + eu16string(")");
    static const std::pair<uint16_t, const char*> kEffects[] = {
        {1, "bold"}, {2, "italic"}, {4, "underline"}, {0x20, "strikeout"}, {0x40, "absolute"}};
    if (to.font.effects) {
        for (const auto& [bit, name] : kEffects)
            if ((to.font.effects & bit) && !(from.font.effects & bit))
                out += eu16string("^efx(") + eu16string(name) + eu16string(")");
    } else if (from.font.effects) {
        out += eu16string("^efx(plain)");
    }
    if (out.size() > 511) out.resize(511);
    return out;
}

// Text numbers count from 1, the vector from 0. Null for a number out of range and for a hole
// between the texts. The pointer goes into lines_, which InitState sizes once, so it holds for the
// placer's life after that.
CLyricInfo* CWordExtPlacer::Line(int kind, int number) {
    if (number < 1 || size_t(number) > lines_[kind].size()) return nullptr;
    CLyricInfo& line = lines_[kind][size_t(number - 1)];
    return line.exists ? &line : nullptr;
}

void CWordExtPlacer::InitState() {
    started_ = true;
    for (int kind = 0; kind < 3; ++kind) {
        // The texts may have holes and need not start at 1: the lines go by number, up to the highest.
        std::vector<int> numbers;
        EDataID key = OtherRecordKey(0, 0);
        std::vector<unsigned short> text(kTextUnits, 0);
        for (int32_t size = 0; FX_NextEData(kLyricTextTags[kind], &key, nullptr, &size, FX_VERSION);) {
            const int number = int(key.other.cmper);
            // Only inci 0 counts, so a number is listed once even if its text has further records.
            if (number >= 1 && key.other.inci == 0) numbers.push_back(number);
            size = 0;
        }
        if (numbers.empty()) continue;
        // Texts 2 and 5, for example, give five lines, of which 1, 3 and 4 keep exists false and
        // are passed over by Line and the loops.
        lines_[kind].assign(size_t(*std::max_element(numbers.begin(), numbers.end())), CLyricInfo{});
        for (int number : numbers) {
            CLyricInfo& line = lines_[kind][size_t(number - 1)];
            line.exists = true;
            line.kind = int16_t(kind);
            line.number = int16_t(number);
            if (!fx_getrawtext(int16_t(number), text.data(), kTextUnits, kLyricTextTags[kind], 0)) continue;
            // Counted syllable by syllable from the one before, so a long text costs its length once.
            ETextStyle scratch;
            const uint16_t* tail = nullptr;
            for (const uint16_t* at =
                     FX_GetSyllable_UTF16(text.data(), 0, kLyricTextTags[kind], &scratch, FX_VERSION);
                 at; at = FX_GetSyllable_UTF16(at, 1, kLyricTextTags[kind], &scratch, FX_VERSION)) {
                // Keeps the start of the last syllable, since the loop itself ends with a null
                // pointer.
                tail = at;
                ++line.count;
            }
            if (line.count == 0) continue;
            // The style at the end: the last syllable's as the host styles it (lyric font and size
            // included), then every caret command from that syllable on.
            line.endStyle = Read(kLyricTextTags[kind], number, line.count).style;
            if (tail) FX_GetSyllable_UTF16(tail, 1, kLyricTextTags[kind], &line.endStyle, FX_VERSION);
        }
    }
}

void CWordExtPlacer::Entry(const TEntryInfo& info, const EXENTRY& entry, const EXENTRY* next) {
    // An extension does not run under an entry that is neither a note nor a placeholder. The lines
    // end at the entry before it, because last has not moved yet. The hyphen modes pass over such
    // entries and go on.
    if (mode_ == 'W' && !(entry.flags & EF_NOTE) && !(entry.flags & kPlaceholder)) {
        StopAll('N');
        return;
    }
    if (!(entry.flags & EF_LYRIC)) {
        ContinueAll(info, next);
        if (TEntryFlags(info.regionFlags).LastRegEntry()) StopAll('N');
    } else {
        StartLyrics(info, entry, next);
    }
    if (TEntryFlags(info.regionFlags).LastMeasEntry() && BarlineKind(info.measure) == kStoppingBarline)
        StopAll('N');
}

// Finishes whatever is due and then forces each line idle: Extend returns early for a line that is
// not in state 4 and would leave its state as it was. Reason 'N' skips the test in Extend for a
// syllable standing at the restart point.
void CWordExtPlacer::StopAll(char reason) {
    for (auto& kind : lines_)
        for (CLyricInfo& line : kind) {
            if (!line.exists) continue;
            Extend(line, false, reason);
            line.state = 0;
        }
}

bool CWordExtPlacer::Finish() const {
    for (const auto& kind : lines_)
        for (const CLyricInfo& line : kind)
            if (line.Finish()) return true;
    return false;
}

void CWordExtPlacer::StartLyrics(const TEntryInfo& info, const EXENTRY& entry, const EXENTRY* next) {
    // The texts are read at the first entry with lyrics; no line can be open before that, and
    // StopAll and Finish simply find empty vectors.
    if (!started_) InitState();
    for (int kind = 0; kind < 3; ++kind) {
        EDTLyric2011 lyric;
        for (int inci = 0; LoadLyric(kLyricAssignTags[kind], entry, inci, lyric); ++inci) {
            CLyricInfo* line = Line(kind, lyric.textNumber);
            if (!line) continue;
            const Syllable s = Read(kLyricTextTags[kind], lyric.textNumber, lyric.syllable);
            if (!s.exists) continue;
            if (IsSpaceSyllable(s) && !hyphen_[kind]) {
                // An extension syllable of an earlier run.
                if (line->state >= 3 && FirstOfSystem(info.regionFlags)) {
                    line->state = 4;
                    if (Extend(*line, true, 'N')) {
                        line->start = {lyric.syllable, int16_t(inci), info};
                        line->state = 2;
                    }
                } else if (mode_ == 'W') {
                    // Made again where it is needed; the next assignment closes the gap at this inci.
                    if (fx_deleteentrydetail(kLyricAssignTags[kind], int(entry.entryNumber), inci)) --inci;
                }
                continue;
            }
            // For an ordinary syllable in mode 'W' the line ends at the previous entry, so
            // Continue is not called first. Punctuation and the hyphen modes call it, which moves
            // the end to this very entry before Extend looks at it.
            char reason = 'Y';
            if (mode_ == 'W' && Opt(4) && s.length <= 3 && AllIn(s.text, Str(5))) {
                line->punctuation = 1;
                Continue(*line, info, next);
                reason = '?';
            } else if (mode_ != 'W') {
                Continue(*line, info, next);
                reason = '?';
            }
            Extend(*line, false, reason);
            line->state = 1;
            line->start = {lyric.syllable, int16_t(inci), info};
            line->punctuation = reason == '?' && mode_ == 'W' ? line->punctuation : 0;
            // Kept per kind, not per text: it is the hyphen of the syllable started last. The test
            // for space syllables above and the one for appending in Extend both read it.
            hyphen_[kind] = s.hyphen;
        }
    }
    // Also takes the lines just started from state 1 to 3, so the next entry that is not a grace
    // note makes them due.
    ContinueAll(info, next);
}

void CWordExtPlacer::ContinueAll(const TEntryInfo& info, const EXENTRY* next) {
    for (auto& kind : lines_)
        for (CLyricInfo& line : kind)
            if (line.exists) Continue(line, info, next);
}

// One step of the state machine per entry. A syllable goes 1, 3, 4 and is due only when a second
// full entry follows: a syllable on one note, with the next syllable on the next note, is still in
// state 3 in mode 'W' and gets nothing.
void CWordExtPlacer::Continue(CLyricInfo& line, const TEntryInfo& info, const EXENTRY* next) {
    if (line.state == 0) return;
    const bool grace = info.entryFlags & kGrace;
    // 'J' starts again at position 0 of a measure, the other modes at the first entry of a system.
    const bool restartPoint = mode_ == 'J' ? (info.edu == 0 && !grace) : FirstOfSystem(info.regionFlags);
    if (mode_ == 'W' && (info.entryFlags & kPlaceholder) && next && (next->flags & EF_NOTE)) {
        // A placeholder before a note moves the line only if the note brings no new word. If one
        // of the note's syllables of this kind is neither a space nor punctuation, the end stays
        // where it was.
        if (line.state != 3 && line.state != 4) return;
        if (next->flags & EF_LYRIC) {
            EDTLyric2011 lyric;
            for (int inci = 0; LoadLyric(kLyricAssignTags[line.kind], *next, inci, lyric); ++inci) {
                const Syllable s = Read(kLyricAssignTags[line.kind], lyric.textNumber, lyric.syllable);
                if (s.exists && !s.text.empty() && !IsSpaceSyllable(s) && !AllIn(s.text, Str(5))) return;
            }
        }
    }
    if (line.state == 1) {
        line.state = 3;
    } else if (line.state == 2) {
        line.state = grace ? 3 : 4;
    } else if (restartPoint) {
        // Set before the call because Extend refuses other states. A word begun on the last entry
        // of a system is still in state 3 here and needs its line to the system's edge all the
        // same.
        line.state = 4;
        if (Extend(line, true, '?')) {
            // Only the place changes; start.syllable still names the word's syllable, from which
            // Extend takes style and hyphen for the carried part. At this point last is still the
            // entry before the break, which Extend has just used.
            line.start.start = info;
            line.start.inci = -1;
            line.state = grace ? 3 : 4;
        }
    } else if (line.state == 3 && !grace) {
        line.state = 4;
    }
    // Grace notes never become the end of a line.
    if (!grace) line.last = info;
}

// Appends one syllable to the end of the text and makes it the last one, so the caller finds it
// under line.count. With "A-men" in mode 'W', a blank, any style commands, the no-break space and
// a closing blank are added, and count goes from 2 to 3.
bool CWordExtPlacer::AddOptionSpace(CLyricInfo& line, const ETextStyle& style, char mode) {
    eu16string added;
    bool hyphen = false;
    if (mode == 'W') {
        added = eu16string(0xA0u);
    } else {
        const auto* o = std::find_if(std::begin(kHyphenOptions), std::end(kHyphenOptions),
                                     [&](const HyphenOptions& h) { return h.mode == mode; });
        if (o == std::end(kHyphenOptions)) return false;
        added = FirstCharacter(Str(o->character)), hyphen = Opt(o->followed) != 0;
    }
    // An empty option or a separator would add no syllable.
    if (added.empty() || added[0] == ' ' || added[0] == '-' || added[0] == '\t' || added[0] == '^')
        return false;
    std::vector<unsigned short> buffer(kTextUnits, 0);
    if (!fx_getrawtext(line.number, buffer.data(), kTextUnits, kLyricTextTags[line.kind], 0)) return false;
    eu16string text(buffer.data());
    // Without a separator the new character would join the last syllable instead of forming its
    // own.
    if (!text.empty() && text.back() != ' ' && text.back() != '\t') text += eu16string(" ");
    text += TextStyleToCaretText(line.endStyle, style);
    text += added;
    text += eu16string(hyphen ? "-" : " ");
    if (text.size() >= size_t(kTextUnits)) return false;
    short number = line.number;
    if (!fx_putrawtext(number, text.c_str(), kLyricTextTags[line.kind])) return false;
    // Updated only after the text is written; the next append starts from this style, and the
    // count must match the stored text.
    line.endStyle = style;
    ++line.count;
    return true;
}

bool CWordExtPlacer::HoldsHyphen(const CLyricInfo& line, const TEntryInfo& at) const {
    const unsigned int tag = kLyricAssignTags[line.kind];
    const EXENTRY entry = EntryOf(at);
    EDTLyric2011 lyric;
    for (int inci = 0; LoadLyric(tag, entry, inci, lyric); ++inci) {
        if (lyric.textNumber != line.number) continue;
        const Syllable s = Read(tag, lyric.textNumber, lyric.syllable);
        if (!s.exists) continue;
        const eu16string text(s.text.c_str());
        for (const HyphenOptions& o : kHyphenOptions)
            if (!text.empty() && text == FirstCharacter(Str(o.character)) &&
                (s.hyphen != 0) == (Opt(o.followed) != 0))
                return true;
    }
    return false;
}

// Writes the part from line.start to line.last. With restart the part runs to the system's edge
// and the state is kept for Continue; without it, the paths past the early refusals leave the line
// idle.
bool CWordExtPlacer::Extend(CLyricInfo& line, bool restart, char reason) {
    if (line.state != 4) return false;
    const bool carried = line.start.inci == -1;
    const TEntryInfo& first = line.start.start;
    const TEntryInfo& last = line.last;
    const unsigned int assignTag = kLyricAssignTags[line.kind];
    // A carried word whose next syllable stands right at the restart point needs no hyphen there.
    // 'J' gives up at once; 'H' first checks that the entry really holds a syllable of this text
    // other than a space.
    if (mode_ != 'W' && !restart && reason != 'N' && carried && last.edu == 0 &&
        (mode_ == 'J' || FirstOfSystem(last.regionFlags))) {
        if (reason == 'Y' || mode_ == 'J') return false;
        EDTLyric2011 lyric;
        const EXENTRY lastEntry = EntryOf(last);
        for (int inci = 0; LoadLyric(assignTag, lastEntry, inci, lyric); ++inci) {
            const Syllable s = Read(assignTag, lyric.textNumber, lyric.syllable);
            if (lyric.textNumber == line.number && s.exists && !IsSpaceSyllable(s)) return false;
        }
    }
    // A measure start that is also a system start is the place 'H' serves.
    if (mode_ == 'J' && carried && FirstOfSystem(first.regionFlags)) return false;
    // The hyphen an earlier run placed where the word is carried to: nothing to place again, and
    // no syllable to append.
    if (mode_ != 'W' && carried && HoldsHyphen(line, first)) {
        if (!restart) line.state = 0;
        return restart;
    }

    // In mode 'W' option 7 holds back the lengths and the appended spaces; the punctuation step
    // below does not depend on it.
    const bool writeEnable = !(mode_ == 'W' && Opt(7));
    Syllable s = Read(assignTag, line.number, line.start.syllable);
    bool hyphen = s.hyphen != 0;
    // A syllable ending in one of the characters of option 9 is treated like a hyphenated one and
    // gets no extension.
    if (mode_ == 'W' && !s.text.empty() && Str(9).std_str().find(s.text.back()) != std::string::npos)
        hyphen = true;
    const EXENTRY startEntry = EntryOf(first), lastEntry = EntryOf(last);
    bool wrote = false;
    if (mode_ == 'W' && !hyphen && line.punctuation) {
        EDTLyric2011 lyric;
        if (LoadLyric(assignTag, lastEntry, 0, lyric)) {
            if (!Opt(10)) lyric.hOffset = int16_t(Opt(6));
            wrote = SaveLyric(assignTag, lastEntry, 0, lyric) || wrote;
        }
        // Loaded first so that the other bytes of an existing record are kept. Bytes 8 and 9 are
        // the ones LyricJustification reads before the document's options, so 2 and 2 take
        // precedence for this entry.
        uint8_t settings[10] = {};
        fx_loaddetail(kEntryLyricSettingsTag, 0, int(last.entry), settings, sizeof settings, 0);
        settings[8] = settings[9] = 2;
        wrote =
            fx_savedetail(kEntryLyricSettingsTag, 0, int(last.entry), settings, sizeof settings, 0) || wrote;
        line.punctuation = 0;
    }
    int16_t addedSyllable = 0;
    // Mode 'W' appends its space only after a syllable without a hyphen, the hyphen modes only
    // after one with it. From then on s is the appended syllable, so the width and hyphen used
    // below are its own.
    if (writeEnable && carried && s.exists && hyphen_[line.kind] == (mode_ != 'W')) {
        if (AddOptionSpace(line, s.style, mode_)) {
            addedSyllable = int16_t(line.count);
            s = Read(assignTag, line.number, addedSyllable);
            hyphen = s.hyphen != 0;
        }
    }
    // An appended hyphen character without a following hyphen has s.hyphen 0; addedSyllable keeps
    // it going.
    const bool goOn = s.exists && (mode_ == 'W' ? !hyphen : (hyphen || addedSyllable));
    if (!goOn || (carried && !addedSyllable && mode_ != 'W')) {
        if (!restart) line.state = 0;
        if (wrote) line.placed = 1;
        return wrote;
    }
    // Justification and alignment of the start syllable.
    EDTLyric2011 firstLyric;
    const bool firstSyllable = LoadLyric(assignTag, startEntry, 0, firstLyric) && firstLyric.syllable == 1;
    int alignment = 0;
    const int justification = LyricJustification(
        first.entry, true, firstSyllable, first.edu == 0 && FirstOfSystem(first.regionFlags), alignment);
    // The widest syllable on the start entry, over all three kinds. It matters only when
    // justification and alignment differ, as the corrections below use it nowhere else.
    int widest = 0;
    if (justification != alignment)
        for (unsigned int tag : kLyricAssignTags) {
            EDTLyric2011 lyric;
            for (int inci = 0; LoadLyric(tag, startEntry, inci, lyric); ++inci)
                widest = std::max(widest, int(Read(tag, lyric.textNumber, lyric.syllable).width));
        }
    // Geometry.
    EEntryMetrics e1, e2;
    EMeasureMetrics m1, m2;
    if (!FX_GetEntryMetrics(first.measure, first.staff, first.entry, &e1, &m1, FX_VERSION) ||
        !FX_GetEntryMetrics(last.measure, last.staff, last.entry, &e2, &m2, FX_VERSION)) {
        if (!restart) line.state = 0;
        return wrote;
    }
    // The reference note is the leftmost when bit 0 of the flags is set, otherwise the rightmost.
    // With a first note at 100 to 112 and another at 112 to 124, a clear bit picks 112 to 124 and
    // the middle 118; a set bit keeps 100 to 112. A note count outside 1 to 12 leaves the first
    // note's bounds.
    int left = e1.first.left, right = e1.first.right;
    const int notes = e1.noteCount >= 1 && e1.noteCount <= 12 ? e1.noteCount : 0;
    for (int n = 0; n < notes; ++n) {
        const int l = e1.notes[n].left, r = e1.notes[n].left + e1.notes[n].width;
        if ((e1.flags & 1) ? l < left : r > right) left = l, right = r;
    }
    const int middle = (left + right) / 2;
    // A restart measures to the right edge of the last measure: left 500 and width 300 at a system
    // scaling of 5000 end at 400. Otherwise the end is the right side of the last entry. Options 3
    // and 1 adjust the two ends in mode 'W'.
    int64_t end = restart ? Scale(int64_t(m2.measureLeft) + m2.width, m1.systemScaling, true) +
                                (mode_ == 'W' ? Opt(3) : 0)
                          : int64_t(e2.first.right) + (mode_ == 'W' ? Opt(1) : 0);
    int64_t length = Scale(end - middle, m1.staffScaling, false);
    int width = s.width, shift = 0;
    bool marked = false;
    EDTLyric2011 startLyric;
    const bool haveStart = !carried && LoadLyric(assignTag, startEntry, line.start.inci, startLyric);
    if (carried) {
        // With bounds 100 to 112 and a width of 6, alignment 2 gives -16, alignment 1 gives -13
        // and the rest -23.
        shift = alignment == 2   ? (left - right) / 2 - width - 4
                : alignment == 1 ? (left - right - width) / 2 - 4
                                 : (left - right) / 2 - width - 11;
        if (mode_ == 'W')
            shift += Opt(2);
        else
            width = 0;
    } else {
        shift = haveStart ? startLyric.hOffset : 0;
        if (s.length == 1 && !s.text.empty() && IsOptSpace(s.text[0])) {
            shift = mode_ == 'W' ? Opt(2) : 0;
            marked = true;
        }
    }
    // Takes off the part of the syllable right of the middle, plus a gap of 4. A width of 30 with
    // no shift costs 34 for alignment 2, 19 for alignment 1 and 4 otherwise.
    if (mode_ == 'W') length -= (alignment == 2 ? width + 4 : alignment == 1 ? width / 2 + 4 : 4) + shift;
    if (justification == 2) length += 10;
    if (justification == 3) length -= 20;
    if (justification != alignment) {
        if (justification == 1 && alignment == 2) length += widest / 2;
        if (justification == 1 && alignment == 3) length -= widest / 2;
        if (justification == 2 && alignment == 1) length -= widest / 2;
        if (justification == 2 && alignment == 3) length -= widest;
        if (justification == 3 && alignment == 1) length += widest / 2;
        if (justification == 3 && alignment == 2) length += widest;
    }
    length = Scale(length, m1.horizontalScaling, false);
    // The extension field has 16 bits; without the clamp a very long line would wrap around.
    length = std::clamp<int64_t>(length, INT16_MIN, INT16_MAX);
    bool carriesOn = false;
    if (mode_ == 'W') {
        // A length below option 8 is still saved, as 0, so an extension left on the start syllable
        // is removed and not kept.
        if (length < Opt(8)) length = 0;
        if (!carried && haveStart && writeEnable) {
            startLyric.extension = int16_t(length);
            if (marked && !Opt(10)) startLyric.hOffset = int16_t(shift);
            wrote = SaveLyric(assignTag, startEntry, line.start.inci, startLyric) || wrote;
        } else if (carried && addedSyllable && writeEnable) {
            wrote =
                CreateAssignment(assignTag, first, line.number, addedSyllable, shift, int(length)) || wrote;
        }
    } else if (carried && addedSyllable) {
        const bool h = mode_ == 'H';
        int offset = Opt(h ? 14 : 23);
        // When the room is below the limit, the mode's alternative character is appended and
        // assigned instead, with its own offset. The lower-case mode letter selects it in
        // kHyphenOptions.
        if (Opt(h ? 16 : 25) && length < Opt(h ? 17 : 26) && AddOptionSpace(line, s.style, h ? 'h' : 'j')) {
            addedSyllable = int16_t(line.count);
            offset = Opt(h ? 19 : 28);
        }
        wrote = CreateAssignment(assignTag, first, line.number, addedSyllable, offset, 0) || wrote;
    } else if (restart) {
        // The hyphenated word is carried into the new system, where its hyphen syllable goes; that
        // is no write until the syllable is placed.
        carriesOn = true;
    }
    if (!restart) line.state = 0;
    if (wrote) line.placed = 1;
    return wrote || carriesOn;
}

CWordExtEnum::~CWordExtEnum() {
    // Finish sets the placers it deletes to null, so this frees only those of a walk that ended
    // without it.
    for (CWordExtPlacer* p : placers_)
        delete p;
}

// One place per slot and layer, so lines never run from one staff or layer into another: slot 2,
// layer 1 with four layers is index 9. The reference is good only until the next call, which may
// resize the vector.
CWordExtPlacer*& CWordExtEnum::PlacerAt() {
    const size_t at = size_t(curSlotNum()) * size_t(layers_) + size_t(curLayer());
    if (at >= placers_.size()) placers_.resize(at + 1, nullptr);
    return placers_[at];
}

int CWordExtEnum::Start() {
    layers_ = std::max<int>(1, FX_GetMaxLayers(FX_VERSION));
    placers_.assign(size_t(std::max(1, numSlots())) * size_t(layers_), nullptr);
    return 1;
}

void CWordExtEnum::StartMeasure(TEntryFlags const&) {
    entriesInMeasure_ = 0;
}

void CWordExtEnum::ProcessEntry(EXENTRY const& entry, TEntryFlags const& flags, EXENTRY const* next) {
    ++entriesInMeasure_;
    TEntryInfo info;
    info.entry = entry.entryNumber;
    info.staff = int16_t(curInst());
    info.measure = int16_t(curMeas());
    info.layer = int16_t(curLayer());
    info.edu = int16_t(std::clamp<int32_t>((+entry.elldur), INT16_MIN, INT16_MAX));
    info.regionFlags = flags.flags;
    info.entryFlags = entry.flags;
    CWordExtPlacer*& placer = PlacerAt();
    sawLyrics_ = sawLyrics_ || (entry.flags & EF_LYRIC) != 0;
    // Entries before the first lyric of a slot and layer need no placer, as no line can be open
    // yet.
    if (!placer && (entry.flags & EF_LYRIC)) placer = new CWordExtPlacer(options_, mode_);
    if (placer) placer->Entry(info, entry, next);
}

void CWordExtEnum::EndMeasure(TEntryFlags const&) {
    // A measure without entries breaks the lines, which then end at the last entry before it.
    if (entriesInMeasure_ == 0 && PlacerAt()) PlacerAt()->StopAll('N');
}

int CWordExtEnum::Finish() {
    bool any = false;
    for (CWordExtPlacer*& p : placers_) {
        if (!p) continue;
        any = p->Finish() || any;
        delete p;
        p = nullptr;
    }
    return any ? 1 : 0;
}

int16_t WordExtExecute(EREGION* selection, EREGION* document, TData (*options)[kOptionValues], char mode,
                       bool* cancelled) {
    if (cancelled) *cancelled = false;
    EREGION* region = selection ? selection : document;
    if (!region || !options) return 0;
    // Must come before the walk, because LyricJustification reads LyrOpt while the lines are
    // placed.
    DetectWXAlignment();
    CWordExtEnum walker(options, mode);
    const int16_t placed = int16_t(walker.Enumerate(region));
    // Returns ahead of the report below, so a cancelled run is not described as one that found
    // nothing to do.
    if (walker.Cancelled()) {
        if (cancelled) *cancelled = true;
        return 0;
    }
    // The tool shows no message when it placed nothing; the run's report says why.
    if (placed == 0)
        NoteWhyUnchanged(!walker.SawLyrics() ? "the music it ran on holds no lyrics"
                         : mode == 'W'       ? "no syllable of the music it ran on needed a word extension"
                                             : "no syllable of the music it ran on needed a hyphen");
    return placed;
}
