// Record access by tag, key and size: the generic wrappers over the kit's record store.
// Each makes one host call and reports the host's result as true (nonzero) or false.
// Keys written back: a cmper as 0..65535, an inci as a signed 16-bit value.
#pragma once
#include "pdk_types.h"

// Records keyed {cmper, inci}.
bool fx_loadother(unsigned int tag, int cmper, int inci, void* data, int size);
bool fx_saveother(unsigned int tag, int cmper, int inci, const void* data, int size);
bool fx_deleteother(unsigned int tag, int cmper, int inci);
bool fx_loadotherwithversion(unsigned int tag, int cmper, int inci, void* data, int size, int version);
bool fx_saveotherwithversion(unsigned int tag, int cmper, int inci, const void* data, int size, int version);
// Steps to the first record after {cmper, inci} and writes its whole key back.
bool fx_nextother(unsigned int tag, int& cmper, int& inci, void* data, int size);
// A cmper of exactly 65535 asks for a new cmper (the inci is then sent as 0); inci -1 asks for a new
// inci. The chosen cmper and inci are written back.
bool fx_createother(unsigned int tag, int& cmper, int& inci, const void* data, int size);
bool fx_createotherwithversion(unsigned int tag, int& cmper, int& inci, const void* data, int size,
                               int version);

// Records keyed {cmper1, cmper2, inci}.
bool fx_loaddetail(unsigned int tag, int cmper1, int cmper2, void* data, int size, int inci);
bool fx_savedetail(unsigned int tag, int cmper1, int cmper2, const void* data, int size, int inci);
bool fx_deletedetail(unsigned int tag, int cmper1, int cmper2, int inci);
bool fx_nextdetail(unsigned int tag, int& cmper1, int& cmper2, void* data, int size, int& inci);
// Writes back cmper2 and inci.
bool fx_createdetail(unsigned int tag, int cmper1, unsigned int& cmper2, const void* data, int size,
                     int& inci);
// Writes back the inci only.
bool fx_createdetail(unsigned int tag, int& cmper1, int& cmper2, const void* data, int size, int& inci);
bool fx_createdetailconstcmper(unsigned int tag, int cmper1, unsigned int cmper2, const void* data, int size,
                               int& inci);

// Records keyed {entry number, inci}.
bool fx_loadentrydetail(unsigned int tag, int entry, int inci, void* data, int size);
bool fx_saveentrydetail(unsigned int tag, int entry, int inci, const void* data, int size);
bool fx_deleteentrydetail(unsigned int tag, int entry, int inci);
bool fx_loadentrydetailwithversion(unsigned int tag, int entry, int inci, void* data, int size, int version);
bool fx_saveentrydetailwithversion(unsigned int tag, int entry, int inci, const void* data, int size,
                                   int version);
// Writes back the inci.
bool fx_createentrydetail(unsigned int tag, unsigned int entry, int& inci, const void* data, int size,
                          int version);
// Writes back the entry number and the inci.
bool fx_createentrydetail(unsigned int tag, int& entry, int& inci, const void* data, int size, int version);
// Steps to the first record after {entry, inci} and writes its entry number and inci back.
bool fx_nextentrydetail(unsigned int tag, int& entry, int& inci, void* data, int size);
struct EDTChord;
bool fx_createchordentrydetail(unsigned int tag, int& entry, int& inci, const EDTChord* data, int size);

// Records keyed {id}. The loads fill the caller's size bytes with zeros first.
bool fx_loadglobal(unsigned int tag, int id, void* data, int size);
// size in: the buffer's; out: the host's.
bool fx_loadglobalwithsize(unsigned int tag, int id, void* data, int& size);
bool fx_saveglobal(unsigned int tag, int id, void* data, int size);

// The record versions the wrappers pass for older layouts.
constexpr int FX_VERSION_2000 = 0x5000000;
constexpr int FX_VERSION_2002 = 0x7000000;
constexpr int FX_VERSION_2005 = 0xA000000;
constexpr int FX_VERSION_2008 = 0xD000000;
constexpr int FX_VERSION_2009 = 0xE000000;
