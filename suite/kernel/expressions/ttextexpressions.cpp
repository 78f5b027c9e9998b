// The text-expression catalogue: reading, finding or adding a definition, and writing back.
#include "ttextexpressions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "commandglobals.h"
#include "hostyear.h"
#include "fontnames.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "hostfilechanged.h"
#include "pdk_records_specs.h"
#include "rawtext.h"
#include "textblock.h"

TTextExpressions TextExpressions;
TTextExpressions& TE = TextExpressions;

namespace {

constexpr unsigned int kVersion2003 = 0x8000000, kVersion2004 = 0xE000000;
constexpr EXTAG TAG_ENCLOSURE = MAKETAG('o', 't', 'D', 'e');
constexpr EXTAG TAG_SHORTCUT = MAKETAG('o', 't', '&', 'd');
constexpr int kBuffer = 1000;
constexpr int kMaxDefinitions = 10000;
constexpr int kMissingRun = 101; // numbers missing after the first missing one before the scan ends
constexpr int kHeader2003 = 12, kDescription = 34;
constexpr int kShortcuts = 255;
constexpr int kTimesSize = 11;
constexpr uint16_t kExpressionTextType = 0x7870;

// Reading past the end gives 0 instead of failing. With size 14, word 6 takes bytes 12 and 13 and
// is read, while word 7 would need 16 bytes and gives 0.
uint16_t GetWord(const uint8_t* bytes, int size, int word) {
    if (word < 0 || 2 * word + 2 > size) return 0;
    uint16_t v;
    std::memcpy(&v, bytes + 2 * word, 2);
    return v;
}

// A word outside the buffer is dropped without notice, matching the 0 that GetWord returns for it.
void PutWord(uint8_t* bytes, int size, int word, uint16_t value) {
    if (word < 0 || 2 * word + 2 > size) return;
    std::memcpy(bytes + 2 * word, &value, 2);
}

// The 8-bit text from a byte offset up to its zero or the end.
AnsiString TextAt(const char* buffer, int size, int offset) {
    if (offset >= size) return AnsiString();
    const char* start = buffer + offset;
    const size_t n = strnlen(start, size_t(size - offset));
    return AnsiString(std::string(start, n));
}

int TimesNewRoman() {
    char name[256] = "Times New Roman";
    return FX_FontNameToNum(&name);
}

bool ReadShortcut(int k, EDTShortcut& s) {
    return fx_loadother(TAG_SHORTCUT, k, 0, &s, sizeof s);
}

// The kind sits in the first two bytes of reserved2. Load, Save and SaveOne use kind 1 for
// shortcuts that name a text expression; other kinds are left alone.
int16_t ShortcutKind(const EDTShortcut& s) {
    int16_t kind;
    std::memcpy(&kind, s.reserved2, 2);
    return kind;
}

// A number the old layout misses but the new one holds is a definition the host did not read, not a
// gap (nor the end of the definitions).
bool HeldInNewLayout(int n) {
    char buffer[kBuffer];
    int size = kBuffer;
    return fx_loadtextexpression(short(n), buffer, size, kVersion2004);
}

// Whether definition n is there: asked in the current layout without a buffer, which the host hands
// over as stored, where the 2003 layout would have it build the plain text from the text block.
bool DefinitionExists(int n) {
    int size = 0;
    return n >= 1 && fx_loadtextexpression(short(n), nullptr, size, FX_VERSION);
}

} // namespace

uint16_t TTxtExprRec::Word(int word) const {
    return GetWord(specs2003, sizeof specs2003, word);
}
// Stores the word without setting `changed`. A caller that wants SaveAFewChangedOnes to write the
// record has to set that itself, as SetFlag does.
void TTxtExprRec::SetWord(int word, uint16_t value) {
    PutWord(specs2003, sizeof specs2003, word, value);
}
uint16_t TTxtExprRec::Word2004(int word) const {
    return GetWord(specs2004, sizeof specs2004, word);
}
void TTxtExprRec::SetWord2004(int word, uint16_t value) {
    PutWord(specs2004, sizeof specs2004, word, value);
}

void TTxtExprRec::SetText(const AnsiString& newText) {
    if (text == newText) return;
    text = newText;
    // fontChanged makes SaveOne rebuild the raw text from font, effects and the new text;
    // otherwise it could keep the raw text that belongs to the old wording.
    changed = fontChanged = true;
}

void TTxtExprRec::SetFlag(uint16_t word) {
    // The flag word is kept equal in both layouts, because SaveOne may write either one. The
    // record counts as changed if just one of them differs.
    if (FlagWord() == word && Word2004(5) == word) return;
    SetWord(5, word);
    SetWord2004(5, word);
    changed = true;
}

// Callers get a pointer for any index; one out of range yields a shared blank record that belongs
// to no definition. A real record is noted as handed out, since the caller may change its text,
// font or flags and so the key it is filed under.
TTxtExprRec* TTextExpressions::Get(int i) {
    static TTxtExprRec empty;
    if (i < 0 || i >= Count() || !records[size_t(i)]) return &empty;
    MarkHandedOut(i);
    return records[size_t(i)].get();
}

void TTextExpressions::Load() {
    // The index holds pointers to the records about to be destroyed, so it has to be built anew
    // before the next search.
    indexed = false;
    usageCounted = hasEmpty = reloadNeeded = sorted = sortKeysPrepared = someSaved = readFailed = false;
    records.clear();
    shortcuts.clear();
    titleChanged = !(HostWindowTitle == title);
    title = HostWindowTitle;
    loaded = true;
    highest = 0;
    const int times = TimesNewRoman();
    int firstMissing = 0;
    // Keeps records[n - 1] as definition n, which the rest of the class relies on when it turns
    // numbers into positions. Missing numbers are therefore filled with placeholders, but only
    // once a later definition turns up; a run at the end adds nothing. If 41 is the first missing
    // number and nothing follows, the scan stops at 142.
    for (int n = 1; n <= kMaxDefinitions; ++n) {
        char buffer[kBuffer] = {};
        int size = kBuffer;
        if (!fx_loadtextexpression(short(n), buffer, size, kVersion2003)) {
            if (firstMissing == 0) {
                firstMissing = n;
                if (HeldInNewLayout(n)) readFailed = true;
            } else if (n - firstMissing >= kMissingRun) {
                break;
            }
            continue;
        }
        // The host may report more bytes than the buffer holds, so all reading is limited to what
        // fits.
        const int got = std::min(size, kBuffer);
        if (firstMissing != 0) {
            for (int m = firstMissing; m < n; ++m) {
                // The first missing number was already asked about when the scan met it. The
                // others are asked only now, when they prove to be a gap and not the end.
                if (m > firstMissing && HeldInNewLayout(m)) readFailed = true;
                auto gap = std::make_unique<TTxtExprRec>();
                gap->number = int16_t(m);
                // A placeholder borrows the header of the definition after the gap, then gets its
                // own font word: font number in the low byte, size 11 in the high byte.
                std::memcpy(gap->specs2003, buffer, size_t(std::min(got, 14)));
                gap->SetWord(0, uint16_t(times + (kTimesSize << 8)));
                gap->text = AnsiString("empty: ") + AnsiString(std::to_string(m)) + AnsiString(" (not read)");
                // The 13 covers the 12 header bytes and the closing zero. "empty: 7 (not read)"
                // has 19 characters and gives 32.
                gap->size2003 = int16_t(gap->text.Length() + 13);
                gap->empty = true;
                records.push_back(std::move(gap));
            }
            hasEmpty = true;
            firstMissing = 0;
        }
        auto rec = std::make_unique<TTxtExprRec>();
        rec->number = int16_t(n);
        // Copies the 12 header bytes and at most the first two bytes of the text behind them;
        // SaveOne writes back only the 12.
        std::memcpy(rec->specs2003, buffer, size_t(std::min(got, 14)));
        rec->text = TextAt(buffer, got, kHeader2003);
        rec->size2003 = int16_t(size);

        char buffer2004[kBuffer] = {};
        int size2004 = kBuffer;
        rec->has2004 = fx_loadtextexpression(short(n), buffer2004, size2004, kVersion2004);
        if (rec->has2004) {
            const int got2004 = std::min(size2004, kBuffer);
            std::memcpy(rec->specs2004, buffer2004, size_t(std::min(got2004, 36)));
            rec->size2004 = int16_t(size2004);
            rec->description = TextAt(buffer2004, got2004, kDescription);
            // Word 0 of the 2004 layout is the number of the text block that holds the formatted
            // text. The plain text used for searching comes from the 2003 layout above.
            const short block = short(rec->Word2004(0));
            rec->rawText = AnsiString(fx_gettextblock2004(block, false, &rec->textBlock));
            rec->unicodeText = eu16string(fx_gettextblock2004_utf16(block, false, &rec->textBlock));
        }
        if (HostYear >= 2004) {
            // On these hosts a definition without a 2004 form is marked empty, which keeps it out
            // of searches and makes SaveOne refuse it.
            rec->empty = !rec->has2004;
            if (rec->empty) hasEmpty = true;
            // Only a definition without text is one the new layout cannot give.
            if (rec->empty && rec->text.Length() > 0) readFailed = true;
        }
        if (rec->FlagWord() & kEnclosedFlag) {
            if (!fx_loadother(TAG_ENCLOSURE, n, 0, &rec->enclosure, sizeof rec->enclosure)) {
                // A flag without its enclosure record is cleared in both layouts; otherwise
                // SaveOne would store a blank enclosure for it.
                rec->SetWord(5, rec->FlagWord() & ~kEnclosedFlag);
                rec->SetWord2004(5, rec->Word2004(5) & ~kEnclosedFlag);
                rec->enclosure = EDTEnclosure();
            }
        } else {
            rec->enclosure = EDTEnclosure();
        }
        records.push_back(std::move(rec));
        highest = n;
    }
    // `count` is the number of definitions known to be in the document, while Count() also
    // includes one appended but not yet saved. Save uses `count` to divide kept definitions from
    // removed ones.
    count = Count();
    for (int k = 1; k <= kShortcuts; ++k) {
        EDTShortcut s;
        if (!ReadShortcut(k, s)) s = EDTShortcut();
        shortcuts.push_back(s);
        // When several keys name the same definition, the highest key number stays. The position
        // is one less than the item because definitions count from 1.
        if (ShortcutKind(s) == 1 && s.item >= 1 && s.item <= Count()) Get(s.item - 1)->shortcut = uint8_t(k);
    }
}

void TTextExpressions::LazyLoad() {
    bool reload = !loaded || records.empty() || reloadNeeded;
    if (!reload) {
        const TTxtExprRec* last = records.back().get();
        // After a reordering the record at the back may carry another number than its position.
        // Its newNumber then leads to the record to compare instead.
        if (last->newNumber > 0 && last->number != Count()) last = Get(last->newNumber - 1);
        // With 40 records, definition 40 has to exist in the host and 41 must not. Anything else
        // means definitions were added or deleted, and the catalogue is read again.
        reload = last->number != Count() || !DefinitionExists(Count()) || DefinitionExists(Count() + 1);
    }
    if (!reload && HostWindowTitle == title) return;
    Load();
    usageCounted = false;
}

TTxtExprRec* TTextExpressions::New() {
    return Append(uint16_t(TimesNewRoman() + (kTimesSize << 8)));
}

TTxtExprRec* TTextExpressions::Append(uint16_t fontWord) {
    auto rec = std::make_unique<TTxtExprRec>();
    // Taken before the record is added, so the number is its position plus one. Nothing reaches
    // the host until SaveOne is called, and the returned pointer survives later growth because the
    // vector holds pointers to the records.
    rec->number = rec->newNumber = int16_t(Count() + 1);
    rec->SetWord(0, fontWord);
    records.push_back(std::move(rec));
    return records.back().get();
}

namespace {

// What GetDy takes a definition for: its text, font and size, effects, flag word (flags 0: any
// without an enclosure), and words 3 and 2 where they are asked for.
bool Matches(const TTxtExprRec& r, const AnsiString& text, int fontNumber, int size, int efx, int flags,
             int w2, int w3) {
    if (r.empty || !(r.text == text)) return false;
    // Only the low byte of the font number and of the size can be stored, so only those are
    // compared. Font 3 at size 12 is the word 3 + 12 * 256 = 3075.
    if ((r.FontWord() & 0xFF) != (fontNumber & 0xFF) || (r.FontWord() >> 8) != (size & 0xFF)) return false;
    if (r.Effects() != int16_t(efx)) return false;
    if (flags == 0 ? (r.FlagWord() & kEnclosedFlag) != 0 : r.FlagWord() != uint16_t(flags)) return false;
    // A 0 for either word means it is not asked for, so a search cannot insist on a stored value
    // of 0.
    if (w3 != 0 && int16_t(r.Word(3)) != int16_t(w3)) return false;
    return w2 == 0 || int16_t(r.Word(2)) == int16_t(w2);
}

} // namespace

size_t TTextExpressions::IndexKeyHash::operator()(const IndexKey& key) const {
    // Packs the font word into bits 0 to 15, the effects into 16 to 31 and the enclosure flag into
    // bit 32. The cast to unsigned keeps negative effects from spreading their sign over the
    // higher bits.
    const size_t words =
        size_t(key.fontWord) | size_t(uint16_t(key.effects)) << 16 | size_t(key.enclosed) << 32;
    return std::hash<std::string>()(key.text) ^ (std::hash<size_t>()(words) * 0x9E3779B97F4A7C15ull);
}

// Only the enclosure bit of the flag word enters the key, because a search with flags 0 accepts
// any word without that bit. Matches compares the exact word afterwards.
TTextExpressions::IndexKey TTextExpressions::KeyOf(const TTxtExprRec& record) {
    return {record.text.std_str(), record.FontWord(), record.Effects(),
            (record.FlagWord() & kEnclosedFlag) != 0};
}

void TTextExpressions::File(int position) {
    Filed& f = filed[size_t(position)];
    f.record = records[size_t(position)].get();
    f.bucket = -1;
    // Empty records keep a place in `filed`, so positions stay in step with `records`, but with
    // bucket -1 no search meets them.
    if (!f.record || f.record->empty) return;
    // The next free bucket number is offered and used only if the key is new. Buckets are not
    // removed one by one, even when they run empty, so a stored bucket number holds until the
    // whole index is rebuilt.
    const auto [at, added] = bucketOf.try_emplace(KeyOf(*f.record), int(buckets.size()));
    if (added) buckets.emplace_back();
    f.bucket = at->second;
    std::vector<int>& bucket = buckets[size_t(f.bucket)];
    // Mostly the last position: added at the end, or filed again after a change.
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), position), position);
}

void TTextExpressions::Unfile(int position) {
    Filed& f = filed[size_t(position)];
    if (f.bucket < 0) return;
    // Uses the bucket remembered at filing, not the record's present key: the record may have
    // changed since, and its new key would lead to the wrong bucket.
    std::vector<int>& bucket = buckets[size_t(f.bucket)];
    const auto at = std::lower_bound(bucket.begin(), bucket.end(), position);
    if (at != bucket.end() && *at == position) bucket.erase(at);
    f.bucket = -1;
}

void TTextExpressions::MarkHandedOut(int position) {
    // Nothing has to be noted while the index is down or the position is not filed yet, since
    // UpdateIndex will file it from its current contents. The flag keeps a position from entering
    // the list twice.
    if (!indexed || size_t(position) >= filed.size() || filed[size_t(position)].handedOut) return;
    filed[size_t(position)].handedOut = true;
    handedOut.push_back(position);
}

void TTextExpressions::UpdateIndex() {
    // Records taken away behind the index's back: whatever stayed may have moved.
    if (filed.size() > records.size()) indexed = false;
    if (!indexed) {
        bucketOf.clear();
        buckets.clear();
        filed.clear();
        handedOut.clear();
        indexed = true;
    }
    // Records that callers may have changed are filed again under their present key. After this
    // their marks are gone, so a caller holding an older pointer has to ask Get again before
    // changing the record, or the index will not learn of it.
    for (const int position : handedOut) {
        filed[size_t(position)].handedOut = false;
        Unfile(position);
        File(position);
    }
    handedOut.clear();
    // Records appended since the last call are filed here; those before them keep their entries.
    while (filed.size() < records.size()) {
        filed.emplace_back();
        File(int(filed.size()) - 1);
    }
}

int TTextExpressions::Find(const AnsiString& text, int fontNumber, int size, int efx, int flags, int w2,
                           int w3) {
    const IndexKey key{text.std_str(), uint16_t((fontNumber & 0xFF) | (size & 0xFF) << 8), int16_t(efx),
                       flags != 0 && (flags & kEnclosedFlag) != 0};
    // The second pass runs only if the first met a record that is not the one filed at that
    // position. The index is then rebuilt from the records, so the pointers agree.
    for (int pass = 0; pass < 2; ++pass) {
        UpdateIndex();
        const auto at = bucketOf.find(key);
        if (at == bucketOf.end()) return -1;
        bool moved = false;
        // The key narrows the candidates, and Matches settles the flag word and the optional words
        // 2 and 3.
        for (const int position : buckets[size_t(at->second)]) {
            const TTxtExprRec* r = records[size_t(position)].get();
            // A record put in another's place without the catalogue: file everything again.
            if (r != filed[size_t(position)].record) {
                moved = true;
                break;
            }
            if (Matches(*r, text, fontNumber, size, efx, flags, w2, w3)) return position;
        }
        if (!moved) return -1;
        indexed = false;
    }
    return -1;
}

int TTextExpressions::GetDy(AnsiString text, const char* fontName, int size, int efx, int flags, int w2,
                            int w3, int fontNumber) {
    // Tools and the user change definitions between calls.
    LazyLoad();
    // A font name takes precedence over the font number passed in.
    if (fontName && *fontName) {
        char name[256] = {};
        std::strncpy(name, fontName, sizeof name - 1);
        fontNumber = FX_FontNameToNum(&name);
    }
    if (const int found = Find(text, fontNumber, size, efx, flags, w2, w3); found >= 0)
        return records[size_t(found)]->number;
    // Its own font word from the start: New's font lookup would only be overwritten.
    TTxtExprRec* rec = Append(uint16_t((fontNumber & 0xFF) + (size << 8)));
    rec->text = text;
    rec->unicodeText = AnsiToeu16string(text);
    rec->SetWord(1, uint16_t(efx));
    rec->SetWord(5, uint16_t(flags));
    rec->SetWord(2, uint16_t(w2));
    rec->SetWord(3, uint16_t(w3));
    // A new definition has no text block yet, so it is written in the 2003 layout, whose record
    // carries the text itself.
    rec->write2003 = true;
    rec->has2004 = false;
    const int number = rec->number;
    if (!SaveOne(number, false)) {
        // The host did not take the definition, so it leaves the catalogue again and the caller
        // gets 0, which is no definition number. It was not filed in the index yet, so nothing
        // there needs undoing.
        records.pop_back();
        return 0;
    }
    count = Count();
    highest = std::max(highest, number);
    return number;
}

bool TTextExpressions::SaveOne(int n, bool renumber) {
    TTxtExprRec* rec = nullptr;
    if (n >= 1) {
        rec = n <= Count() ? records[size_t(n - 1)].get() : nullptr;
    } else {
        // Negative numbers address the removed definitions, counted on behind the kept ones. With
        // count 40, -41 is the first removed record and -42 the second.
        const int64_t at = int64_t(-n) - count - 1;
        if (at >= 0 && at < int64_t(removed.size())) rec = removed[size_t(at)].get();
    }
    if (!rec || rec->empty) return false;
    if (rec->text.IsEmpty()) {
        rec->text = AnsiString(" ");
        // The text is part of the search key, so the record has to be filed again after this
        // change.
        if (n >= 1) MarkHandedOut(n - 1);
    }
    // When renumbering, a definition is written under the number of its position, else under its
    // own.
    const int target = renumber ? std::abs(n) : rec->number;

    std::vector<char> out;
    unsigned int version = kVersion2003;
    if (rec->write2003) {
        out.assign(rec->specs2003, rec->specs2003 + kHeader2003);
        const std::string& t = rec->text.std_str();
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
        // For the text "mf" this is 12 header bytes, 2 characters and the closing zero, 15 in all.
        rec->size2003 = int16_t(t.size() + 13);
    } else {
        if (!rec->has2004) return false;
        version = kVersion2004;
        if (rec->fontChanged || rec->textChanged) {
            short block = short(rec->Word2004(0));
            if (block == 0) block = -1;
            EDTTextBlock2004 tb;
            // A definition without a block, or whose block does not load, starts from a blank
            // block record with no raw text assigned.
            if (block == -1 || !fx_loadother(TAG_TEXTBLOCK, block, 0, &tb, sizeof tb)) {
                tb = EDTTextBlock2004();
                tb.rawText = -1;
            }
            tb.textType = kExpressionTextType;
            // A font change wins over an edited raw text: the string is then built from font,
            // size, effects and plain text. The raw text is used as it stands only when
            // textChanged alone is set.
            const AnsiString raw = rec->fontChanged || !rec->textChanged
                                       ? MakeFontSizeEFXString(rec->FontWord(), rec->Effects()) + rec->text
                                       : rec->rawText;
            std::string bytes = raw.std_str();
            if (!fx_puttextblock2004(block, tb, bytes.c_str(), TAG_RAWTEXT_EXPRESSION)) return false;
            // Block number, block record and raw text are taken over only after the host has
            // stored the block; a failure above leaves them as they were.
            rec->SetWord2004(0, uint16_t(block));
            rec->textBlock = tb;
            rec->rawText = raw;
        }
        out.assign(rec->specs2004, rec->specs2004 + kDescription);
        const std::string& d = rec->description.std_str();
        out.insert(out.end(), d.begin(), d.end());
        out.push_back(0);
        // The record has at least 36 bytes: an empty description gives 34 + 1 and is padded by one
        // zero, while one of 5 characters gives 40 without padding.
        if (out.size() < 36) out.resize(36, 0);
        rec->size2004 = int16_t(out.size());
    }
    // The definition goes first. If the host refuses it, neither the shortcut nor the enclosure is
    // touched.
    if (!fx_savetextexpression(short(target), out.data(), int(out.size()), version)) return false;
    // A removed definition's key would name a number that is about to be deleted.
    if (rec->shortcut != 0 && n >= 1) {
        EDTShortcut s;
        s.item = int16_t(target);
        const int16_t kind = 1;
        std::memcpy(s.reserved2, &kind, 2);
        fx_saveshortcut(short(rec->shortcut), s, TAG_SHORTCUT);
    }
    // Without the flag, an enclosure stored under this number is deleted; after renumbering it may
    // belong to the definition that held the number before.
    if (n < 1 || !(rec->FlagWord() & kEnclosedFlag))
        fx_deleteother(TAG_ENCLOSURE, std::abs(n), 0);
    else
        fx_saveother(TAG_ENCLOSURE, target, 0, &rec->enclosure, sizeof rec->enclosure);
    return true;
}

void TTextExpressions::SaveAFewChangedOnes() {
    for (int i = 0; i < Count(); ++i) {
        // Definitions are written under their own numbers, so unlike in Save no assignment or
        // shortcut has to follow them.
        TTxtExprRec& r = *Get(i);
        if (!r.changed || r.empty) continue;
        SaveOne(i + 1, false);
        r.changed = false;
        someSaved = true;
    }
}

// Returns true when the progress call asks to stop; assignments visited up to then keep what was
// saved. The visitor returns true for an assignment it changed, and only those are written back.
bool TTextExpressions::WalkAssignments(FXMassEditHandle edit, const EREGION& region,
                                       const std::function<bool(EDTScoreExpression2009&)>& visit) {
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        if (!FX_MassEditProgress(edit, 1, 0, m, 0, FX_VERSION)) return true;
        EDTMeasureSpec2014 spec;
        if (!fx_loadmeasurespec(short(m), spec) || !(spec.flags2 & MS2_HAS_EXPRESSIONS)) continue;
        EDTScoreExpression2009 a;
        // Shape assignments are passed over without a visit.
        for (short inci = 0; fx_loadscoreexpression2009(short(m), inci, a); ++inci)
            if (!(a.flag & SEF_SHAPE) && visit(a)) fx_savescoreexpression2009(short(m), inci, a);
    }
    return false;
}

bool TTextExpressions::OnAllTextExpressionsDo(EREGION region,
                                              bool (*scoreFunction)(EDTScoreExpression2009&,
                                                                    TTextExpressions&),
                                              bool (*)(EDTScoreExpression2009&, TTextExpressions&)) {
    // Both end measures count, so 5 to 8 makes 4 steps; a reversed region gives 0.
    const int steps = std::max(0, region.end.measure - region.start.measure + 1);
    FXMassEditHandle edit = FX_StartMassEdit(&region, steps, FX_VERSION);
    const bool cancelled =
        WalkAssignments(edit, region, [&](EDTScoreExpression2009& a) { return scoreFunction(a, *this); });
    // The mass edit is ended after a cancellation too, with 1 telling the host about it.
    FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
    return cancelled;
}

bool TTextExpressions::Save() {
    EREGION region = *DocRegion;
    const int steps = std::max(0, region.end.measure - region.start.measure + 1);
    FXMassEditHandle edit = FX_StartMassEdit(&region, steps, FX_VERSION);
    // Assignments are moved to the new numbers before any definition is rewritten, while Get still
    // finds each record by its old number. A cancelled walk skips the definitions and shortcuts
    // altogether.
    const bool cancelled = WalkAssignments(edit, region, [&](EDTScoreExpression2009& a) {
        const int slot = Get(a.dynumber - 1)->newNumber;
        if (slot < 1) return false; // not a definition of the catalogue: left as it is
        a.dynumber = int16_t(slot);
        return true;
    });
    if (!cancelled) {
        // All expression shortcuts go first, because they name old numbers. SaveOne then writes
        // one for each kept definition that has a key, under its new number.
        for (int k = 0; k <= kShortcuts; ++k) {
            EDTShortcut s;
            if (ReadShortcut(k, s) && ShortcutKind(s) == 1) fx_deleteshortcut(short(k), TAG_SHORTCUT);
        }
        // Writes the record at position i - 1 as definition i; empty placeholders are refused by
        // SaveOne and not written.
        for (int i = 1; i <= count; ++i)
            SaveOne(i, true);
        // Removed definitions are written behind the kept ones and deleted by the loop below. With
        // 38 kept, 2 removed and highest 40, numbers 39 and 40 are written and then deleted.
        for (size_t j = 1; j <= removed.size(); ++j)
            SaveOne(-(count + int(j)), true);
        removed.clear();
        for (int n = count + 1; n <= highest; ++n)
            fx_deletetextexpression(short(n));
    }
    FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
    return !cancelled;
}

// Builds the commands that precede the text of a block. A font named Times at size 12 with effects
// 1 gives "^font(Times)^size(12)^nfx(1)". A font the host cannot name, a size of 0 or effects of 0
// leave their command out.
AnsiString MakeFontSizeEFXString(uint16_t fontWord, int16_t efx) {
    const int16_t word = int16_t(fontWord);
    const int font = fontWord & 0xFF;
    const int size = word / 256;
    AnsiString out;
    char name[256] = {};
    if (FX_FontNumToName(short(font), &name) && name[0] != 0)
        out += AnsiString("^font(") + AnsiString(name) + AnsiString(")");
    if (size > 0) out += AnsiString("^size(") + AnsiString(std::to_string(size)) + AnsiString(")");
    if (efx != 0) out += AnsiString("^nfx(") + AnsiString(std::to_string(efx)) + AnsiString(")");
    return out;
}
