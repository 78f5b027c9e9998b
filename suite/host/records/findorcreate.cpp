// Find-or-create lookups of articulations, chord suffixes and text repeats.
#include "findorcreate.h"

#include "fxcalls.h"
#include "fxgeneric.h"

#include <cstring>

namespace {

// Caps the inci loops, so they end even if the host never reports a missing element.
constexpr int kMaxInci = 32767;

int CreateWithHostId(unsigned int tag, const void* data, int size) {
    // 65535 asks the host to choose the cmper, which it writes back through the reference. 0 can
    // mean failure because the lookups number their records from 1.
    int cmper = 65535, inci = 0;
    return fx_createother(tag, cmper, inci, data, size) ? cmper : 0;
}

bool SameRun(const std::vector<EDTChordSuffix2012>& a, const std::vector<EDTChordSuffix2012>& b) {
    if (a.size() != b.size()) return false;
    // true leaves field4 out of the comparison, so runs differing only there count as the same
    // suffix.
    for (size_t i = 0; i < a.size(); ++i)
        if (!ChordSuffixEqual(a[i], b[i], true)) return false;
    return true;
}

// The text cut to what a text repeat keeps, as units without the terminator.
std::vector<uint16_t> RepeatUnits(const unsigned short* text) {
    std::vector<uint16_t> units;
    // A null text gives an empty list, the same as an empty text. A 60-unit text gives its first
    // 49 units.
    for (int k = 0; text && k < TEXTREPEAT_MAX_UNITS && text[k]; ++k)
        units.push_back(text[k]);
    return units;
}

} // namespace

int FindOrCreateArticulation(EDTArticulationDefinition2012 def) {
    EDTArticulationDefinition2012 rec;
    // An unused id is skipped rather than ending the scan, so gaps left by deleted records do not
    // hide later matches. The load is tested first, so rec is never compared after a failed load.
    for (int id = 1; id <= 1000; ++id)
        if (fx_loadother(TAG_ARTICULATIONDEF, id, 0, &rec, sizeof rec) && std::memcmp(&rec, &def, 50) == 0)
            return id;
    return CreateWithHostId(TAG_ARTICULATIONDEF, &def, sizeof def);
}

bool fx_loadchordsuffix(int id, std::vector<EDTChordSuffix2012>& v) {
    v.clear();
    EDTChordSuffix2012 e;
    // Stops at the first inci that does not load, so elements must be stored without gaps.
    for (int inci = 0; inci < kMaxInci && fx_loadother(TAG_CHORDSUFFIX, id, inci, &e, sizeof e); ++inci)
        v.push_back(e);
    return !v.empty();
}

bool fx_savechordsuffix(int& id, std::vector<EDTChordSuffix2012>& v) {
    // Only the first element can be created with id 65535: the host writes its choice back into
    // id, and the other elements are saved under that id. With three elements, inci 0 is created
    // and incis 1 and 2 are saved.
    for (size_t i = 0; i < v.size(); ++i) {
        int inci = int(i);
        if (id == 65535)
            fx_createother(TAG_CHORDSUFFIX, id, inci, &v[i], sizeof v[i]);
        else
            fx_saveother(TAG_CHORDSUFFIX, id, inci, &v[i], sizeof v[i]);
    }
    // Later elements move down as each is deleted; a host that never refuses cannot hold us here.
    for (int n = 0; n < kMaxInci && fx_deleteother(TAG_CHORDSUFFIX, id, int(v.size())); ++n) {
    }
    return true;
}

bool ChordSuffixEqual(EDTChordSuffix a, EDTChordSuffix b, bool ignoreSecond) {
    return a.symbol == b.symbol && (ignoreSecond || a.field2 == b.field2) && a.field4 == b.field4 &&
           a.field6 == b.field6 && a.field8 == b.field8 && a.flags == b.flags;
}

bool ChordSuffixEqual(EDTChordSuffix2012 a, EDTChordSuffix2012 b, bool ignoreSecond) {
    return a.symbol == b.symbol && (ignoreSecond || a.field4 == b.field4) && a.field6 == b.field6 &&
           a.field8 == b.field8 && a.field10 == b.field10 && a.flags == b.flags && a.field14 == b.field14;
}

int FindOrCreateChordSuffix(std::vector<EDTChordSuffix2012>& v) {
    std::vector<EDTChordSuffix2012> stored;
    for (int id = 1; id <= 1000; ++id) {
        // The load result is not needed: a missing id leaves stored empty, which cannot equal a
        // run that has elements.
        fx_loadchordsuffix(id, stored);
        if (SameRun(stored, v)) return id;
    }
    int id = 65535;
    fx_savechordsuffix(id, v);
    return id;
}

int FindOrCreateTextRepeat(const unsigned short* text, int font, int a, int b, int c) {
    // Cut before comparing, so a text that was shortened when stored is found again by its full
    // form.
    const std::vector<uint16_t> want = RepeatUnits(text);
    for (int id = 1; id <= 99; ++id) {
        // The whole stored text is compared (zero-filled buffer, one unit to spare for the end).
        uint16_t stored[TEXTREPEAT_MAX_UNITS + 1] = {};
        if (!fx_loadother(TAG_TEXTREPEATTEXT, id, 0, stored, TEXTREPEAT_MAX_UNITS * 2)) continue;
        if (RepeatUnits(stored) != want) continue;
        EDTTextRepeatDef def;
        if (!fx_loadother(TAG_TEXTREPEATDEF, id, 0, &def, sizeof def)) continue;
        // The arguments are narrowed exactly as they are when stored below. A b of 65537 is stored
        // as 1 and compares as 1, so the second call finds the first call's record.
        if (def.font == int16_t(font) && def.value6 == int16_t(a) && def.value8 == uint16_t(b) &&
            def.value10 == uint16_t(c))
            return id;
    }
    EDTTextRepeatDef def;
    def.font = int16_t(font);
    def.value6 = int16_t(a);
    def.value8 = uint16_t(b);
    def.value10 = uint16_t(c);
    // The definition comes first because its host-chosen id is the key of the text. If the create
    // fails, no text is written.
    int id = CreateWithHostId(TAG_TEXTREPEATDEF, &def, sizeof def);
    if (id == 0) return 0;
    // want holds at most 49 units, so the copy fits. Only the units themselves are saved, without
    // a terminator: "abc" takes 6 bytes.
    uint16_t buffer[50] = {};
    std::memcpy(buffer, want.data(), want.size() * 2);
    fx_saveother(TAG_TEXTREPEATTEXT, id, 0, buffer, int(want.size() * 2));
    return id;
}

int FindOrCreateTextRepeat(const unsigned short* text, const unsigned short* fontName, int a, int b, int c) {
    // The name is resolved to a font number first, so both overloads share one comparison and find
    // each other's records.
    return FindOrCreateTextRepeat(text, FontNameToNum(fontName), a, b, c);
}

short FontNameToNum(const unsigned short* name) {
    // Narrowed to the 16 bits that a text repeat definition keeps for its font.
    return short(FX_FontNameToNum_UTF16(name, FX_VERSION));
}
