// The front-window queries.
#include "docwindowqueries.h"

#include "fxcalls.h"
#include "pdk_records_docwindow.h"

namespace {

// Clears the record first, so fields the host leaves unwritten read as zero.
bool WindowInfo(EXDocWindow25& info) {
    info = EXDocWindow25{};
    return FX_GetCurrentWindowInfo(&info, FX_VERSION) != 0;
}

// Without refresh, GetRegions hands out these last-read regions, which are zero before the first
// refresh.
EREGION keptDocument{}, keptSelection{};

} // namespace

OpaqueCocoaWindow* _FX_GetDocumentWindow(OpaqueCocoaWindow*) {
    EXDocWindow25 info;
    return WindowInfo(info) ? info.window : nullptr;
}

int16_t _FX_IsPageView(OpaqueCocoaWindow*) {
    EXDocWindow25 info;
    return WindowInfo(info) ? info.pageView : int16_t(1);
}

int _FX_GetCurrentPage(OpaqueCocoaWindow*) {
    EXDocWindow25 info;
    if (!WindowInfo(info)) return -1;
    return info.pageView ? info.currentPage : 0;
}

bool FX_GetShowLayer_Mac(OpaqueCocoaWindow*, short layer) {
    // The cast keeps the low 16 bits of the answer: 0x10000 would count as not shown.
    return int16_t(FX_GetShowLayer(layer, FX_VERSION)) != 0;
}

void GetRegions(EREGION* doc, EREGION* sel, bool refresh) {
    // The host call takes the selection before the document, the reverse of this function's
    // parameters.
    if (refresh) FX_GetCurERegions(nullptr, &keptSelection, &keptDocument, FX_VERSION);
    if (doc) *doc = keptDocument;
    if (sel) *sel = keptSelection;
}

void MacGetKbdCodes() {}
void LogMenus() {}
