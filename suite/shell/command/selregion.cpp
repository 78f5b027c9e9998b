// The region accessor and the host-version gate.
#include "selregion.h"

#include <string>

#include "ansistring.h"
#include "commandglobals.h"
#include "commandqueue.h"
#include "fxcalls.h"
#include "eu16string.h"
#include "hostyear.h"
#include "mvmsgs.h"

// Settles which region a command works on, turns a command away on a host that is too old, and
// makes a region the host's selection. SelRegion returns a pointer to shared globals, not a copy,
// so while asking is on its next run overwrites what an earlier caller still holds. A start
// measure of 0 stands for no selection.
EREGION* SelRegion(bool allowWhole, int question) {
    if (!selregioncanask) {
        // An earlier choice in PSelRegion wins; the document only fills in when there is none.
        if (allowWhole && !PSelRegion) PSelRegion = &_DocRegion;
        return PSelRegion;
    }
    _SelRegion = Immediate_SelRegion;
    _DocRegion = Immediate_DocRegion;
    PSelRegion = _SelRegion.start.measure != 0 ? &_SelRegion : nullptr;
    if (PSelRegion) return PSelRegion;
    if (allowWhole) {
        if (AQuestion(nullptr, question == 0 ? kWholeDocumentQuestion : question, 5, 0, true, false, nullptr,
                      0))
            PSelRegion = &_DocRegion;
    } else {
        _AlertMessage(
            0, AnsiString("Please select a region with the Selection tool before using this command."),
            AnsiString("Bitte markieren Sie zuerst einen Bereich mit dem 'Bewegen'-Werkzeug"), 0, 0);
    }
    return PSelRegion;
}

bool MinHostYear(int year) {
    if (HostYear >= year) return true;
    // Ad-hoc texts are 8-bit, in the system encoding.
    const std::wstring y = std::to_wstring(year);
    const AnsiString english(
        eu16string((L"This function is currently available for host version " + y + L" and above.").c_str()));
    const AnsiString german(
        eu16string((L"Diese Funktion benötigt zur Zeit mindestens die Programmversion " + y + L".").c_str()));
    _AlertMessage(0, english, german, 0, 0);
    return false;
}

void FX_SelectRegionSetTo(int when, const EREGION& region) {
    if (when < 1) return;
    // The host calls take a non-const pointer, so they work on a copy and the caller's region
    // stays unchanged.
    EREGION r = region;
    FX_SetCurERegionMac(&r, FX_VERSION);
    FX_RedrawMusic(&r, FX_VERSION);
    SimulateMenuNum = SimulateMenuItem = 0;
}
