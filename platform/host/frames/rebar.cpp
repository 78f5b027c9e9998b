// Rebarring a region: each slot's and layer's entries cut again at the measures' barlines.
#include "frames/rebar.h"

#include <algorithm>
#include <cstring>

#include "frames/entryframes.h"
#include "music/keysignature.h"
#include "music/meter.h"
#include "music/pitch.h"
#include "pdk_calls.h"
#include "store/kitcalls.h"

namespace host::frames {

namespace {

std::vector<RebarCall>& Calls() {
    static std::vector<RebarCall> calls;
    return calls;
}

// The largest plain or dotted written value (a 128th to a double whole) not above d; d itself
// when it is shorter than every value.
int32_t LargestValue(int32_t d) {
    for (int32_t v = 8192; v >= 32; v /= 2) {
        if (v + v / 2 <= d) return v + v / 2;
        if (v <= d) return v;
    }
    return d;
}

// One entry of the walk, with the voice-2 entries it launches; `continued` for the remainder of
// an entry split at a barline.
struct Unit {
    std::vector<EXENTRY> entries;
    bool continued = false;
    int32_t Length() const { return entries[0].actdur; }
    bool Splittable() const {
        const EXENTRY& e = entries[0];
        return entries.size() == 1 && !(e.flags & (EF_V2LAUNCH | EF_GRACE)) && e.duration == e.actdur &&
               e.actdur > 0;
    }
};

void SetTies(EXENTRY& e, uint32_t bits) {
    for (int k = 0; k < std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES); ++k)
        e.notes[k].flags |= bits;
}

// A part of a split entry: the first keeps the entry's number and details; a note's parts are tied
// to each other, the final one keeping the entry's own tie onward.
EXENTRY Part(const EXENTRY& whole, int32_t length, bool first, bool final) {
    EXENTRY e = whole;
    const bool note = (whole.flags & EF_NOTE) != 0;
    if (!first) {
        e.entryNumber = 0;
        e.flags &= ~(EF_ALLDETAILS | EF_TUPLET | EF_ENTRYDETAIL | EF_SECBEAM);
        if (note) SetTies(e, NF_TIEEND);
    }
    if (note && !final) SetTies(e, NF_TIESTART);
    e.duration = int16_t(length);
    e.actdur = length;
    return e;
}

void RebarLayer(const EREGION& r, int slot, int layer) {
    std::vector<EXTGF2005a*> frames;
    std::vector<int> measures;
    std::vector<std::vector<Unit>> units;
    for (int m = r.start.measure; m <= r.end.measure; ++m) {
        EXTGF2005a* f = FX_LoadTGF(r.start.staffList, int16_t(slot), int16_t(m), int16_t(layer), 1, 0);
        if (!f) continue;
        frames.push_back(f);
        measures.push_back(m);
        units.emplace_back();
        for (int i = 0; i < f->count; ++i) {
            const EXENTRY& e = f->entries[i];
            if ((e.flags & EF_VOICE2) && !units.back().empty())
                units.back().back().entries.push_back(e);
            else
                units.back().push_back({{e}});
        }
    }
    const int staff = StaffAtSlot(r.start.staffList, slot);
    std::vector<Unit> carry;
    for (size_t mi = 0; mi < frames.size(); ++mi) {
        const bool last = mi + 1 == frames.size();
        const int64_t length = music::MeasureDuration(staff, measures[mi]);
        std::vector<Unit> queue = std::move(carry);
        carry.clear();
        queue.insert(queue.end(), units[mi].begin(), units[mi].end());
        std::vector<EXENTRY> placed;
        int64_t p = 0;
        auto place = [&](const Unit& u) {
            if (u.continued)
                placed.push_back(Part(u.entries[0], u.Length(), false, true));
            else
                placed.insert(placed.end(), u.entries.begin(), u.entries.end());
            p += u.Length();
        };
        for (const Unit& u : queue) {
            // Once something goes on to the next measure, everything after it does.
            if (!carry.empty() || (!last && p >= length)) {
                carry.push_back(u);
            } else if (last || p + u.Length() <= length || (!u.Splittable() && p == 0)) {
                place(u);
            } else if (!u.Splittable()) {
                carry.push_back(u);
            } else {
                // Split: plain or dotted parts up to the barline, the remainder goes on.
                const EXENTRY& whole = u.entries[0];
                const int64_t fits = length - p;
                int64_t room = fits;
                bool first = !u.continued;
                while (room > 0) {
                    const int32_t part = LargestValue(int32_t(room));
                    placed.push_back(Part(whole, part, first, false));
                    first = false;
                    room -= part;
                    p += part;
                }
                Unit rest = u;
                rest.continued = true;
                rest.entries[0].actdur = int32_t(u.Length() - fits);
                rest.entries[0].duration = int16_t(rest.entries[0].actdur);
                carry.push_back(rest);
            }
        }
        // What goes on is stored against the next measure's key from here, at the pitch it sounds.
        if (!carry.empty()) {
            const int from = music::storedKey(measures[mi], staff),
                      to = music::storedKey(measures[mi + 1], staff);
            for (Unit& u : carry)
                for (EXENTRY& e : u.entries)
                    music::entryToKey(e, from, to);
        }
        EXTGF2005a* f = frames[mi];
        const bool same =
            int(placed.size()) == f->count &&
            std::equal(placed.begin(), placed.end(), f->entries,
                       [](const EXENTRY& a, const EXENTRY& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        if (!same) {
            if (f->count > 0) FX_DeleteEXENTRY(f, 0, f->count, 0);
            if (!placed.empty() && FX_InsertEXENTRY(f, 0, int16_t(placed.size()), 0))
                std::copy(placed.begin(), placed.end(), f->entries);
            FX_SaveTGF(f, 0);
        }
    }
    for (EXTGF2005a* f : frames)
        FX_FreeTGF(f, 0);
}

} // namespace

const std::vector<RebarCall>& RebarLog() {
    return Calls();
}

void ClearRebarLog() {
    Calls().clear();
}

} // namespace host::frames

// 1; 0 without a region.
extern "C" fxresult FX_RebarRegion(const EREGION* region, int16_t mode, int16_t arg2, int16_t arg3,
                                   int16_t arg4, uint32_t) {
    HOST_KIT_CALL(FX_RebarRegion);
    if (!region) return 0;
    const host::OwnCalls own; // the frames it loads and saves are the host's own work
    host::frames::Calls().push_back({*region, mode, arg2, arg3, arg4});
    for (int slot = region->start.slot; slot <= region->end.slot; ++slot)
        for (int layer = 0; layer < 4; ++layer)
            host::frames::RebarLayer(*region, slot, layer);
    return 1;
}
