// The typed record wrappers, each one call of a generic wrapper with its record kind's key and size.
#include "fxrecords.h"

#include "fxcalls.h"
#include "fxgeneric.h"

namespace {

// A wrapper's tag, record type and version belong together: the tag picks the record kind, and
// sizeof rec tells the host how many bytes the record holds. Change one and check the others.
constexpr EXTAG kInstrumentUsed = MAKETAG('S', 'O', 'I', 'u');
constexpr EXTAG kStaffSystemSpec = MAKETAG('S', 'O', 'S', 'S');
constexpr EXTAG kGroupSpec = MAKETAG('S', 'D', 'N', 'G');
constexpr EXTAG kMeasureSpec = MAKETAG('S', 'O', 'M', 'S');
constexpr EXTAG kEnclosure = MAKETAG('o', 't', 'D', 'e');
constexpr EXTAG kTextExpression = MAKETAG('S', 'O', 'D', 'T');
// Expression assignments sit under two tags: the 2009 layout uses this one, the 2008 and 2000
// layouts use kMeasureExpression.
constexpr EXTAG kScoreExpression = MAKETAG('S', 'O', 'D', 'Y');
constexpr EXTAG kMeasureExpression = MAKETAG('o', 't', 'D', 'Y');
constexpr EXTAG kSecBeamBreak = MAKETAG('e', 'd', 's', 'B');
constexpr EXTAG kTuplet = MAKETAG('E', '\x03', 'T', 'P');
constexpr EXTAG kEntry = MAKETAG('e', 't', 'e', 'E');
// kStaffSpecAt is looked up by staff, measure and position, kStaffSpec by staff alone; the record
// type passed to fx_loadcurrstaffspec decides which is used.
constexpr EXTAG kStaffSpecAt = MAKETAG('S', 'O', 'S', 'C');
constexpr EXTAG kStaffSpec = MAKETAG('S', 'O', 'I', 'S');

// Entry records are keyed by the entry number alone.
bool StepEntry(bool forward, int& entry, EDTEntry& rec) {
    // The key starts zeroed, so only the entry number says where the step begins.
    EDataID key{};
    key.entryDetail.entryNumber = static_cast<uint32_t>(entry);
    int32_t size = sizeof rec;
    // Both host calls take the same arguments, so one body serves both directions.
    bool ok = (forward ? FX_NextEData : FX_PreviousEData)(kEntry, &key, &rec, &size, FX_VERSION) != 0;
    // Written back whether or not the step succeeded, so a caller must test the result before
    // using entry.
    entry = static_cast<int>(key.entryDetail.entryNumber);
    return ok;
}

} // namespace

bool fx_loadIU(unsigned short list, short slot, EDTInstrumentUsed& rec) {
    // The list is the cmper and the slot the inci, so each slot of a list is a record of its own.
    return fx_loadother(kInstrumentUsed, list, slot, &rec, sizeof rec);
}
bool fx_saveIU(unsigned short list, short slot, EDTInstrumentUsed rec) {
    return fx_saveother(kInstrumentUsed, list, slot, &rec, sizeof rec);
}
bool fx_deleteIU(unsigned short list, short slot) {
    return fx_deleteother(kInstrumentUsed, list, slot);
}

bool fx_loadstaffsystemspec(short system, EDTStaffSystemSpec2005& rec) {
    // One record per system: the inci is fixed at 0 here and in the save, so both reach the same
    // record.
    return fx_loadother(kStaffSystemSpec, system, 0, &rec, sizeof rec);
}
bool fx_savestaffsystemspec(short system, EDTStaffSystemSpec2005 rec) {
    return fx_saveother(kStaffSystemSpec, system, 0, &rec, sizeof rec);
}

bool fx_loadgroupspec(unsigned short list, short group, EDTGroupSpec& rec) {
    // A group is addressed by list and group number together. Load, save and delete pass the same
    // trailing 0, so all three must change together if it ever does.
    return fx_loaddetail(kGroupSpec, list, group, &rec, sizeof rec, 0);
}
bool fx_savegroupspec(unsigned short list, short group, const EDTGroupSpec& rec) {
    return fx_savedetail(kGroupSpec, list, group, &rec, sizeof rec, 0);
}
bool fx_deletegroupspec(unsigned short list, short group) {
    return fx_deletedetail(kGroupSpec, list, group, 0);
}

bool fx_loadmeasurespec(short measure, EDTMeasureSpec2014& rec) {
    // The type of rec picks the overload, and with it the layout. A record read as one type should
    // be saved as that same type; the 2005 and 2000 overloads name their version to the host
    // explicitly.
    return fx_loadother(kMeasureSpec, measure, 0, &rec, sizeof rec);
}
bool fx_savemeasurespec(short measure, EDTMeasureSpec2014& rec) {
    return fx_saveother(kMeasureSpec, measure, 0, &rec, sizeof rec);
}
bool fx_loadmeasurespec(short measure, EDTMeasureSpec2005& rec) {
    return fx_loadotherwithversion(kMeasureSpec, measure, 0, &rec, sizeof rec, FX_VERSION_2005);
}
bool fx_savemeasurespec(short measure, EDTMeasureSpec2005& rec) {
    return fx_saveotherwithversion(kMeasureSpec, measure, 0, &rec, sizeof rec, FX_VERSION_2005);
}
bool fx_loadmeasurespec(short measure, EDTMeasureSpec& rec) {
    return fx_loadotherwithversion(kMeasureSpec, measure, 0, &rec, sizeof rec, FX_VERSION_2000);
}
bool fx_savemeasurespec(short measure, EDTMeasureSpec& rec) {
    return fx_saveotherwithversion(kMeasureSpec, measure, 0, &rec, sizeof rec, FX_VERSION_2000);
}

bool fx_loadenclosure(short id, EDTEnclosure& rec) {
    return fx_loadother(kEnclosure, id, 0, &rec, sizeof rec);
}
bool fx_saveenclosure(short id, EDTEnclosure rec) {
    return fx_saveother(kEnclosure, id, 0, &rec, sizeof rec);
}
bool fx_deleteenclosure(short id) {
    return fx_deleteother(kEnclosure, id, 0);
}

bool fx_loadtextexpression(short id, char* buffer, int& size, unsigned int version) {
    // Calls the host directly because the size must come back to the caller. Inci stays 0 from the
    // zeroed key.
    EDataID key{};
    key.other.cmper = static_cast<uint16_t>(id);
    int32_t inOut = size;
    bool ok = FX_LoadEData(kTextExpression, &key, buffer, &inOut, version) != 0;
    // Written even when the load fails. A caller that first asks for the size with a null buffer
    // should check the result before allocating, then pass the size of that buffer in the second
    // call.
    size = inOut;
    return ok;
}
bool fx_savetextexpression(short id, char* buffer, int size, unsigned int version) {
    // No record type fixes the length here, so buffer, size and version must all describe the same
    // layout.
    return fx_saveotherwithversion(kTextExpression, id, 0, buffer, size, static_cast<int>(version));
}
bool fx_deletetextexpression(short id) {
    return fx_deleteother(kTextExpression, id, 0);
}

bool fx_loadscoreexpression2009(short measure, short inci, EDTScoreExpression2009& rec) {
    // The inci tells apart the assignments within one measure.
    return fx_loadotherwithversion(kScoreExpression, measure, inci, &rec, sizeof rec, FX_VERSION_2009);
}
bool fx_savescoreexpression2009(short measure, short inci, EDTScoreExpression2009& rec) {
    return fx_saveotherwithversion(kScoreExpression, measure, inci, &rec, sizeof rec, FX_VERSION_2009);
}
bool fx_createscoreexpression2009(short measure, EDTScoreExpression2009& rec) {
    // The create wrapper writes both keys back through int references, so they need int variables
    // of their own. With -1 the host picks the inci; a caller that needs it must find the new
    // record by loading.
    int cmper = measure;
    int inci = -1;
    return fx_createotherwithversion(kScoreExpression, cmper, inci, &rec, sizeof rec, FX_VERSION_2009);
}

bool fx_loadscoreexpression(short measure, short inci, EDTScoreExpression2008& rec) {
    // The 2008 and 2000 wrappers read the same tag; only the version word and the record type
    // differ, so the two must stay paired.
    return fx_loadotherwithversion(kMeasureExpression, measure, inci, &rec, sizeof rec, FX_VERSION_2008);
}
bool fx_savescoreexpression(short measure, short inci, EDTScoreExpression2008& rec) {
    return fx_saveotherwithversion(kMeasureExpression, measure, inci, &rec, sizeof rec, FX_VERSION_2008);
}
bool fx_loadscoreexpression2000(short measure, short inci, EDTScoreExpression& rec) {
    return fx_loadotherwithversion(kMeasureExpression, measure, inci, &rec, sizeof rec, FX_VERSION_2000);
}
bool fx_savescoreexpression2000(short measure, short inci, EDTScoreExpression& rec) {
    return fx_saveotherwithversion(kMeasureExpression, measure, inci, &rec, sizeof rec, FX_VERSION_2000);
}

bool fx_loadshortcut(short number, EDTShortcut& rec, unsigned int tag) {
    // The same record layout serves every list, so a wrong tag is not caught by the compiler and
    // reaches another list's keys.
    return fx_loadother(tag, number, 0, &rec, sizeof rec);
}
bool fx_saveshortcut(short number, EDTShortcut& rec, unsigned int tag) {
    return fx_saveother(tag, number, 0, &rec, sizeof rec);
}
bool fx_deleteshortcut(short number, unsigned int tag) {
    return fx_deleteother(tag, number, 0);
}

bool fx_loadsecbeambreak(int entry, EDTSecBeamBreak& rec) {
    // The inci is fixed at 0 in all three wrappers, so they work on a single record per entry.
    return fx_loadentrydetail(kSecBeamBreak, entry, 0, &rec, sizeof rec);
}
bool fx_savesecbeambreak(int entry, EDTSecBeamBreak& rec) {
    return fx_saveentrydetail(kSecBeamBreak, entry, 0, &rec, sizeof rec);
}
bool fx_deletesecbeambreak(int entry) {
    return fx_deleteentrydetail(kSecBeamBreak, entry, 0);
}

bool fx_loadtuplet(int entry, short inci, EDTTuplet2005& rec) {
    // An entry can hold several tuplets, told apart by inci, so a caller looking for all of them
    // has to try more than inci 0.
    return fx_loadentrydetail(kTuplet, entry, inci, &rec, sizeof rec);
}
bool fx_savetuplet(int entry, short inci, EDTTuplet2005& rec) {
    return fx_saveentrydetail(kTuplet, entry, inci, &rec, sizeof rec);
}
bool fx_createtuplet(int entry, short& inci, EDTTuplet2005& rec) {
    // The host wrapper needs an int to write to. Widening keeps the sign, so a short -1 is still
    // -1 and still asks the host to choose.
    int chosen = inci;
    bool ok = fx_createentrydetail(kTuplet, static_cast<unsigned int>(entry), chosen, &rec, sizeof rec,
                                   static_cast<int>(FX_VERSION));
    // Copied back before the result is known to the caller, so inci means something only when true
    // is returned.
    inci = static_cast<short>(chosen);
    return ok;
}

bool fx_loadentry(int entry, EDTEntry& rec) {
    // An entry is read like an entry detail with inci 0, which agrees with the zeroed key
    // StepEntry starts from.
    return fx_loadentrydetail(kEntry, entry, 0, &rec, sizeof rec);
}
bool fx_saveentry(int entry, const EDTEntry& rec) {
    return fx_saveentrydetail(kEntry, entry, 0, &rec, sizeof rec);
}
// To walk the entries, pass the same variable again: each call starts from the number the previous
// one wrote back, until false.
bool fx_nextentry(int& entry, EDTEntry& rec) {
    return StepEntry(true, entry, rec);
}
bool fx_preventry(int& entry, EDTEntry& rec) {
    return StepEntry(false, entry, rec);
}

bool fx_loadcurrstaffspec(int staff, int measure, int edu, EDTStaffSpec2014& rec) {
    // The key has three parts, so it is filled by hand rather than through a cmper and inci
    // wrapper. Each part is cut to 16 bits: an edu of 70000 would arrive as 4464, so callers must
    // keep to 0..65535.
    EDataID key{};
    key.staffSpecAt.staff = static_cast<uint16_t>(staff);
    key.staffSpecAt.measure = static_cast<uint16_t>(measure);
    key.staffSpecAt.edu = static_cast<uint16_t>(edu);
    int32_t size = sizeof rec;
    return FX_LoadEData(kStaffSpecAt, &key, &rec, &size, FX_VERSION) != 0;
}
// Keeps the parameter list of the overload above, so calling code can change layout by changing
// only the record type.
bool fx_loadcurrstaffspec(int staff, int, int, EDTStaffSpec& rec) {
    return fx_loadother(kStaffSpec, staff, 0, &rec, sizeof rec);
}

bool fx_loadsmartshape(int number, EDTSmartShapeNative& rec) {
    // The size is sizeofsmartshape, not sizeof rec as in the other wrappers; load, save, create
    // and next must all use the same one.
    return fx_loadother(ot_smartshape, number, 0, &rec, sizeofsmartshape);
}
bool fx_savesmartshape(int number, EDTSmartShapeNative rec) {
    return fx_saveother(ot_smartshape, number, 0, &rec, sizeofsmartshape);
}
bool fx_createsmartshape(int& number, EDTSmartShapeNative rec) {
    // A new inci under the caller's number, or a new number when it is 65535.
    int inci = -1;
    // number is passed by reference and the host's choice lands in the caller's variable; the inci
    // chosen is dropped.
    return fx_createother(ot_smartshape, number, inci, &rec, sizeofsmartshape);
}
bool fx_nextsmartshape(int& number, EDTSmartShapeNative& rec) {
    // Each step starts from inci 0 of number, since only the number is carried from one call to
    // the next.
    int inci = 0;
    return fx_nextother(ot_smartshape, number, inci, &rec, sizeofsmartshape);
}
