// Staff membership of the host's expression staff lists: four record kinds per list id ('otDC' and
// 'otIO' for the score, 'otdc' and 'otio' for the parts), each a run of 12-byte records of six staves.
#pragma once
#include "pdk_records_notation.h"

// Membership mask bits of the four kinds.
constexpr int INLIST_SCORE = 1, INLIST_PARTS = 2, INLIST_SCORE_IO = 4, INLIST_PARTS_IO = 8;

// A staff number that has a slot in the score.
bool InstValid(int staff);
// Whether the record holds the staff; with `remove` its slot is cleared, with `add` a missing staff
// goes into the first free slot (false when none is free).
bool InstInDC(EDT_DC& rec, int staff, bool add, bool remove);
// Whether list `listId` of kind `tag` holds the staff (list 0 holds every staff); adds or removes it.
bool InstInList(unsigned int tag, int staff, int listId, bool add, bool remove);
int InstInLists(int staff, int listId, bool score, bool parts);
void DeleteInstFromLists(int staff, int listId);
void MakeSureInstIsInLists(int listId, int staff, int haveMask, int wantMask);
bool ValidInstInDC(EDT_DC& rec);
bool ValidInstInList(unsigned int tag, int listId);
// The id (1..1000) of the list that puts items on top of every staff, created when there is none.
int FindOrCreateOnTopStaffList(const char* name);
