// The companion library's record access: thin wrappers that build a key, call the host's record
// store and hand back the host's result (nonzero = success), plus the few record queries of the
// library (old staff-system layouts, the extracted-part flag, staff reductions, a system's list).
#pragma once
#include <cstdint>

#include "hvx_items.h"
#include "pdk_records_specs.h"

// Records keyed {cmper1, cmper2, inci 0}.
int pHVX_LoadDetail(uint32_t tag, uint16_t cmper1, uint16_t cmper2, void* buffer, int size);
int pHVX_SaveDetail(uint32_t tag, uint16_t cmper1, uint16_t cmper2, const void* buffer, int size);
int pHVX_CreateDetail(uint32_t tag, uint16_t& cmper1, uint16_t& cmper2, const void* buffer, int size);
int pHVX_DeleteDetail(uint32_t tag, uint16_t cmper1, uint16_t cmper2);
// Records keyed {entry, inci}.
int pHVX_LoadEntryDetail(uint32_t tag, int entry, short inci, void* buffer, int size);
int pHVX_SaveEntryDetail(uint32_t tag, int entry, short inci, const void* buffer, int size);
int pHVX_CreateEntryDetail(uint32_t tag, int& entry, short& inci, const void* buffer, int size);
int pHVX_DeleteEntryDetail(uint32_t tag, int entry, short inci);
// Records keyed {cmper, inci}; a create with cmper 65535 lets the host choose.
int pHVX_LoadOther(uint32_t tag, uint16_t cmper, short inci, void* buffer, int size);
int pHVX_SaveOther(uint32_t tag, uint16_t cmper, short inci, const void* buffer, int size);
int pHVX_CreateOther(uint32_t tag, uint16_t& cmper, short& inci, const void* buffer, int size);
int pHVX_DeleteOther(uint32_t tag, uint16_t cmper, short inci);
// The first record after {cmper, inci}; its key is written back.
int pHVX_NextOther(uint32_t tag, uint16_t& cmper, short& inci, void* buffer, int size);
// Steps forward too, like pHVX_NextOther.
int pHVX_PreviousOther(uint32_t tag, uint16_t& cmper, short& inci, void* buffer, int size);
int pHVX_LoadGlobal(uint32_t tag, short id, void* buffer, int size);

// The 8-bit raw text {number, 0} (Mac OS Roman), terminated within size bytes (empty on failure).
int pHVX_GetRawText(short number, char* buffer, int size, uint32_t tag);
// Saves the 8-bit text at {number, 0}; number -1 creates one and receives the host's number.
int pHVX_SetRawText(short& number, const char* text, uint32_t tag);

// Staff-system specifications ('SOSS' {system, 0}).
short pHVX_LoadStaffSystemSpec2005(short system, EDTStaffSystemSpec2005* rec);
short pHVX_SaveStaffSystemSpec2005(short system, EDTStaffSystemSpec2005* rec);
// The old 24-byte layout: size must be 24 and version FXT_VERSION_2K1_BASE (load) or at least
// 0x6000200 (save, from host year 2001); otherwise 0.
short pHVX_LoadStaffSystemSpec(short system, void* rec, int size, int version);
short pHVX_SaveStaffSystemSpec(short system, void* rec, int size, int version);
constexpr int FXT_VERSION_2K1_BASE = 0x6000000;

// 1 when the document's part record names the parts list, else 0.
short pHVX_ExtractedPartIsUsed();
// The reduction of a staff detail ('dtLP'), 100 when it has none.
short pHVX_GetStaffEnduction(short cmper1, short cmper2);
// The staff list of a system (its own number) when the system exists, else 65535.
uint16_t pHVX_GetIUListForSystem(short system);
