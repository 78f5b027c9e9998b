// Freezing and unfreezing the direction of a note's tie through its tie alteration record
// ('E\x03Ts' for the tie starting at the note, 'E\x03Te' for the tie ending there).
#pragma once

// Freezes the tie's direction: down (flag set) or up; the host's save or create result.
bool FreezeTies(unsigned int tag, int entryNumber, short noteID, bool flag);
// Lets the host choose the direction again: false when the note has no record, the save's result
// when the record changed, else true.
bool UnfreezeTies(unsigned int tag, int entryNumber, short noteID);
