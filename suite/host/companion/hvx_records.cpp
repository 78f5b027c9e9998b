// Record access of the companion library.
#include "hvx_records.h"

#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "rawtext.h"

#include <algorithm>
#include <cstring>

namespace {

// Raw texts in their 8-bit form: the older version word makes the host serve Mac OS Roman.
constexpr uint32_t RAWTEXT_8BIT_VERSION = 0x10000000;
// Both staff system layouts are reached through this tag; the size and version passed along tell
// them apart.
constexpr uint32_t SOSS = MAKETAG('S', 'O', 'S', 'S');

} // namespace

int pHVX_LoadDetail(uint32_t tag, uint16_t cmper1, uint16_t cmper2, void* buffer, int size) {
    return fx_loaddetail(tag, cmper1, cmper2, buffer, size, 0);
}
int pHVX_SaveDetail(uint32_t tag, uint16_t cmper1, uint16_t cmper2, const void* buffer, int size) {
    return fx_savedetail(tag, cmper1, cmper2, buffer, size, 0);
}
int pHVX_CreateDetail(uint32_t tag, uint16_t& cmper1, uint16_t& cmper2, const void* buffer, int size) {
    EDataID k{};
    k.detail.cmper1 = cmper1;
    k.detail.cmper2 = cmper2;
    // k carries the caller's numbers in and the record's numbers out. They are copied back only on
    // success, so a failed call leaves cmper1 and cmper2 as they were.
    int r = FX_CreateEData(tag, &k, buffer, size, FX_VERSION);
    if (r) {
        cmper1 = k.detail.cmper1;
        cmper2 = k.detail.cmper2;
    }
    return r;
}
int pHVX_DeleteDetail(uint32_t tag, uint16_t cmper1, uint16_t cmper2) {
    return fx_deletedetail(tag, cmper1, cmper2, 0);
}

int pHVX_LoadEntryDetail(uint32_t tag, int entry, short inci, void* buffer, int size) {
    return fx_loadentrydetail(tag, entry, inci, buffer, size);
}
int pHVX_SaveEntryDetail(uint32_t tag, int entry, short inci, const void* buffer, int size) {
    return fx_saveentrydetail(tag, entry, inci, buffer, size);
}
int pHVX_CreateEntryDetail(uint32_t tag, int& entry, short& inci, const void* buffer, int size) {
    // An int copy stands in for the caller's short, which is changed only when the record has been
    // created.
    int i = inci;
    if (!fx_createentrydetail(tag, entry, i, buffer, size, int(FX_VERSION))) return 0;
    inci = short(i);
    return 1;
}
int pHVX_DeleteEntryDetail(uint32_t tag, int entry, short inci) {
    return fx_deleteentrydetail(tag, entry, inci);
}

int pHVX_LoadOther(uint32_t tag, uint16_t cmper, short inci, void* buffer, int size) {
    return fx_loadother(tag, cmper, inci, buffer, size);
}
int pHVX_SaveOther(uint32_t tag, uint16_t cmper, short inci, const void* buffer, int size) {
    return fx_saveother(tag, cmper, inci, buffer, size);
}
int pHVX_CreateOther(uint32_t tag, uint16_t& cmper, short& inci, const void* buffer, int size) {
    // Both numbers go through int copies and are narrowed back after success, so on failure the
    // caller still has the ones it passed.
    int c = cmper, i = inci;
    if (!fx_createother(tag, c, i, buffer, size)) return 0;
    cmper = uint16_t(c);
    inci = short(i);
    return 1;
}
int pHVX_DeleteOther(uint32_t tag, uint16_t cmper, short inci) {
    return fx_deleteother(tag, cmper, inci);
}
int pHVX_NextOther(uint32_t tag, uint16_t& cmper, short& inci, void* buffer, int size) {
    // The caller's numbers are the starting point and are replaced by those of the record found.
    // To walk on, pass the same variables again; when the call returns 0 they keep their last
    // values.
    int c = cmper, i = inci;
    if (!fx_nextother(tag, c, i, buffer, size)) return 0;
    cmper = uint16_t(c);
    inci = short(i);
    return 1;
}
int pHVX_PreviousOther(uint32_t tag, uint16_t& cmper, short& inci, void* buffer, int size) {
    return pHVX_NextOther(tag, cmper, inci, buffer, size);
}
int pHVX_LoadGlobal(uint32_t tag, short id, void* buffer, int size) {
    return fx_loadglobal(tag, id, buffer, size);
}

int pHVX_GetRawText(short number, char* buffer, int size, uint32_t tag) {
    if (!buffer || size < 1) return 0;
    EDataID k = OtherRecordKey(number, 0);
    // got goes in as the room in the buffer and is read afterwards as the length loaded.
    int32_t got = size;
    int r = FX_LoadEData(tag, &k, buffer, &got, RAWTEXT_8BIT_VERSION);
    // Places the closing zero at the loaded length, but no further than the last byte: in a buffer
    // of 10 the index is at most 9. A failed load leaves an empty string.
    buffer[std::clamp<int32_t>(r ? got : 0, 0, size - 1)] = 0;
    return r;
}

int pHVX_SetRawText(short& number, const char* text, uint32_t tag) {
    if (!text) return 0;
    // The size includes the closing zero, so a text of three characters is saved as 4 bytes. The
    // version word is the one used for loading, which keeps both directions in the same 8-bit
    // form.
    return SaveOrCreateNumbered(tag, number, text, int32_t(std::strlen(text) + 1), RAWTEXT_8BIT_VERSION);
}

short pHVX_LoadStaffSystemSpec2005(short system, EDTStaffSystemSpec2005* rec) {
    // A null record gives 0 just as a failed load does, so the caller cannot tell the two apart.
    if (!rec) return 0;
    return fx_loadother(SOSS, system, 0, rec, sizeof *rec);
}

short pHVX_SaveStaffSystemSpec2005(short system, EDTStaffSystemSpec2005* rec) {
    if (!rec) return 0;
    return fx_saveother(SOSS, system, 0, rec, sizeof *rec);
}

short pHVX_LoadStaffSystemSpec(short system, void* rec, int size, int version) {
    // Size and version are checked before anything is loaded, so a caller with a different record
    // layout gets an alert and its buffer stays untouched. The save function below refuses such
    // calls without an alert.
    if (size != int(sizeof(EDTStaffSystemSpec))) {
        FX_AlertMessage(nullptr, 0, 0, "A function expects sizeof(EDTStaffSystemSpec2001)", FX_VERSION);
        return 0;
    }
    if (version != FXT_VERSION_2K1_BASE) {
        FX_AlertMessage(nullptr, 0, 0, "A function expects FXT_VERSION_2K1_BASE", FX_VERSION);
        return 0;
    }
    if (!rec) return 0;
    return fx_loadotherwithversion(SOSS, system, 0, rec, size, FXT_VERSION_2K1_BASE);
}

short pHVX_SaveStaffSystemSpec(short system, void* rec, int size, int version) {
    // version is compared as unsigned, so a value with the top bit set counts as large and not as
    // negative. Whatever accepted version is passed, the record is written with
    // FXT_VERSION_2K1_BASE.
    if (!rec || HostYear < 2001 || uint32_t(version) < 0x6000200u ||
        size != int(sizeof(EDTStaffSystemSpec)))
        return 0;
    // The old layout is written to the system's own record, so a later load sees the change.
    return fx_saveotherwithversion(SOSS, system, 0, rec, size, FXT_VERSION_2K1_BASE);
}

short pHVX_ExtractedPartIsUsed() {
    uint8_t rec[12] = {};
    if (!fx_loadother(MAKETAG('o', 't', '2', '3'), 65534, 0, rec, sizeof rec)) return 0;
    int16_t list;
    std::memcpy(&list, rec + 8, sizeof list);
    // -8 as an unsigned word is 65528, the value of HVX_PARTS_LIST. A record that does not load
    // has already answered 0.
    return list == -8 ? 1 : 0;
}

short pHVX_GetStaffEnduction(short cmper1, short cmper2) {
    uint8_t rec[10] = {};
    // Without a record the answer is 100, which looks the same to the caller as a stored 100. A
    // stored word is returned as it is, with no range check.
    if (!pHVX_LoadDetail(MAKETAG('d', 't', 'L', 'P'), uint16_t(cmper1), uint16_t(cmper2), rec, sizeof rec))
        return 100;
    int16_t v;
    std::memcpy(&v, rec, sizeof v);
    return v;
}

uint16_t pHVX_GetIUListForSystem(short system) {
    EDTStaffSystemSpec2005 spec;
    // A system's staff list has the same number as the system, which pHVX_GetLayoutInfo relies on
    // too. Only the system's record is checked here, not whether the list has a first slot, and a
    // missing system gives 65535 without an alert.
    return pHVX_LoadStaffSystemSpec2005(system, &spec) ? uint16_t(system) : 65535;
}
