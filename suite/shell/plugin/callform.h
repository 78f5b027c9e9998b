// Running a menu command's code: a few codes open dialogs of their own, all others run their tool.
#pragma once
#include "pdk_types.h"
#include "tdata.h"

// The code a menu code runs on this host: 205 runs tool 13 (113) from host version 0x04000000 on,
// the menu then labelling it with tool 13's name; every other code itself. A preset for a run is
// made for the tool of this code.
int CodeToRun(int code);
// The tool of the table (tool + 100 x variant) a menu code runs on this host, through CodeToRun:
// 205 is 113 there, Beam Breaker (2) and Text Expression Sorter (4) run tools 8 and 9, other codes
// below 100 open dialogs of their own and give 0. The menu's listing, the options shown for a code
// and its run all take the tool from here.
int ToolCodeToRun(int code);
// Runs a tool code; true when the run returned exactly 1. The flags, the preset and startUndo go
// to the tool's run unchanged (see MiscDialog). A code whose run is still in progress further up
// the call chain is refused.
bool callform(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions, bool modeless,
              TData (*preset)[kOptionValues], bool startUndo);
