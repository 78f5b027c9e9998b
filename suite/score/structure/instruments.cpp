// Staff lists: loading, saving, lookups and the edits with their vertical-gap arithmetic.
#include "instruments.h"
#include "uilanguage.h"

#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "cleantgf.h"
#include "instname.h"
#include "pdk_records_specs.h"
#include "rawtext.h"
#include "textblock.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned int TAG_STAFFSPEC = MAKETAG('S', 'O', 'I', 'S');
constexpr int MAX_SLOTS = 1000;
// Gaps closer than this are taken for a missing neighbour.
constexpr int MIN_GAP = -100;

eu16string DefaultStaffName(int staff) {
    std::string text = (language == 1 ? "[System " : "[Staff ") + std::to_string(staff) + "]";
    return eu16string(text.c_str());
}

int Spread(int d) {
    return d > MIN_GAP ? DEFAULT_STAFF_DISTANCE : d;
}

// Gives the staff its own copy of a name text block; 0 stays 0.
short CopyNameBlock(short block) {
    if (block == 0) return 0;
    EDTTextBlock2004 tb;
    eu16string text(fx_gettextblock2004_utf16(block, false, &tb));
    short copy = -1;
    tb.rawText = -1;
    tb.textType = TEXTTYPE_BLOCK;
    if (!fx_puttextblock2004(copy, tb, text.c_str(), TAG_RAWTEXT_BLOCK)) return 0;
    return copy;
}

// Calls each(list) for the score's staff list (0) and every system's, in order.
template <typename Each> void ForEachStaffList(Each each) {
    for (int list = 0; list < 0x8000; ++list) {
        if (list > 0) {
            EDTStaffSystemSpec2005 system;
            if (!fx_loadstaffsystemspec(short(list), system)) break;
        }
        each(static_cast<unsigned short>(list));
    }
}

// The host appends a new staff to the end of every staff list. Each list but `placed` (the one the
// staff was just placed in) takes it at its place in placed's order instead: after the nearest
// staff above it there that the list holds, at the top when there is none. Its gaps are those Insert
// opens, or, with `place`, those `place` sets there as it set them in `placed`.
void PlaceInOtherLists(const TInstruments& placed, int staff,
                       const std::function<void(TInstruments&, int)>& place) {
    const int slot = placed.InstToSlot(unsigned(staff));
    if (slot == 0) return;
    ForEachStaffList([&](unsigned short list) {
        if (list == placed.listId) return;
        TInstruments other(static_cast<short>(list));
        const int at = other.InstToSlot(unsigned(staff));
        if (at == 0) return;
        unsigned int above = 0;
        for (int s = slot - 1; s >= 1 && above == 0; --s)
            if (other.HasInst(unsigned(placed.SlotToInst(unsigned(s)))))
                above = unsigned(placed.SlotToInst(unsigned(s)));
        TInstrRec rec = other.staves[size_t(at - 1)];
        if (place) {
            // The host's own position for it says nothing: `place` sets the gaps.
            other.staves.erase(other.staves.begin() + (at - 1));
            const int to = above ? other.InstToSlot(above) + 1 : 1;
            other.staves.insert(other.staves.begin() + (to - 1), std::move(rec));
            place(other, to);
        } else {
            // Already in its place: nothing to write.
            if (at == (above ? other.InstToSlot(above) + 1 : 1)) return;
            other.Remove(unsigned(staff));
            other.Insert(std::move(rec), above, placed);
        }
        other.SaveSystem(list);
    });
}

} // namespace

TInstruments::TInstruments(short list) {
    LoadSystem(static_cast<unsigned short>(list), 30);
}

int TInstruments::LoadSystem(unsigned short list, int) {
    listId = list;
    staves.clear();
    for (short i = 0; i < MAX_SLOTS - 1; ++i) {
        TInstrRec r;
        if (!fx_loadIU(list, i, r.rec)) break;
        r.name = eu16string(fx_getinstname_utf16(r.rec.inst));
        if (r.name.empty()) r.name = DefaultStaffName(r.rec.inst);
        r.flag = false;
        staves.push_back(std::move(r));
    }
    count = Size();
    return count;
}

bool TInstruments::CheckUpdate(int staff) {
    if (staves.empty()) return false;
    int index = staff < 0 ? Size() - 1 : InstToSlot(unsigned(staff)) - 1;
    if (index < 0) return false;
    EDTInstrumentUsed probe;
    if (fx_loadIU(listId, short(index), probe)) return false;
    LoadSystem(listId, 30);
    return true;
}

void TInstruments::SaveSystem(unsigned short list) {
    listId = list;
    short n = short(Size());
    for (short k = 0; k < n; ++k)
        fx_saveIU(list, k, staves[size_t(k)].rec);
    // The host closes the gap on each delete; a refused delete ends the tail.
    EDTInstrumentUsed tail;
    while (fx_loadIU(list, n, tail))
        if (!fx_deleteIU(list, n)) break;
}

int TInstruments::InstToSlot(unsigned int staff) const {
    for (size_t i = 0; i < staves.size(); ++i)
        if (unsigned(staves[i].Staff()) == staff) return int(i) + 1;
    return 0;
}

int TInstruments::SlotToInst(unsigned int slot) const {
    if (slot == 0 || slot > staves.size()) return 0;
    return staves[slot - 1].Staff();
}

bool TInstruments::HasGroupInst(const EDTGroupSpec& group, unsigned int staff) const {
    int a = InstToSlot(unsigned(group.startInst)), b = InstToSlot(unsigned(group.endInst));
    int s = InstToSlot(staff);
    return a > 0 && b > 0 && s > 0 && a <= s && s <= b;
}

eu16string TInstruments::InstName(unsigned int staff) const {
    int s = InstToSlot(staff);
    return s > 0 ? staves[size_t(s - 1)].name : eu16string();
}

bool TInstruments::ShrinkGroup(EDTGroupSpec& group, const TInstruments& full) const {
    int a = full.InstToSlot(unsigned(group.startInst)), b = full.InstToSlot(unsigned(group.endInst));
    if (a == 0 || b == 0) return false;
    while (!HasInst(unsigned(full.SlotToInst(unsigned(a))))) {
        if (a >= b) return false;
        ++a;
    }
    while (!HasInst(unsigned(full.SlotToInst(unsigned(b))))) {
        if (a >= b) return false;
        --b;
    }
    group.startInst = int16_t(full.SlotToInst(unsigned(a)));
    group.endInst = int16_t(full.SlotToInst(unsigned(b)));
    return true;
}

void TInstruments::MoveFrom(int index, int by) {
    for (size_t i = size_t(std::max(index, 0)); i < staves.size(); ++i)
        staves[i].SetPosition(staves[i].Position() + by);
}

bool TInstruments::NewStaff(int afterSlot, bool copyNeighbour, bool clearWord12,
                            const std::function<void(TInstruments&, int)>& place) {
    int n = Size();
    afterSlot = std::min(afterSlot, n);
    EDTStaffSpec2014 spec;
    int staff = 65535, inci = 0;
    // No data: the host gives the new staff its defaults.
    if (!fx_createother(TAG_STAFFSPEC, staff, inci, nullptr, sizeof spec)) return false;

    if (afterSlot >= 1) {
        if (fx_loadother(TAG_STAFFSPEC, SlotToInst(unsigned(afterSlot)), 0, &spec, sizeof spec)) {
            short full = copyNeighbour ? CopyNameBlock(spec.fullName) : 0;
            short abbrev = copyNeighbour ? CopyNameBlock(spec.abbrevName) : 0;
            spec.fullName = full;
            spec.abbrevName = abbrev;
            if (clearWord12) spec.word12 = 0;
            fx_saveother(TAG_STAFFSPEC, staff, 0, &spec, sizeof spec);
        }
    }

    // The host appends the new staff to its lists; take it out to place it.
    LoadSystem(listId, 30);
    TInstrRec added;
    int found = InstToSlot(unsigned(staff));
    if (found > 0) {
        added = staves[size_t(found - 1)];
        staves.erase(staves.begin() + (found - 1));
    } else {
        added.rec.inst = int16_t(staff);
        added.name = eu16string(fx_getinstname_utf16(short(staff)));
        if (added.name.empty()) added.name = DefaultStaffName(staff);
    }
    n = Size();
    const int at = std::max(afterSlot, 0);
    // A list that reloads shorter than it was (the host did not give all of it) has no place there.
    if (at > n) return false;

    // The neighbour's distance to the staff below it, opened below the copy.
    int d = DEFAULT_STAFF_DISTANCE;
    if (at >= 1 && at < n)
        d = PositionAt(at + 1) - PositionAt(at);
    else if (at == 0 && n > 1)
        d = PositionAt(2) - PositionAt(1);
    staves.insert(staves.begin() + at, std::move(added));
    if (copyNeighbour) TakePlaceOfNext(at + 1, d);
    if (place) place(*this, at + 1);
    SaveSystem(listId);
    PlaceInOtherLists(*this, staff, place);
    return true;
}

void TInstruments::DeleteStaff(int staff) {
    if (staff <= 0) return;
    const TInstruments score(0);
    if (const int slot = score.InstToSlot(unsigned(staff))) {
        EDTMeasureSpec2014 spec;
        for (int m = 1; m < 0x8000 && fx_loadmeasurespec(short(m), spec); ++m)
            for (int layer = 0; layer < 4; ++layer) {
                EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
                if (!f) continue;
                // Saved empty, the cell goes; the host drops the entries' details with the edit.
                if (f->count > 0 && FX_DeleteEXENTRY(f, 0, f->count, FX_VERSION)) FX_SaveTGF(f, FX_VERSION);
                FX_FreeTGF(f, FX_VERSION);
            }
    }
    ForEachStaffList([staff](unsigned short list) {
        TInstruments other(static_cast<short>(list));
        if (!other.HasInst(unsigned(staff))) return;
        other.Remove(unsigned(staff));
        other.SaveSystem(list);
    });
    fx_deleteother(TAG_STAFFSPEC, staff, 0);
}

void TInstruments::Remove(unsigned int staff) {
    count = std::max(count, Size());
    int slot = InstToSlot(staff);
    if (slot == 0) return;
    int d = slot < Size() ? PositionAt(slot + 1) - PositionAt(slot) : 0;
    staves.erase(staves.begin() + (slot - 1));
    MoveFrom(slot - 1, -d);
}

void TInstruments::TakePlaceOfNext(int slot, int by) {
    if (slot < 1 || slot >= Size()) return;
    staves[size_t(slot - 1)].SetPosition(PositionAt(slot + 1));
    MoveFrom(slot, by);
}

void TInstruments::Insert(TInstrRec rec, unsigned int afterStaff, const TInstruments& full) {
    int s = full.InstToSlot(unsigned(rec.Staff()));
    int fullSize = full.Size();
    int gapBelowInFull =
        s >= 1 && s < fullSize ? full.PositionAt(s + 1) - full.PositionAt(s) : DEFAULT_STAFF_DISTANCE;
    int p = afterStaff ? InstToSlot(afterStaff) : 0;
    int n = Size();

    if (p > 0) {
        // After the last staff there is no staff below: the reference list's fallback stands in.
        bool last = p == n;
        int gapBelow = last ? DEFAULT_STAFF_DISTANCE : PositionAt(p + 1) - PositionAt(p);
        int gapAbove = p >= 2 ? PositionAt(p) - PositionAt(p - 1) : gapBelow;
        int gapAboveInFull = s >= 2 ? full.PositionAt(s) - full.PositionAt(s - 1) : gapBelowInFull;
        int d = Spread((gapAboveInFull + gapAbove) / 2);
        rec.SetPosition(PositionAt(p) + d);
        if (!last) {
            int shift = Spread((gapBelowInFull + gapBelow) / 2 + (rec.Position() - PositionAt(p + 1)));
            MoveFrom(p, shift);
        }
        staves.insert(staves.begin() + p, std::move(rec));
    } else if (n > 0) {
        rec.SetPosition(PositionAt(1));
        MoveFrom(0, Spread(gapBelowInFull));
        staves.insert(staves.begin(), std::move(rec));
    } else {
        if (s >= 1) rec.SetPosition(full.PositionAt(s));
        staves.push_back(std::move(rec));
    }
}
