// Specification records and the queries on them of the host utility library.
#include "fxutilspecs.h"

#include "fxcalls.h"
#include "hostyear.h"
#include "fxgeneric.h"

namespace {

// Loads whole specification records by tag and number into structs the caller supplies, and
// answers small questions from them. The loaders turn down a null pointer before they reach the
// host and reduce its answer to 0 or 1. The key, time signature and transposition queries load
// into a local record and copy fields out only after success, so the caller's output stays
// untouched on failure.
constexpr unsigned int SOMS = MAKETAG('S', 'O', 'M', 'S');
constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');
constexpr unsigned int SDNG = MAKETAG('S', 'D', 'N', 'G');
constexpr unsigned int SOTX = MAKETAG('S', 'O', 'T', 'X');
constexpr int STAFF_SPEC_2003 = 0xE010000;

} // namespace

int FXUtilGetMeasureSpec(short measure, EDTMeasureSpec2014* rec) {
    return rec && fx_loadother(SOMS, measure, 0, rec, sizeof *rec);
}
int FXUtilPutMeasureSpec(short measure, EDTMeasureSpec2014* rec) {
    return rec && fx_saveother(SOMS, measure, 0, rec, sizeof *rec);
}
int FXUtilGetStaffSpec(short staff, EDTStaffSpec2014* rec) {
    return rec && fx_loadother(SOIS, staff, 0, rec, sizeof *rec);
}
// The pointer's type alone picks this overload. The tag is the same as for the 2014 record, so the
// version passed has to go with the struct's layout.
int FXUtilGetStaffSpec(short staff, EDTStaffSpec2003* rec) {
    return rec && fx_loadotherwithversion(SOIS, staff, 0, rec, sizeof *rec, STAFF_SPEC_2003);
}
int FXUtilGetGroupSpec(short first, short second, EDTGroupSpec* rec) {
    return rec && fx_loaddetail(SDNG, first, second, rec, sizeof *rec, 0);
}
int FXUtilGetPageSpec(short page, EDTPageSpec* rec) {
    return rec && fx_loadother(TAG_PAGE_SPEC, page, 0, rec, sizeof *rec);
}
int FXUtilGetTextBlock(short block, EDTTextBlock2004* rec) {
    return rec && fx_loadother(SOTX, block, 0, rec, sizeof *rec);
}
int FXUtilGetGeneralPrefs(EDTGeneralPrefs2008* rec) {
    return rec && fx_loadglobal(TAG_GENERAL_PREFS, 0, rec, sizeof *rec);
}
int FXUtilGetGeneralPrefs(EDTGeneralPrefs* rec) {
    if (!rec) return 0;
    EDataID key{};
    int32_t size = sizeof *rec;
    return FX_LoadEData(TAG_GENERAL_PREFS, &key, rec, &size, FX_VERSION_GENERAL_PREFS_OLD) != 0;
}

bool FXUtilGetKeySig(short measure, short* key) {
    EDTMeasureSpec2014 spec;
    if (!key || !FXUtilGetMeasureSpec(measure, &spec)) return false;
    *key = short(spec.key);
    return true;
}

bool FXUtilGetTimeSig(short measure, tTimeSig* sig) {
    EDTMeasureSpec2014 spec;
    if (!sig || !FXUtilGetMeasureSpec(measure, &spec)) return false;
    sig->beats = spec.beats;
    sig->beatDuration = spec.beatDuration;
    return true;
}

bool FXUtilGetStaffTrans(short staff, short* word) {
    EDTStaffSpec2014 spec;
    if (!word || !FXUtilGetStaffSpec(staff, &spec)) return false;
    *word = short(spec.transposition);
    return true;
}

// A layer without a frame counts as empty, so a cell with no frames at all gives true.
bool FXUtilIsEmptyMeasure(short staffList, short slot, short measure) {
    const int layers = FX_GetMaxLayers(FX_VERSION);
    for (int layer = 0; layer < layers; ++layer) {
        EXTGF2005a* frame = FX_LoadTGF(uint16_t(staffList), slot, measure, int16_t(layer), 0, FX_VERSION);
        if (!frame) continue;
        bool note = false;
        const EXENTRY* entries = frame->entries;
        const int16_t count = frame->count;
        for (int i = 0; i < count && !note; ++i)
            note = entries[i].flags & EF_NOTE;
        // Freed before the result is acted on, so the early return below does not leak the frame.
        FX_FreeTGF(frame, FX_VERSION);
        if (note) return false;
    }
    return true;
}

short FXUtilCountIUSlots(short staffList) {
    short n = 0;
    // If slots 1 to 3 name staves and slot 4 gives 0, n stops at 3. The bound keeps n + 1 within a
    // short.
    while (n < 0x7FFF && FX_SlotToInst(short(n + 1), uint16_t(staffList), FX_VERSION) != 0)
        ++n;
    return n;
}

bool GetUsing2004AccidentalLogic() {
    constexpr EXTAG kAccidentalLogic = MAKETAG('o', 't', '2', '2');
    if (HostYear < 2004) return false;
    int16_t rec[6] = {};
    // A failed load gives false too, so a document without the record counts as not using this
    // logic.
    return fx_loadother(kAccidentalLogic, -2, 0, rec, sizeof rec) && rec[0] != 0;
}
