// Arrays kept in runs of 12-byte 'other' records under one tag and cmper, from the key's inci
// upward; item sizes that divide 12 (1 for strings, 4 for 32-bit values).
#pragma once
#include "pdk_types.h"

// The number of items stored: every record adds 12 / itemSize, or, with stopAtEmpty, items are
// counted in order up to the first whose bytes are all zero.
int OtArray_GetSize(unsigned int tag, const EDataID* key, int itemSize, bool stopAtEmpty);
// Fills data with count items; false for a negative itemSize or a missing record.
bool OtArray_Load(unsigned int tag, const EDataID* key, short count, int itemSize, void* data);
// Writes count items (the last record zero-padded), then deletes the old records past them.
bool OtArray_Save(unsigned int tag, const EDataID* key, short count, int itemSize, void* data);
// Deletes the run of records from the key's inci up to the first inci that does not load.
bool OtArray_Delete(unsigned int tag, const EDataID* key);
