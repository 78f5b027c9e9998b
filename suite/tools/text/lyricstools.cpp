// The per-entry lyrics tools and their assignments' reset and copy.
#include "lyricstools.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "edumath.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "mainloop.h"
#include "mvmsgs.h"
#include "syllableaccess.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "wordext.h"

namespace {

int Opt(const TMiscKernel& k, int option) {
    return k.data[option - 1].val;
}
// Any nonzero value counts as on. Where the code compares Opt with 1 instead, other nonzero values
// do not count.
bool On(const TMiscKernel& k, int option) {
    return Opt(k, option) != 0;
}

// The excess width over option 1, scaled by option 2 percent and 12/16, as a syllable's offset; false
// (after an alert naming option 2) when it leaves the 16-bit offset, which would wrap the syllable
// to the far left.
bool ScaledExcess(const TMiscKernel& k, int width, int16_t& offset) {
    // The product is built in 64 bits and divided last, so it cannot overflow and little is lost
    // to rounding. With width 300, option 1 at 100 and option 2 at 50: 200 * 50 * 12 / 16 / 100 =
    // 75.
    const int64_t v = int64_t(width - Opt(k, 1)) * Opt(k, 2) * 12 / 16 / 100;
    // The offset is written only when the value fits, so on false the caller's record still holds
    // its old offset.
    if (v >= INT16_MIN && v <= INT16_MAX) {
        offset = int16_t(v);
        return true;
    }
    const AnsiString factor(Opt(k, 2)), w(width), moved(static_cast<long long>(v));
    _AlertMessage(0,
                  AnsiString("The factor ") + factor + AnsiString(" would move a syllable ") + w +
                      AnsiString(" EVPU wide by ") + moved +
                      AnsiString(" EVPU, past the largest offset 32767. Nothing was changed."),
                  AnsiString("Der Faktor ") + factor + AnsiString(eu16string(L" würde eine ")) + w +
                      AnsiString(" EVPU breite Silbe um ") + moved +
                      AnsiString(eu16string(L" EVPU verschieben, über den größten Versatz 32767 hinaus. Es "
                                            L"wurde nichts verändert.")),
                  0, 0);
    return false;
}

// The kinds in the order the tools visit them: verse, section, chorus.
constexpr int kVisitOrder[3] = {0, 2, 1};

// Check exists first: text is filled only for a syllable the host found.
struct SyllableFacts {
    bool exists = false;
    std::string text; // Mac OS Roman
    int16_t length = 0, hyphen = 0;
};

SyllableFacts Facts(unsigned int assignTag, const EDTLyric2011& lyric, char* buffer, int16_t size) {
    SyllableFacts f;
    f.exists = FX_SyllableInfo(assignTag, lyric.textNumber, lyric.syllable, buffer, size, &f.length, nullptr,
                               &f.hyphen, nullptr, FX_VERSION) != 0;
    // The callers pass uninitialised buffers, so the text may be read only after the host reported
    // success. The copy in f.text outlives the buffer.
    if (f.exists) f.text = buffer;
    return f;
}

// A single option space followed by a hyphen: an extension syllable that carries a hyphen.
bool IsSpaceHyphen(const SyllableFacts& f) {
    return f.exists && f.length == 1 && !f.text.empty() && IsOptSpace(f.text[0]) && f.hyphen;
}

// An entry without a settings record gives 0, the same as a record whose byte is 0. ShiftLyrics
// treats 0 and 1 alike.
int EntryAlignmentByte(const EXENTRY& entry) {
    uint8_t settings[10] = {};
    if (!fx_loaddetail(kEntryLyricSettingsTag, 0, int(entry.entryNumber), settings, sizeof settings, 0))
        return 0;
    return settings[9];
}

// Compares byte by byte. An empty text passes, because no character of it is outside the set.
bool AllIn(const std::string& text, const AnsiString& set) {
    for (char c : text)
        if (set.std_str().find(c) == std::string::npos) return false;
    return true;
}

} // namespace

// False means either that nothing was saved or that a move was refused; only *refused tells the
// two apart, so a caller that must stop on a refusal has to pass it.
bool HandleBeatOneLyrics(TMiscKernel& k, EXENTRY& entry, unsigned int assignTag, unsigned int textTag,
                         bool* refused) {
    EDTLyric2011 lyric;
    bool changed = false;
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        char buffer[100];
        const SyllableFacts f = Facts(assignTag, lyric, buffer, int16_t(sizeof buffer));
        if (!f.exists || IsSpaceHyphen(f)) continue;
        const int w = GetSyllableWidth(lyric, textTag);
        // An offset that is already set stays unless option 3 is 1. The new offset replaces the
        // old one and the width does not depend on it, so running again with the same options
        // gives the same result.
        if (w <= Opt(k, 1) || !(lyric.hOffset == 0 || Opt(k, 3) == 1)) continue;
        if (!ScaledExcess(k, w, lyric.hOffset)) {
            if (refused) *refused = true;
            return false;
        }
        // The save stands left of the || so that it runs for each assignment, even once changed is
        // true.
        changed = SaveLyric(assignTag, entry, inci, lyric) || changed;
    }
    return changed;
}

// Finds the entry that follows this one, in the same frame or at the start of the next measure,
// then hands both to HandleSyllables for each kind. A refused move arrives in step.failed and ends
// the loop over the kinds.
bool HandleSyllablesMain(TMiscKernel& k, TEntryStep& step, bool melisma, TNSPchanges* spacing) {
    EXTGF2005a* frame = step.frame;
    EXENTRY next{};
    bool hasNext = false;
    if (step.index + 1 < frame->count) {
        // The last entry of the frame is the fallback when no later entry passes the test below.
        // With 4 entries and index 1, entries 2 and 3 are tried, and 3 is taken if neither passes.
        int pick = frame->count - 1;
        for (int i = step.index + 1; i < frame->count; ++i) {
            const EXENTRY& e = frame->entries[i];
            // Entries without actual duration are passed over unless they carry lyrics, since such
            // an entry may hold the syllable that ends a melisma.
            if (!(e.flags & EF_PLACEHOLDER) && (e.actdur != 0 || (e.flags & EF_LYRIC))) {
                pick = i;
                break;
            }
        }
        next = frame->entries[pick];
        hasNext = true;
    } else {
        // The next measure's frame may not load or may hold too few entries: then there is no next entry.
        EXTGF2005a* following = FX_LoadTGF(step.staffList, int16_t(step.slot), int16_t(step.measure + 1),
                                           int16_t(step.layer), 1, FX_VERSION);
        if (following && following->count > 0) {
            // Only a placeholder at the very front is skipped. A frame that holds nothing else
            // gives pick 1 with count 1, hence no next entry.
            int pick = (following->entries[0].flags & EF_PLACEHOLDER) ? 1 : 0;
            if (pick < following->count) {
                // Copied by value, because the frame is freed before next is used.
                next = following->entries[pick];
                hasNext = true;
            }
        }
        if (following) FX_FreeTGF(following, FX_VERSION);
    }
    // Before a rest, or with no next entry, no syllable is handled, not even those New Spacing
    // would take without the melisma test.
    if (!hasNext || !(next.flags & EF_NOTE)) return false;
    // Only New Spacing changes the frame (the lyrics flag); the other settings are records of their own.
    bool changed = false;
    for (int kind : kVisitOrder) {
        changed = HandleSyllables(k, step.Entry(), next, kLyricAssignTags[kind], kLyricTextTags[kind],
                                  melisma, spacing, &step.failed) ||
                  changed;
        if (step.failed) break;
    }
    return changed;
}

// Each assignment is first selected, as a syllable New Spacing takes outright or as a melisma.
// Then New Spacing clears the entry's lyrics flag, while the other tools change the offset and
// save it here. The result reports only the cleared flag, not saved offsets.
bool HandleSyllables(TMiscKernel& k, EXENTRY& entry, const EXENTRY& next, unsigned int assignTag,
                     unsigned int textTag, bool melisma, TNSPchanges* spacing, bool* refused) {
    EDTLyric2011 lyric;
    bool changed = false;
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        char buffer[1000];
        const SyllableFacts f = Facts(assignTag, lyric, buffer, int16_t(sizeof buffer));
        if (!f.exists) continue;
        // New Spacing takes extension syllables with a hyphen, and with its option 4 syllables that
        // start with a soft hyphen, whether melismas or not.
        const bool taken =
            spacing && (IsSpaceHyphen(f) || (On(k, 4) && f.length >= 2 && IsSoftHyphen(f.text[0])));
        if (!taken) {
            // With the melisma search off, only the syllables taken above go on.
            if (!melisma) continue;
            // A melisma: the next note carries no syllable of this line (tool 13: or only punctuation).
            bool isMelisma = true;
            EDTLyric2011 other;
            // A next note without the lyrics flag is not searched, so the syllable counts as a
            // melisma.
            if (next.flags & EF_LYRIC)
                for (int j = 0; LoadLyric(assignTag, next, j, other); ++j) {
                    if (other.textNumber != lyric.textNumber) continue;
                    isMelisma = false;
                    if (k.tool == 13) {
                        char b[1000];
                        const SyllableFacts g = Facts(assignTag, other, b, int16_t(sizeof b));
                        // The limit is three characters, all from option 4. With ".,-" in that
                        // option, ".," still leaves a melisma, while "a," or "...." ends it. The
                        // first assignment with the same text number decides.
                        if (g.exists && g.length < 4 && AllIn(g.text, k.data[3].str)) isMelisma = true;
                    }
                    break;
                }
            if (!isMelisma) continue;
        }
        if (spacing) {
            // A syllable whose last character is listed in option 2 does not clear the flag,
            // though another syllable of the same entry still can.
            if (!f.text.empty() && k.data[1].str.std_str().find(f.text.back()) != std::string::npos) continue;
            // The flag belongs to the entry, not to one syllable, so a single match hides the
            // entry's lyrics of all kinds. The assignment records themselves stay.
            entry.flags &= ~EF_LYRIC;
            spacing->entryNumber = int32_t(entry.entryNumber);
            spacing->lyricsRemoved = true;
            changed = true;
            continue;
        }
        if (!(lyric.hOffset == 0 || Opt(k, 3) == 1)) continue;
        const int width = GetSyllableWidth(lyric, textTag);
        // A width equal to option 1 passes here, unlike in HandleBeatOneLyrics. The scaled branch
        // then gives offset 0, the other one the full option 2.
        if (width < Opt(k, 1)) continue;
        // Option 2 has two meanings. On these hosts it is the offset itself, whatever the width;
        // on earlier ones it is the percentage ScaledExcess applies. A value of 50 thus gives 50
        // here, but 75 there for width 300 and option 1 at 100.
        if (HostVersionWord >= 0x4000000) {
            uint8_t settings[kSyllableSettingsSize] = {};
            fx_loadentrydetail(kSyllableSettingsTag, int(entry.entryNumber), inci, settings, sizeof settings);
            uint16_t word = 0;
            std::memcpy(&word, settings + 8, 2);
            // Sets two separate two-bit fields, bits 0-1 and bits 8-9, to 2 and keeps the other
            // bits: 0xF131 becomes 0xF232. RemoveLyricsDetails clears the same fields.
            word = uint16_t((word & ~0x0303) | 0x0202);
            std::memcpy(settings + 8, &word, 2);
            fx_saveentrydetail(kSyllableSettingsTag, int(entry.entryNumber), inci, settings, sizeof settings);
            lyric.hOffset = int16_t(Opt(k, 2));
        } else if (!ScaledExcess(k, width, lyric.hOffset)) {
            if (refused) *refused = true;
            return false;
        }
        SaveLyric(assignTag, entry, inci, lyric);
    }
    return changed;
}

// The horizontal offset is built in stages: a shift by note length, the rules for centered
// syllables, then an extra for dotted notes if either stage applied. The vertical shift is decided
// separately.
bool ShiftLyrics(TMiscKernel& k, EXENTRY& entry, unsigned int assignTag, unsigned int textTag,
                 bool* refused) {
    // Raises option 5 in the kernel itself, so the change also holds for later entries. It keeps
    // range from going negative.
    if (Opt(k, 5) < Opt(k, 4)) k.data[4].val = Opt(k, 4);
    const int low = Opt(k, 4), high = Opt(k, 5), range = high - low;
    const int written = entry.duration;
    const bool dotted = CountDots(written) > 0;
    const int value = (On(k, 20) && dotted) ? DotsBase(written) : written;
    // With option 20 a dotted note is judged by its undotted base. If high is 1024 and a written
    // 1536 has base 1024, the note passes only with that option. Notes below low pass too, since
    // the centered rules and the vertical shift still apply to them.
    if (!(value <= high && (written <= high || On(k, 20)))) return false;
    const bool onlyCentered = On(k, 27);
    const int alignment = EntryAlignmentByte(entry);
    EDTLyric2011 lyric;
    bool changed = false;
    int inci = 0;
    for (; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        if (lyric.hOffset == 0 || Opt(k, 22) == 1) {
            bool reset = false, applied = false;
            if (value >= low && !(onlyCentered && alignment != 0 && alignment != 1)) {
                // With option 23 the shifts replace the old offset instead of adding to it. The
                // reset flag keeps the centered rules from wiping the shift added next.
                if (On(k, 23)) lyric.hOffset = 0, reset = true;
                if (range != 0) {
                    // Interpolates from option 1 at low to option 2 at high. With low 512, high
                    // 1024, options 10 and 30 and value 768: (10 * 256 + 30 * 256) / 512 = 20.
                    // Equal limits give no shift here, which also avoids dividing by zero.
                    const int d = value - low;
                    lyric.hOffset =
                        int16_t(lyric.hOffset + (Opt(k, 1) * (range - d) + Opt(k, 2) * d) / range);
                }
                applied = true;
            }
            // Option 6 limits these rules to notes shorter than low. Syllables with an extension
            // are left out.
            if ((!On(k, 6) || value < low) && lyric.extension == 0 && (alignment == 0 || alignment == 1)) {
                ETextStyle style;
                const eu16string syllable = GetSyllable(lyric, textTag, style);
                const bool soft = Opt(k, 9) != 0 && syllable.Length() > 0 && IsSoftHyphenUnit(syllable[0]);
                bool blank = false, punctuation = false;
                for (int i = 0; i < syllable.Length(); ++i) {
                    const unsigned c = syllable[size_t(i)];
                    // One such character anywhere is enough: a single space makes the syllable
                    // blank, a single mark selects option 8 instead of option 7.
                    blank = blank || c == ' ' || IsOptSpaceUnit(c);
                    punctuation = punctuation || c == ',' || c == ';' || c == '.' || c == '-';
                }
                const int byRule = punctuation ? Opt(k, 8) : Opt(k, 7);
                // A leading soft hyphen overrides both exclusions, so it moves even a syllable
                // that contains a space or whose rule shift is 0.
                if ((!blank || soft) && (soft || byRule != 0)) {
                    if (On(k, 23) && !reset) lyric.hOffset = 0;
                    // Both shifts add up: option 9 at -6 and a rule shift of 4 move the syllable
                    // by -2.
                    if (soft) lyric.hOffset = int16_t(lyric.hOffset + Opt(k, 9));
                    lyric.hOffset = int16_t(lyric.hOffset + byRule);
                    applied = true;
                }
            }
            if (applied && dotted) lyric.hOffset = int16_t(lyric.hOffset + Opt(k, 21));
        }
        if (lyric.vOffset == 0 || Opt(k, 22) == 1) {
            if (On(k, 23)) lyric.vOffset = 0;
            lyric.vOffset = int16_t(lyric.vOffset + Opt(k, 3));
        }
        changed = SaveLyric(assignTag, entry, inci, lyric) || changed;
    }
    // The loop ends at the first failed load, which may be the end or a refusal. Loading the same
    // index again tells them apart: if it succeeds now, the earlier failure was not the end.
    if (refused && !AssignmentsEndAt(assignTag, entry, inci)) *refused = true;
    return changed;
}

bool ShiftLyricsOther(TMiscKernel& k, int measure, EXENTRY& entry, unsigned int assignTag,
                      unsigned int textTag, const TStaffSystems& systems, bool* refused) {
    // Trims the texts in the kernel, which changes nothing on later calls. Each text is followed
    // by its shift: 10 and 11, 12 and 13, 14 and 15, 16 and 17.
    for (int option : {10, 12, 14, 16})
        k.data[option - 1].str = k.data[option - 1].str.Trim();
    const int system = systems.GetSystemOfMeasure(measure);
    // True only for an entry at the start of the first measure of a system. The test for system >=
    // 1 must come before First.
    const bool systemStart = entry.elldur == 0 && system >= 1 && systems.First(system) == measure;
    // An option text that is empty matches nothing.
    auto contains = [&](const AnsiString& syllable, int option) {
        const AnsiString& text = k.data[option - 1].str;
        return !text.IsEmpty() && syllable.Pos(text) > 0;
    };
    const std::string& punctuation = k.data[17].str.std_str();
    EDTLyric2011 lyric;
    bool changed = false;
    int inci = 0;
    for (; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        if (!(lyric.hOffset == 0 || Opt(k, 22) == 1)) continue;
        ETextStyle style;
        const AnsiString syllable(GetSyllable(lyric, textTag, style));
        const int n = syllable.Length();
        // Two characters take part unless both are punctuation marks of option 18.
        if (n < 2 || (n == 2 && punctuation.find(syllable[1]) != std::string::npos &&
                      punctuation.find(syllable[2]) != std::string::npos))
            continue;
        int alignment = 0;
        const int justification = LyricJustification(entry.entryNumber, lyric.extension != 0,
                                                     lyric.syllable == 1, systemStart, alignment);
        int shift = 0;
        // Justification 1 uses options 10 to 13, justification 2 uses options 14 to 17, and any
        // other value leaves the syllable alone.
        const int first = justification == 1 ? 10 : justification == 2 ? 14 : 0;
        if (!first) continue;
        if (contains(syllable, first)) shift = Opt(k, first + 1);
        // The second text wins when both occur; the shifts are not added. With 5 and 12 the
        // syllable moves by 12, and a second shift of 0 cancels the first.
        if (contains(syllable, first + 2)) shift = Opt(k, first + 3);
        if (shift == 0) continue;
        if (!On(k, 23)) {
            lyric.hOffset = int16_t(lyric.hOffset + shift);
            // Keeps hOffset plus extension constant: a shift of 6 turns an extension of 100 into
            // 94.
            if (On(k, 19) && lyric.extension > 0) lyric.extension = int16_t(lyric.extension - shift);
        } else {
            const int old = lyric.hOffset;
            lyric.hOffset = int16_t(shift);
            // The same balance when the offset is replaced: from 10 to 4 the extension grows by 6.
            if (On(k, 19) && lyric.extension > 0) lyric.extension = int16_t(lyric.extension + (old - shift));
        }
        if (lyric.extension < 0) lyric.extension = 0;
        changed = SaveLyric(assignTag, entry, inci, lyric) || changed;
    }
    if (refused && !AssignmentsEndAt(assignTag, entry, inci)) *refused = true;
    return changed;
}

// Only the syllable is upper-cased here, so the caller must pass text already in upper case. The
// whole syllable has to match, not a part of it.
bool EntryHasSyllable(EXENTRY& entry, unsigned int assignTag, unsigned int textTag, const AnsiString& text) {
    EDTLyric2011 lyric;
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        ETextStyle style;
        if (AnsiString(GetSyllable(lyric, textTag, style)).UpperCase() == text) return true;
    }
    return false;
}

bool RemoveLyrics(TMiscKernel& k, EXENTRY& entry) {
    const bool settings = On(k, 3) || On(k, 4);
    if (!settings && !On(k, 1) && !On(k, 2)) return false;
    bool changed = false;
    // Options 25, 26 and 27 select verses, choruses and sections, in the order of the kind
    // numbers, but the calls follow the visiting order.
    if (On(k, 25)) changed = RemoveLyricsDetails(k, entry, settings, kLyricAssignTags[0]) || changed;
    if (On(k, 27)) changed = RemoveLyricsDetails(k, entry, settings, kLyricAssignTags[2]) || changed;
    if (On(k, 26)) changed = RemoveLyricsDetails(k, entry, settings, kLyricAssignTags[1]) || changed;
    return changed;
}

bool RemoveLyricsDetails(TMiscKernel& k, EXENTRY& entry, bool settings, unsigned int assignTag) {
    EDTLyric2011 lyric;
    bool changed = false;
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        if (On(k, 1) || On(k, 2)) {
            if (On(k, 1)) lyric.hOffset = 0;
            if (On(k, 2)) lyric.vOffset = 0;
            changed = SaveLyric(assignTag, entry, inci, lyric) || changed;
        }
        if (!settings) continue;
        uint8_t record[kSyllableSettingsSize] = {};
        // Without a settings record there is nothing to clear, and none is created.
        if (!fx_loadentrydetail(kSyllableSettingsTag, int(entry.entryNumber), inci, record, sizeof record))
            continue;
        uint16_t word = 0;
        std::memcpy(&word, record + 8, 2);
        // Option 4 clears bits 0-1 and option 3 clears bits 8-9. From 0xF232, option 4 leaves
        // 0xF230, and both together leave 0xF030.
        if (Opt(k, 4) == 1) word = uint16_t(word & ~0x0003);
        if (Opt(k, 3) == 1) word = uint16_t(word & ~0x0300);
        std::memcpy(record + 8, &word, 2);
        changed =
            fx_saveentrydetail(kSyllableSettingsTag, int(entry.entryNumber), inci, record, sizeof record) ||
            changed;
    }
    return changed;
}

bool CopyLyricsAssignments(TMiscKernel& k, EXENTRY& entry) {
    bool changed = false;
    for (int kind : kVisitOrder)
        changed = CopyLyricsAssignmentsDetails(k, entry, kLyricAssignTags[kind]) || changed;
    return changed;
}

bool CopyLyricsAssignmentsDetails(TMiscKernel& k, EXENTRY& entry, unsigned int assignTag) {
    const int source = Opt(k, 1);
    // Text number 0 names no text: the copies start at verse 1.
    const int first = std::max(1, Opt(k, 2)), last = Opt(k, 3);
    std::vector<EDTLyric2011> sources;
    EDTLyric2011 lyric;
    // The sources are gathered before any copy is made, so new assignments cannot disturb this
    // walk by index, and lyric is free for reuse below.
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci)
        if (lyric.textNumber == source) sources.push_back(lyric);
    bool changed = false;
    for (const EDTLyric2011& from : sources)
        for (int v = first; v <= last; ++v) {
            if (v == source) continue;
            // Everything but the text number is taken over, including syllable number and offsets.
            // Source verse 1 with the range 1 to 3 gives copies for verses 2 and 3.
            EDTLyric2011 copy = from;
            copy.textNumber = int16_t(v);
            // The copy is a new assignment: what the entry holds of the verse stays. Only a copy
            // the entry already holds byte for byte is not made again, so that runs do not stack.
            bool held = false;
            for (int inci = 0; !held && LoadLyric(assignTag, entry, inci, lyric); ++inci)
                held = std::memcmp(&lyric, &copy, sizeof copy) == 0;
            if (held) continue;
            int inci = -1;
            changed =
                fx_createentrydetail(assignTag, entry.entryNumber, inci, &copy, sizeof copy, FX_VERSION) ||
                changed;
        }
    return changed;
}

// The lyrics tools' entry step for the region driver.
bool LyricsEntry(TMiscKernel& k, TEntryStep& step) {
    // A true result means a change, or for tool 32 a match. Failures travel separately, in
    // step.failed or k.loadRefused.
    EXENTRY& entry = step.Entry();
    switch (k.tool) {
    case 5:
        if (k.variant == 2) return HandleSyllablesMain(k, step, true, nullptr);
        // Only entries at the very start of the measure are handled.
        if (entry.elldur != 0) return false;
        for (int kind : kVisitOrder)
            if (!HandleBeatOneLyrics(k, entry, kLyricAssignTags[kind], kLyricTextTags[kind], &step.failed) &&
                step.failed)
                break;
        return false;
    case 13:
        return HandleSyllablesMain(k, step, true, nullptr);
    case 20:
        return HandleSyllablesMain(k, step, On(k, 1), &step.spacing);
    case 17: {
        // Verses (option 24), sections (26), choruses (25).
        const int kindOption[3] = {24, 25, 26};
        if (k.page == 3) {
            DetectWXAlignment();
            // Built once and kept in the kernel, so later entries use the same systems.
            if (!k.systems) k.systems = new TStaffSystems(nullptr);
        }
        // An entry flagged with lyrics may hold no assignment of a kind (Word Extensions deletes an
        // extension syllable's and leaves the flag): it has nothing of that kind to shift. Only an
        // assignment the host refused to give fails the walk.
        bool refused = false;
        for (int kind : kVisitOrder) {
            if (!On(k, kindOption[kind])) continue;
            if (k.page == 3)
                ShiftLyricsOther(k, step.measure, entry, kLyricAssignTags[kind], kLyricTextTags[kind],
                                 *k.systems, &refused);
            else
                ShiftLyrics(k, entry, kLyricAssignTags[kind], kLyricTextTags[kind], &refused);
        }
        // The remaining kinds are still shifted after a refusal; the flag is set once they are
        // done, and this step never clears it.
        if (refused) k.loadRefused = true;
        return false;
    }
    case 32:
        for (int kind : kVisitOrder)
            if (EntryHasSyllable(entry, kLyricAssignTags[kind], kLyricTextTags[kind], k.data[5].str))
                return true;
        return false;
    case 56:
        return RemoveLyrics(k, entry);
    case 88:
        return CopyLyricsAssignments(k, entry);
    default:
        return false;
    }
}
