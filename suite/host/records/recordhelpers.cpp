// Expression placement, measure durations, percentages and separate placements.
#include "recordhelpers.h"

#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {
constexpr EXTAG kScoreExpression = MAKETAG('S', 'O', 'D', 'Y');
constexpr EXTAG kSeparatePlacement = MAKETAG('o', 't', 'D', 'I');
constexpr uint16_t kShapeDescriptor = 0x8000;
constexpr int kWholeNote = 4096;
} // namespace

bool fx_addstaffexpression(int measure, int staff, int edu, int word3, int, EDTStaffExpression expr,
                           int word2, bool& markMeasure, int flagAdd, TSameAssignment same) {
    uint16_t words[12] = {};
    words[0] = expr.dynumber;
    words[1] = static_cast<uint16_t>(edu);
    words[2] = static_cast<uint16_t>(word2);
    words[3] = static_cast<uint16_t>(word3);
    words[4] = static_cast<uint16_t>(staff);
    words[5] = static_cast<uint16_t>((expr.flags & kShapeDescriptor) ? flagAdd : flagAdd + SEF_SHAPE);
    EDTScoreExpression2009 assignment;
    static_assert(sizeof assignment == sizeof words);
    std::memcpy(&assignment, words, sizeof words);
    AddExpressionAssignment(measure, assignment, kScoreExpression, same);

    if (markMeasure) {
        markMeasure = false;
        SetMeasureFlag2(measure, MS2_HAS_EXPRESSIONS);
    }
    return true;
}

namespace {
using TAssignments = std::vector<EDTScoreExpression2009>;

// The assignments kept while a TAssignmentsHeld lives, by tag and measure.
int heldScopes = 0;
std::map<std::pair<EXTAG, int>, TAssignments> heldAssignments;

TAssignments ReadAssignments(int measure, EXTAG tag) {
    TAssignments list;
    for (int inci = 0;; ++inci) {
        EDTScoreExpression2009 held;
        if (!fx_loadother(tag, measure, inci, &held, sizeof held)) break;
        list.push_back(held);
    }
    return list;
}
} // namespace

TAssignmentsHeld::TAssignmentsHeld() {
    ++heldScopes;
}

TAssignmentsHeld::~TAssignmentsHeld() {
    if (--heldScopes == 0) heldAssignments.clear();
}

bool AddExpressionAssignment(int measure, const EDTScoreExpression2009& assignment, EXTAG tag,
                             TSameAssignment same) {
    TAssignments read;
    TAssignments* list = nullptr; // the measure's assignments as far as they are known
    if (heldScopes > 0) {
        if (same == TSameAssignment::Skip) {
            const auto [at, first] = heldAssignments.try_emplace({tag, measure});
            list = &at->second;
            if (first) *list = ReadAssignments(measure, tag);
        } else if (const auto at = heldAssignments.find({tag, measure}); at != heldAssignments.end()) {
            list = &at->second;
        }
    } else if (same == TSameAssignment::Skip) {
        read = ReadAssignments(measure, tag);
        list = &read;
    }
    // The very same assignment again would draw the same mark over itself (a pitch name or pedal
    // mark written by a second run on the same notes): the one there stands for both. A text placed
    // by an import or a copy is placed however many the measure holds.
    if (same == TSameAssignment::Skip)
        for (const EDTScoreExpression2009& held : *list)
            if (std::memcmp(&held, &assignment, sizeof held) == 0) return true;
    int cmper = measure, inci = -1;
    if (!fx_createother(tag, cmper, inci, &assignment, sizeof assignment)) return false;
    if (heldScopes > 0 && list) list->push_back(assignment);
    return true;
}

namespace {
bool SetFlagWord(int measure, bool second, uint16_t bits, bool on) {
    EDTMeasureSpec2014 spec;
    if (!fx_loadmeasurespec(short(measure), spec)) return false;
    const uint16_t old = second ? spec.flags2 : spec.flags,
                   now = on ? uint16_t(old | bits) : uint16_t(old & ~bits);
    if (now == old) return true;
    if (second)
        spec.flags2 = now;
    else
        spec.flags = now;
    return fx_savemeasurespec(short(measure), spec);
}
} // namespace

bool SetMeasureFlag(int measure, uint16_t bits, bool on) {
    return SetFlagWord(measure, false, bits, on);
}

bool SetMeasureFlag2(int measure, uint16_t bits, bool on) {
    return SetFlagWord(measure, true, bits, on);
}

int SafeGetMeasureDuration(short staff, short measure) {
    int duration = FX_GetMeasureDuration(staff, measure, FX_VERSION);
    return duration == 0 ? kWholeNote : duration;
}

int HandleHorzPercent(int v) {
    return (v & 0xFFFF) != 0 ? v : v / 65536;
}

int LoadSeparatePlacement(int cmper, EDTSeparatePlacement& rec, int second, int first, bool deleteMatching) {
    int atCmper = cmper;
    int inci = 0;
    if (!fx_loadother(kSeparatePlacement, cmper, 0, &rec, sizeof rec)) return -1;
    for (;;) {
        if (rec.first == first && rec.second == second) {
            if (deleteMatching) fx_deleteother(kSeparatePlacement, cmper, inci);
            return inci;
        }
        int previous = inci;
        if (!fx_nextother(kSeparatePlacement, atCmper, inci, &rec, sizeof rec)) return -1;
        // Another cmper ends the run; a step that does not move on would never end.
        if (atCmper != cmper || inci <= previous) return -1;
    }
}
