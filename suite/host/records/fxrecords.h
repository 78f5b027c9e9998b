// Typed record wrappers: for each record kind the suite reads or writes, its tag, key, size and
// record version fixed in one place. Each makes one host call and returns true when the host agreed.
#pragma once
#include "pdk_records_entries.h"
#include "pdk_records_expressions.h"
#include "pdk_records_score.h"
#include "pdk_records_smartshapes.h"
#include "pdk_records_specs.h"

// Staff-list slots ('SOIu').
bool fx_loadIU(unsigned short list, short slot, EDTInstrumentUsed& rec);
bool fx_saveIU(unsigned short list, short slot, EDTInstrumentUsed rec);
bool fx_deleteIU(unsigned short list, short slot);

// Staff-system specifications ('SOSS').
bool fx_loadstaffsystemspec(short system, EDTStaffSystemSpec2005& rec);
bool fx_savestaffsystemspec(short system, EDTStaffSystemSpec2005 rec);

// Staff groups ('SDNG').
bool fx_loadgroupspec(unsigned short list, short group, EDTGroupSpec& rec);
bool fx_savegroupspec(unsigned short list, short group, const EDTGroupSpec& rec);
bool fx_deletegroupspec(unsigned short list, short group);

// Measure specifications ('SOMS'), in the layout of the record passed.
bool fx_loadmeasurespec(short measure, EDTMeasureSpec2014& rec);
bool fx_savemeasurespec(short measure, EDTMeasureSpec2014& rec);
bool fx_loadmeasurespec(short measure, EDTMeasureSpec2005& rec);
bool fx_savemeasurespec(short measure, EDTMeasureSpec2005& rec);
bool fx_loadmeasurespec(short measure, EDTMeasureSpec& rec);
bool fx_savemeasurespec(short measure, EDTMeasureSpec& rec);

// Enclosures of text-expression definitions ('otDe').
bool fx_loadenclosure(short id, EDTEnclosure& rec);
bool fx_saveenclosure(short id, EDTEnclosure rec);
bool fx_deleteenclosure(short id);

// Text-expression definitions ('SODT'), in the layout the version word asks for.
// size in: the buffer's; out: the host's. A null buffer only asks for the size.
bool fx_loadtextexpression(short id, char* buffer, int& size, unsigned int version);
bool fx_savetextexpression(short id, char* buffer, int size, unsigned int version);
bool fx_deletetextexpression(short id);

// Expression assignments of a measure ('SODY').
bool fx_loadscoreexpression2009(short measure, short inci, EDTScoreExpression2009& rec);
bool fx_savescoreexpression2009(short measure, short inci, EDTScoreExpression2009& rec);
// Adds an assignment under a host-chosen inci, which is not handed back.
bool fx_createscoreexpression2009(short measure, EDTScoreExpression2009& rec);

// Measure expressions in the old layouts ('otDY').
bool fx_loadscoreexpression(short measure, short inci, EDTScoreExpression2008& rec);
bool fx_savescoreexpression(short measure, short inci, EDTScoreExpression2008& rec);
bool fx_loadscoreexpression2000(short measure, short inci, EDTScoreExpression& rec);
bool fx_savescoreexpression2000(short measure, short inci, EDTScoreExpression& rec);

// Keys of a shortcut list; the tag names the list.
bool fx_loadshortcut(short number, EDTShortcut& rec, unsigned int tag);
bool fx_saveshortcut(short number, EDTShortcut& rec, unsigned int tag);
bool fx_deleteshortcut(short number, unsigned int tag);

// Secondary beam breaks of an entry ('edsB').
bool fx_loadsecbeambreak(int entry, EDTSecBeamBreak& rec);
bool fx_savesecbeambreak(int entry, EDTSecBeamBreak& rec);
bool fx_deletesecbeambreak(int entry);

// Tuplets of an entry ('E\x03TP').
bool fx_loadtuplet(int entry, short inci, EDTTuplet2005& rec);
bool fx_savetuplet(int entry, short inci, EDTTuplet2005& rec);
// Creates at the caller's inci (-1: the host chooses) and writes the chosen inci back.
bool fx_createtuplet(int entry, short& inci, EDTTuplet2005& rec);

// Entry records ('eteE'); next and previous write the entry number reached back.
bool fx_loadentry(int entry, EDTEntry& rec);
bool fx_saveentry(int entry, const EDTEntry& rec);
bool fx_nextentry(int& entry, EDTEntry& rec);
bool fx_preventry(int& entry, EDTEntry& rec);

// The staff specification in effect at a point ('SOSC'), or the staff's own in the old layout ('SOIS',
// where measure and position are ignored).
bool fx_loadcurrstaffspec(int staff, int measure, int edu, EDTStaffSpec2014& rec);
bool fx_loadcurrstaffspec(int staff, int measure, int edu, EDTStaffSpec& rec);

// Smart shapes (ot_smartshape, sizeofsmartshape bytes).
bool fx_loadsmartshape(int number, EDTSmartShapeNative& rec);
bool fx_savesmartshape(int number, EDTSmartShapeNative rec);
// number 65535 asks for a new shape number; the number used is written back.
bool fx_createsmartshape(int& number, EDTSmartShapeNative rec);
// Steps to the first shape after number and writes its number back.
bool fx_nextsmartshape(int& number, EDTSmartShapeNative& rec);
