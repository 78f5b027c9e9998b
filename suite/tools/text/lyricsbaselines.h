// Lyric baselines: the piece-wide baseline of every verse, chorus and section number, the staff
// baselines, and the system baseline offsets per staff (Adjustments, Baselines pages 2 and 3).
#pragma once
#include <cstdint>

#pragma pack(push, 1)
// A baseline record (detail {system, staff} or {0, staff} or {0, 0}).
struct EDTLyricBaseline {
    int32_t offset = 0; // EVPU
    int16_t number = 0; // the lyric number
    int16_t zero[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(EDTLyricBaseline) == 10);

// The baseline tag of a kind (0 verse, 1 chorus, 2 section) and lyric number on this host, and its inci.
unsigned int BaselineTag(int kind, int number);
int BaselineInci(int number);

class TStaffSystems;
// The height of the highest note element of a staff slot within a system (from 1), in the frame of
// the slot's staff, plus the staff's reference.
int GetStaffTopItemY(int slot, int staffList, const TStaffSystems& systems, int system);
