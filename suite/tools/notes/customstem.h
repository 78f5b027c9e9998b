// Custom-stem records of an entry ('edSU' for an up stem, 'edsl' for a down one): value 0 hides the
// stem.
#pragma once
#include "pdk_records_frames.h"

// One record at inci 0: written when forced or when it holds no stem value yet; the entry gets its
// detail flag (saved with the caller's frame).
void SetCustomFlagTag(unsigned int tag, EXENTRY& entry, int value, bool force);
// The record of the entry's stem kind, or with `both` both records.
void SetCustomFlag(EXENTRY& entry, int value, bool both, bool force);
