// Staff membership of expression staff lists.
#include "instinlist.h"

#include "fxcalls.h"
#include "fxgeneric.h"

#include <cstring>

namespace {

// Searches and edits staff lists stored as runs of six-staff records, where 0 marks a free place.
// InstInDC handles one record in memory; InstInList walks a list's records with it and writes
// changes back. The mask functions repeat that over the kinds in kKinds, and a mask from
// InstInLists can serve as haveMask in MakeSureInstIsInLists.
constexpr int kRecordSize = sizeof(EDT_DC);
constexpr int kMaxInci = 32767;

struct Kind {
    unsigned int tag;
    int bit;
    bool parts;
};
constexpr Kind kKinds[] = {
    {TAG_STAFFLIST_SCORE, INLIST_SCORE, false},
    {TAG_STAFFLIST_PARTS, INLIST_PARTS, true},
    {TAG_STAFFLIST_SCORE_IO, INLIST_SCORE_IO, false},
    {TAG_STAFFLIST_PARTS_IO, INLIST_PARTS_IO, true},
};

bool IsOnTopContent(const EDT_DC& rec) {
    // The cast matters: the mark is stored as a signed -1, which would not equal 65535 without it.
    if (uint16_t(rec.staves[0]) != 65535) return false;
    for (int k = 1; k < 6; ++k)
        if (rec.staves[k] != 0) return false;
    return true;
}

} // namespace

bool InstValid(int staff) {
    return staff >= 1 && FX_InstToSlot(int16_t(staff), 0, FX_VERSION) > 0;
}

bool InstInDC(EDT_DC& rec, int staff, bool add, bool remove) {
    // Keeps 0, the free-place value, from being matched as a staff.
    if (staff < 1) return false;
    for (auto& s : rec.staves) {
        if (s == staff) {
            if (remove) s = 0;
            return true;
        }
    }
    if (!add) return false;
    for (auto& s : rec.staves) {
        if (s == 0) {
            s = int16_t(staff);
            return true;
        }
    }
    return false;
}

// With add, the result still tells whether the staff was there before: false even after it has
// been written. List 0 returns before any record is read, so nothing is added or removed there.
bool InstInList(unsigned int tag, int staff, int listId, bool add, bool remove) {
    if (staff < 1) return false;
    if (listId == 0) return true;
    EDT_DC rec, last;
    int lastInci = -1;
    for (int inci = 0; inci < kMaxInci && fx_loadother(tag, listId, inci, &rec, kRecordSize); ++inci) {
        if (InstInDC(rec, staff, false, remove)) {
            if (remove) fx_saveother(tag, listId, inci, &rec, kRecordSize);
            return true;
        }
        last = rec;
        lastInci = inci;
    }
    if (add) {
        // Only the last record is tried for a free place. If it holds 7, 9, 0, 0, 0, 0, staff 12
        // goes third; a full record or an empty list leads to a new record.
        if (lastInci >= 0 && InstInDC(last, staff, true, false)) {
            fx_saveother(tag, listId, lastInci, &last, kRecordSize);
        } else {
            EDT_DC fresh;
            fresh.staves[0] = int16_t(staff);
            int cmper = listId, inci = -1;
            fx_createother(tag, cmper, inci, &fresh, kRecordSize);
        }
    }
    return false;
}

int InstInLists(int staff, int listId, bool score, bool parts) {
    if (staff == 0) return 0;
    int mask = 0;
    for (const Kind& k : kKinds)
        if ((k.parts ? parts : score) && InstInList(k.tag, staff, listId, false, false)) mask |= k.bit;
    return mask;
}

void DeleteInstFromLists(int staff, int listId) {
    if (staff < 1) return;
    for (const Kind& k : kKinds)
        InstInList(k.tag, staff, listId, false, true);
}

void MakeSureInstIsInLists(int listId, int staff, int haveMask, int wantMask) {
    if (staff < 1) return;
    // A wantMask of 3 with a haveMask of 1 adds the staff to the INLIST_PARTS list only.
    for (const Kind& k : kKinds)
        if ((wantMask & k.bit) && !(haveMask & k.bit)) InstInList(k.tag, staff, listId, true, false);
}

bool ValidInstInDC(EDT_DC& rec) {
    // Free places (0) and the every-staff mark (-1) both fail InstValid, so neither makes a record
    // valid.
    for (int16_t s : rec.staves)
        if (InstValid(s)) return true;
    return false;
}

bool ValidInstInList(unsigned int tag, int listId) {
    if (listId == 0) return false;
    EDT_DC rec;
    for (int inci = 0; inci < kMaxInci && fx_loadother(tag, listId, inci, &rec, kRecordSize); ++inci)
        if (ValidInstInDC(rec)) return true;
    return false;
}

int FindOrCreateOnTopStaffList(const char* name) {
    EDT_DC rec;
    for (int id = 1; id <= 1000; ++id) {
        if (!fx_loadother(TAG_STAFFLIST_SCORE, id, 0, &rec, kRecordSize) || !IsOnTopContent(rec)) continue;
        if (!fx_loadother(TAG_STAFFLIST_PARTS, id, 0, &rec, kRecordSize) || !IsOnTopContent(rec)) continue;
        if (fx_loadother(TAG_STAFFLIST_SCORE_IO, id, 0, &rec, kRecordSize)) continue;
        if (fx_loadother(TAG_STAFFLIST_PARTS_IO, id, 0, &rec, kRecordSize)) continue;
        return id;
    }
    EDT_DC onTop;
    onTop.staves[0] = int16_t(-1); // 65535: every staff
    int cmper = 65535, inci = 0;
    // The other records follow under the same cmper and inci, so one id names the list in each
    // kind. If this create fails, nothing else is written.
    if (!fx_createother(TAG_STAFFLIST_SCORE, cmper, inci, &onTop, kRecordSize)) return 0;
    fx_saveother(TAG_STAFFLIST_PARTS, cmper, inci, &onTop, kRecordSize);
    if (name) fx_saveother(TAG_STAFFLIST_NAME, cmper, inci, name, int(std::strlen(name)));
    // A leftover record of either IO kind would make the search above pass over this list next
    // time.
    fx_deleteother(TAG_STAFFLIST_SCORE_IO, cmper, inci);
    fx_deleteother(TAG_STAFFLIST_PARTS_IO, cmper, inci);
    return cmper;
}
