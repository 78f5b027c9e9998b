// Questions about the host's front document window (page or scroll view, current page, shown
// layers) and the host's regions as the shell keeps them.
#pragma once
#include "pdk_types.h"

// The front document window, null when the host reports none.
OpaqueCocoaWindow* _FX_GetDocumentWindow(OpaqueCocoaWindow*);
// The page-view flag; 1 when the host reports no window information.
int16_t _FX_IsPageView(OpaqueCocoaWindow*);
// The current page in page view, 0 in scroll view, -1 without window information.
int _FX_GetCurrentPage(OpaqueCocoaWindow*);
// Whether the front window shows the layer (0 to 3).
bool FX_GetShowLayer_Mac(OpaqueCocoaWindow*, short layer);
// With refresh, the host's regions are read anew into two kept regions; then each kept region is
// copied to the one given (null: not wanted).
void GetRegions(EREGION* doc, EREGION* sel, bool refresh);
// Nothing to do on this platform.
void MacGetKbdCodes();
void LogMenus();
