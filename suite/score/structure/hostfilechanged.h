// Whether the front document is another one than the one remembered between commands.
#pragma once
#include "ansistring.h"

// The document identity remembered between commands: the file name of the front window.
extern AnsiString HostWindowTitle;

// True when the front window's file name differs (ignoring case) from `remembered`, which then
// takes the new name; false with no window, no file name, or the same name.
bool HostFileChanged(AnsiString& remembered);
