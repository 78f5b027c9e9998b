// Single dialog items through the host's dialog layer. The first seven helpers first ask whether
// the host manages the dialog and, when it does not, warn "no MVMacDialogUtils support in 64-bit"
// and do nothing else. The control helpers do nothing for an item without control.
#pragma once
#include "ansistring.h"
#include "pdk_types.h"

#include <cstdint>

void MVEnableDlgItem(OpaqueCocoaWindow* dialog, int16_t item, bool enable);
void MVSetDlgString(OpaqueCocoaWindow* dialog, int16_t item, const char* text);
void MVSetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind, int value);
void MVSetDlgItemUser(OpaqueCocoaWindow* dialog, int16_t item, int16_t mode, double value);
void MVGetDlgItemUser(OpaqueCocoaWindow* dialog, int16_t item, int16_t mode, double* value);
// True when the text was read into the buffer (size bytes with the zero).
bool MVGetDlgString(OpaqueCocoaWindow* dialog, int16_t item, char* buffer, int size);
// The item's value; 0 on failure.
int MVGetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind);

// Hides the item.
void MVHideDialogItem(OpaqueCocoaWindow* dialog, int16_t item);
// The item's text, up to 1023 bytes; empty on failure.
AnsiString GetDlgString(OpaqueCocoaWindow* dialog, int16_t item);

// Sizes the item's control to fit its content; moves it by dx, dy; sets its text and sizes it.
void MVAutoSizeButton(OpaqueCocoaWindow* dialog, int16_t item);
void MVMoveButton(OpaqueCocoaWindow* dialog, int16_t item, double dx, double dy);
void MVSetButtonText(OpaqueCocoaWindow* dialog, int16_t item, const unsigned short* text);

// The layout of fixed dialogs needs no adjustment here: no effect, 500.
int AdjustDlgItems(OpaqueCocoaWindow* dialog, ...);
// No effect.
void LogDialog(OpaqueCocoaWindow* dialog);
