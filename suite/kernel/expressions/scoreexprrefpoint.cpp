// Vertical reference point of score expressions.
#include "scoreexprrefpoint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "staffsystems.h"

namespace {
// Works out the height from which a score expression's vertical offset counts. The entry function
// loads the text definition in the layout of the running host, and its type word then selects a
// plain offset, a staff baseline or a point taken from the notes at that position. The note-based
// way needs entry metrics and falls back to the baseline or plain offset when there are none to
// use. Baselines are summed from general, staff and system records.
constexpr unsigned kBaselineAbove = MAKETAG('d', 't', 'X', 'A');
constexpr unsigned kBaselineBelow = MAKETAG('d', 't', 'X', 'B');
constexpr unsigned kVersion2004 = 0x9000000;
constexpr unsigned kVersion2012 = 0x19000000;

int16_t I16(const uint8_t* rec, int size, int offset) {
    // A field beyond the loaded bytes reads as 0, so short records give type 0 and offset 0
    // instead of a read past the buffer.
    if (offset + 2 > size) return 0;
    int16_t v;
    std::memcpy(&v, rec + offset, 2);
    return v;
}

void AddBaseline(unsigned tag, int system, int staff, int32_t* out) {
    uint8_t rec[10] = {};
    if (!fx_loaddetail(tag, system, staff, rec, sizeof rec, 0)) return;
    // The first four bytes are the value. It is added as unsigned because signed overflow would be
    // undefined; a missing record leaves the sum alone.
    int32_t v;
    std::memcpy(&v, rec, 4);
    *out = int32_t(uint32_t(*out) + uint32_t(v));
}

// The count bounds the loop over the notes, and the position check refuses metrics that belong to
// another entry.
bool Usable(const EEntryMetrics& em, int eduPos) {
    return em.noteCount >= 1 && em.noteCount <= 12 && em.edu == eduPos;
}

// The point a definition gives without entry metrics.
int32_t BaselineValue(int type, int staff, int measure, int baseOff, const TStaffSystems* systems) {
    int32_t above = 0, below = 0;
    if (type == 0 || type == 8) {
        ReadExprBaselines(staff, measure, &above, nullptr, systems, true);
        return above + baseOff;
    }
    if (type == 1 || type == 9) {
        ReadExprBaselines(staff, measure, nullptr, &below, systems, true);
        return below + baseOff;
    }
    return baseOff;
}

int32_t FromDefinition(const uint8_t* rec, int size, bool layout2004, bool noteBased, int staff, int measure,
                       int eduPos, const TStaffSystems* systems) {
    const int type = I16(rec, size, 24);
    // The base offset sits at 26 in the older layout without note-based types, otherwise at 30.
    const int baseOff = I16(rec, size, layout2004 && !noteBased ? 26 : 30);
    if (type == 0 || type == 1) return BaselineValue(type, staff, measure, baseOff, systems);
    // Without note-based support, types 4 to 9 give just the base offset.
    if (noteBased && type >= 4 && type <= 9)
        return GetNoteBasedScoreExpressionRefPoint(rec, size, layout2004, staff, measure, eduPos, nullptr,
                                                   nullptr, systems);
    return baseOff;
}
} // namespace

void ReadExprBaselines(int staff, int measure, int32_t* above, int32_t* below, const TStaffSystems* systems,
                       bool defaults) {
    const int32_t start = defaults ? -48 : 0;
    if (above) *above = start;
    if (below) *below = start;
    if (HostYear < 2004) return;
    // Without a system list the system stays 0 and its own record is left out. With defaults,
    // records of 10 and -4 give -48 + 10 - 4 = -42.
    const int system = systems ? GetSystemOfMeasure(systems, measure) : 0;
    for (auto [tag, out] : {std::pair{kBaselineAbove, above}, std::pair{kBaselineBelow, below}}) {
        if (!out) continue;
        AddBaseline(tag, 0, 0, out);
        AddBaseline(tag, 0, staff, out);
        if (system > 0) AddBaseline(tag, system, staff, out);
    }
}

uint32_t FindEntryNumber(int measure, int staff, int eduPos) {
    const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    const int layers = FX_GetMaxLayers(FX_VERSION);
    for (int layer = 0; layer < layers; ++layer) {
        if (!FX_GetShowLayer(int16_t(layer), FX_VERSION)) continue;
        EXTGF2005a* frame = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 0, FX_VERSION);
        if (!frame) continue;
        uint32_t found = 0;
        for (int i = 0; i < frame->count && !found; ++i) {
            const EXENTRY& e = frame->entries[i];
            // The end is exclusive: an entry at 1024 lasting 512 covers 1024 to 1535. The first
            // shown layer with a hit wins.
            if (e.elldur <= eduPos && int64_t(eduPos) < int64_t(e.elldur) + e.actdur) found = e.entryNumber;
        }
        FX_FreeTGF(frame, FX_VERSION);
        if (found) return found;
    }
    return 0;
}

int32_t GetNoteBasedScoreExpressionRefPoint(const uint8_t* rec, int size, bool layout2004, int staff,
                                            int measure, int eduPos, EEntryMetrics* em, EMeasureMetrics* mm,
                                            const TStaffSystems* systems) {
    const int type = I16(rec, size, 24);
    const int baseOff = I16(rec, size, 30);
    const int noteOff = I16(rec, size, 32);
    EEntryMetrics localEntry;
    EMeasureMetrics localMeasure;
    // Metrics from the caller are reused when they fit this position; otherwise local ones are
    // filled and the caller's stay untouched.
    if (!em || !mm || !Usable(*em, eduPos)) {
        localMeasure.staffTop = 96;
        std::memset(localMeasure.reserved30, 0, 4);
        em = &localEntry;
        mm = &localMeasure;
        const uint32_t entry = FindEntryNumber(measure, staff, eduPos);
        if (entry == 0 || !FX_GetEntryMetrics(int16_t(measure), int16_t(staff), entry, em, mm, 0) ||
            !Usable(*em, eduPos))
            return BaselineValue(type == 8 || type == 9 ? type : 2, staff, measure, baseOff, systems);
    }
    int32_t topNote = INT_MIN, bottomNote = INT_MAX;
    for (int i = 0; i < em->noteCount; ++i) {
        // The unary plus makes a temporary value, so std::max gets no reference to the record's
        // field.
        topNote = std::max(topNote, (+em->notes[i].y));
        bottomNote = std::min(bottomNote, (+em->notes[i].y));
    }
    if (layout2004 && mm->staffScaling == 0) mm->staffScaling = 10000;
    // A scaling of 0 counts as full size. At 7500 the scale is 0.75, so an entry top of 300
    // becomes 400 before noteOff is added.
    const double scale = (mm->staffScaling == 0 ? 10000 : mm->staffScaling) / 10000.0;
    const int32_t staffTop = mm->staffTop;
    const double top = std::max((+em->first.top), (+em->second.top)) / scale + noteOff;
    const double bottom = std::min((+em->second.bottom), (+em->first.bottom)) / scale + noteOff;
    int32_t above = 0, below = 0;
    int32_t r = 0;
    switch (type) {
    case 4:
        r = topNote + noteOff;
        break;
    case 5:
        r = bottomNote + noteOff;
        break;
    case 6:
        r = int32_t(std::trunc(top));
        break;
    case 7:
        r = int32_t(std::trunc(bottom));
        break;
    case 8: {
        ReadExprBaselines(staff, measure, &above, nullptr, systems, true);
        const double b = double(staffTop) + above + baseOff;
        // The higher of baseline and entry top wins: with staffTop 96, above -48 and baseOff 24
        // the baseline is 72, so a top of 110 is taken and 14 returned.
        r = int32_t(std::trunc(top <= b ? b : top));
        break;
    }
    case 9: {
        ReadExprBaselines(staff, measure, nullptr, &below, systems, true);
        const double b = double(staffTop) + below + baseOff;
        // The mirror case: the lower of the two wins.
        r = int32_t(std::trunc(b <= bottom ? b : bottom));
        break;
    }
    default:
        return baseOff;
    }
    // Up to here the heights include staffTop; the result is relative to it.
    return r - staffTop;
}

int32_t GetScoreExpressionVerticalRefPoint(int staff, int measure, int eduPos, int definition,
                                           const TStaffSystems* systems) {
    if (HostYear < 2004) return 0;
    // These hosts fill a fixed buffer, and the clamp keeps the reported size within it.
    if (HostYear < 2012) {
        std::vector<uint8_t> buffer(720);
        int size = int(buffer.size());
        if (!fx_loadtextexpression(short(definition), reinterpret_cast<char*>(buffer.data()), size,
                                   kVersion2004))
            return 0;
        size = std::clamp(size, 0, int(buffer.size()));
        return FromDefinition(buffer.data(), size, true, HostYear >= 2009, staff, measure, eduPos,
                              systems);
    }
    int size = 0;
    // The first call, without a buffer, asks for the size; the second fetches the record.
    if (!fx_loadtextexpression(short(definition), nullptr, size, kVersion2012) || size <= 0) return 0;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    int got = size;
    if (!fx_loadtextexpression(short(definition), reinterpret_cast<char*>(buffer.data()), got, kVersion2012))
        return 0;
    return FromDefinition(buffer.data(), std::min(got, size), false, true, staff, measure, eduPos, systems);
}
