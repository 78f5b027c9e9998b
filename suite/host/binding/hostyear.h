// The host's version as the suite knows it: the raw version word and the year derived from it.
// Both are set when the host announces its version; until then every year gate takes its oldest branch.
#pragma once
#include <cstdint>

extern uint32_t HostVersionWord; // the host's raw version word; 0 until announced
extern int HostYear;   // the host's version as a year; 1998 until announced
