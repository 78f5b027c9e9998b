// The suite-wide state of the command being run: the host's regions as the command received them,
// the region the run works on, and whether the companion utility functions may be used.
#pragma once
#include "pdk_types.h"

extern bool HalvrenPresent;                // set by every invoke, cleared at shut-down
extern EREGION _SelRegion;                 // the host's selection of the current command
extern EREGION _DocRegion;                 // the host's document region of the current command
extern EREGION* const DocRegion;           // the document region as tools read it
extern EREGION* PSelRegion;                // the region the current run works on, or null
extern EREGION Immediate_SelRegion;        // the selection as re-read at the start of a run
extern EREGION Immediate_DocRegion;        // the document region as re-read at the start of a run
extern bool selregioncanask;               // while true, the region accessor refreshes and may ask
extern bool GUsingStandardMusicFontLayout; // refreshed before every command and run
extern int Macro;                          // the redraw flag: 1 once a tool has made smart shapes
