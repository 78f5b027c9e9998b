// Dialog windows: the platform window behind a host dialog, its title (optionally with the
// suite's version), and its position as text (":X"x":Y"y, the tail of every option string).
#pragma once
#include "ansistring.h"
#include "eu16string.h"
#include "pdk_types.h"

constexpr int kNoCoordinate = -32768; // a coordinate that is missing or could not be read

// The platform window holding the dialog's first existing control (items 1 to 99), or null.
void* MVGetDialogClass(OpaqueCocoaWindow* window);

// Sets the title to a blank, the title (and `MVVersion` when asked) and a blank.
void MVWindowTitle(OpaqueCocoaWindow* window, eu16string title, bool withVersion);
// The same for an 8-bit title, whose German letters are first taken from Latin-1 to MacRoman.
void MVWindowTitle(OpaqueCocoaWindow* window, char const* title, bool withVersion);

// Moves the frame origin to (x, y), keeping the size, and redraws; nothing for x -32768 or 0,
// y -32768 or 65535, or a dialog without platform window. w and h have no effect.
void PositionWindow(OpaqueCocoaWindow* window, int x, int y, int w, int h);
// ":X"x":Y"y of the window's frame origin; empty without platform window.
AnsiString GetWindowPositionString(OpaqueCocoaWindow* window);
// The position text of a point.
AnsiString WindowPositionText(int x, int y);
// Reads x from between ":X" and ":Y" and y from the up to 10 characters after ":Y";
// -32768 for each that cannot be read.
void WindowPositionFromString(AnsiString text, int& x, int& y);
