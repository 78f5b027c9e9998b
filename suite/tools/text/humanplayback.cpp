// Human-playback markers and settings.
#include "humanplayback.h"
#include "rawtext.h"

#include <cstring>
#include <vector>

#include "createtextexpression.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "pdk_records_expressions.h"

namespace {

constexpr EXTAG TAG_HUMAN_PLAYBACK = MAKETAG('O', '\x03', 'h', 'p');
constexpr EXTAG TAG_ASSIGNMENT = MAKETAG('S', 'O', 'D', 'Y');
constexpr int kPlaybackRecordSize = 36, kDefinitionSize = 76;
constexpr int kOn = 16, kOff = 17;
constexpr int kLookBack = 25;

// The playback type of a definition (the low byte of its word 5); -1 when it does not load.
int PlaybackType(int definition) {
    uint8_t def[kDefinitionSize] = {};
    int size = kDefinitionSize;
    // A number below 1 is never passed to the host. The -1 equals neither kOn nor kOff, so callers
    // treat a definition that fails to load as an ordinary expression.
    if (definition < 1 ||
        !fx_loadtextexpression(short(definition), reinterpret_cast<char*>(def), size, FX_VERSION))
        return -1;
    return def[10];
}

// The marker kinds of the staff's markers in a measure, as the on and off routines see them.
std::vector<int> Markers(int measure, int staff) {
    std::vector<int> out;
    EDTScoreExpression2009 a;
    // Indexes run from 0 without gaps, so the first failed load ends the list.
    for (short inci = 0; fx_loadscoreexpression2009(short(measure), inci, a); ++inci) {
        if (a.inst != staff || !(a.flag & SEF_ONEINSTONLY) || (a.flag & SEF_SHAPE)) continue;
        const int type = PlaybackType(a.dynumber);
        if (type == kOn || type == kOff) out.push_back(type);
    }
    return out;
}

// Copies the text into zero-terminated unsigned short units, the form AddLabel takes; the result
// is AddLabel's own.
bool Label(const char16_t* text, int staff, int measure, int playback) {
    std::vector<unsigned short> units;
    for (const char16_t* p = text; *p; ++p)
        units.push_back(*p);
    units.push_back(0);
    return AddLabel(units.data(), staff, measure, uint16_t(playback), true);
}

bool DeleteAssignment(int measure, int inci) {
    const EDataID key = OtherRecordKey(measure, inci);
    return FX_DeleteEData(TAG_ASSIGNMENT, &key, FX_VERSION) != 0;
}

} // namespace

// Without a stored record the answer is yes. A word of 1 at byte 12 turns every kind off;
// otherwise only kind 0 on hosts after 2004 still depends on the top bit of the first word: 0x8000
// gives true, 0x7FFF false.
bool IsHumanPlaybackOnFor(int kind) {
    if (HostYear < 2004) return false;
    uint8_t rec[kPlaybackRecordSize] = {};
    if (!fx_loadother(TAG_HUMAN_PLAYBACK, 1, 0, rec, kPlaybackRecordSize)) return true;
    int16_t off;
    std::memcpy(&off, rec + 12, 2);
    if (off == 1) return false;
    if (HostYear == 2004) return true;
    if (kind != 0) return true;
    uint16_t flags;
    std::memcpy(&flags, rec, 2);
    return (flags & 0x8000) != 0;
}

// An earlier refusal holds for the rest of the run, and the question appears only once an off
// marker has been found.
bool RemoveHPoffExpressions(int measure, int staff, bool& asked, bool& answer, const wchar_t* question) {
    if (asked && !answer) return false;
    bool removed = false;
    EDTScoreExpression2009 a;
    for (short inci = 0; fx_loadscoreexpression2009(short(measure), inci, a);) {
        if (a.inst != staff || (a.flag & SEF_SHAPE) || PlaybackType(a.dynumber) != kOff) {
            ++inci;
            continue;
        }
        if (!asked) {
            answer = _Question(static_cast<OpaqueCocoaWindow*>(nullptr), question, question, 0, 0);
            asked = true;
        }
        if (!answer) return removed;
        // The next assignment moves down into this index.
        if (!DeleteAssignment(measure, inci)) {
            // Stepping past a marker that could not be deleted keeps the loop from retrying it
            // forever.
            ++inci;
            continue;
        }
        removed = true;
    }
    return removed;
}

bool TurnHumanPlaybackOff(int staff, int measure) {
    // The nearest earlier measure with markers decides: for measure 30 the search runs from 29
    // down to 5. One on marker there is enough to count as on, as is finding no marker at all.
    for (int m = measure - 1; m >= 1 && m >= measure - kLookBack; --m) {
        const std::vector<int> markers = Markers(m, staff);
        if (markers.empty()) continue;
        bool on = false;
        for (int k : markers)
            on = on || k == kOn;
        if (!on) return false; // already off from there
        break;
    }
    EDTScoreExpression2009 a;
    // The index advances only when nothing was deleted, since a deletion brings the next
    // assignment into the same place. An off marker already in this measure ends the call without
    // adding another.
    for (short inci = 0; fx_loadscoreexpression2009(short(measure), inci, a);) {
        const bool marker = a.inst == staff && (a.flag & SEF_ONEINSTONLY) && !(a.flag & SEF_SHAPE);
        const int type = marker ? PlaybackType(a.dynumber) : -1;
        if (type == kOff) return false;
        if (type == kOn && DeleteAssignment(measure, inci)) continue;
        ++inci;
    }
    return Label(u"<HP off>", staff, measure, kOff);
}

void TurnHumanPlaybackOn(int staff, int measure) {
    // A marker of either kind blocks the new one, so an off marker in this measure stays in force.
    if (!Markers(measure, staff).empty()) return;
    Label(u"<HP on>", staff, measure, kOn);
}
