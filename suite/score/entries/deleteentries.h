// Deleting entries of a frame so that the host keeps their records: the entries lose their number and
// flags first, then go through the spelling-keeping delete.
#pragma once
#include "pdk_records_frames.h"

// Zeroes the entry number and both flag words of entries first .. first + count - 1 (those the frame
// holds), then deletes them with FX_DeleteEXENTRY_PreservingEnharmonics; its result.
bool fx_deleteentries(EXTGF2005a& frame, int first, int count);
