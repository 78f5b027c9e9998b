// Dialog-item helpers over the host's item calls.
#include "mvdialogutils.h"

#include "fxcalls.h"

namespace {

// Whether the host manages the dialog; warns when it does not.
bool Managed(OpaqueCocoaWindow* dialog) {
    // The helpers that call this act only on true, so for an unmanaged dialog the warning below is
    // their whole effect.
    if (FX_IsCocoaFXDLG(dialog, FX_VERSION)) return true;
    FX_AlertMessage(nullptr, 48, 0, "no MVMacDialogUtils support in 64-bit", FX_VERSION);
    return false;
}

} // namespace

void MVEnableDlgItem(OpaqueCocoaWindow* dialog, int16_t item, bool enable) {
    if (Managed(dialog)) FX_EnableDlgItem(dialog, item, enable ? 1 : 0, FX_VERSION);
}

void MVSetDlgString(OpaqueCocoaWindow* dialog, int16_t item, const char* text) {
    if (Managed(dialog)) FX_SetDlgString(dialog, item, text, FX_VERSION);
}

void MVSetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind, int value) {
    if (Managed(dialog)) FX_SetDlgItemVal(dialog, item, kind, value, FX_VERSION);
}

void MVSetDlgItemUser(OpaqueCocoaWindow* dialog, int16_t item, int16_t mode, double value) {
    if (Managed(dialog)) FX_SetDlgItemUser(dialog, item, mode, value, FX_VERSION);
}

void MVGetDlgItemUser(OpaqueCocoaWindow* dialog, int16_t item, int16_t mode, double* value) {
    if (Managed(dialog)) FX_GetDlgItemUser(dialog, item, mode, value, FX_VERSION);
}

bool MVGetDlgString(OpaqueCocoaWindow* dialog, int16_t item, char* buffer, int size) {
    // Without a managed dialog the host is not called and the buffer stays as it was, so the
    // caller may use it only after true.
    return Managed(dialog) && FX_GetDlgString(dialog, item, buffer, size, FX_VERSION) != 0;
}

int MVGetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind) {
    // The 0 for an unmanaged dialog looks the same as an item whose value is 0.
    return Managed(dialog) ? FX_GetDlgItemVal(dialog, item, kind, FX_VERSION) : 0;
}

void MVHideDialogItem(OpaqueCocoaWindow* dialog, int16_t item) {
    // Goes straight to the host without asking Managed, so no warning can come from here.
    FX_ShowHideDlgItem(dialog, item, 0, FX_VERSION);
}

AnsiString GetDlgString(OpaqueCocoaWindow* dialog, int16_t item) {
    // Zeroed and 1024 bytes long, which leaves room for 1023 bytes of text and the final zero.
    char text[1024] = {};
    if (!MVGetDlgString(dialog, item, text, sizeof text)) return AnsiString();
    text[sizeof text - 1] = 0; // whatever the host wrote, the text ends inside the buffer
    return AnsiString(text);
}

void MVAutoSizeButton(OpaqueCocoaWindow* dialog, int16_t item) {
    if (void* control = FX_GetDlgCntl(dialog, item, FX_VERSION)) MacControl_SizeToFit(control, FX_VERSION);
}

void MVMoveButton(OpaqueCocoaWindow* dialog, int16_t item, double dx, double dy) {
    void* control = FX_GetDlgCntl(dialog, item, FX_VERSION);
    double x = 0, y = 0;
    // Only the origin is needed, so null is passed for the size. When the frame cannot be read the
    // control stays put, rather than being placed relative to 0, 0. Example: origin 20, 50 with dx
    // 10 and dy -5 becomes 30, 45.
    if (control && MacControl_GetFrame(control, &x, &y, nullptr, nullptr, FX_VERSION))
        MacControl_SetFrameOrigin(control, x + dx, y + dy, FX_VERSION);
}

void MVSetButtonText(OpaqueCocoaWindow* dialog, int16_t item, const unsigned short* text) {
    void* control = FX_GetDlgCntl(dialog, item, FX_VERSION);
    if (!control) return;
    MacControl_SetTitle(control, text, FX_VERSION);
    // Sizing comes after the new title is set, since the fit has to be measured on the new text,
    // not the old.
    MacControl_SizeToFit(control, FX_VERSION);
}

int AdjustDlgItems(OpaqueCocoaWindow*, ...) {
    return 500;
}

void LogDialog(OpaqueCocoaWindow*) {}
