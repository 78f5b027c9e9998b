// The hot-key commands: tools run at once, without their dialogs, on the host's selection, with the
// tool's saved options and the hot key's own settings laid over them in `HotData`.
#pragma once
#include <cstdint>

#include "tdata.h"

// Preset options of the hot-key commands.
extern TData HotData[kOptionValues];

// Align/Move (tool 29) vertically by direction x general option 2 (keypad "+" 1, "-" -1, "*" 0).
void HotKeyAlign(int direction);
// Add/Remove space in measure (tool 4), or Expand/Compress Spacing (tools 18 and 19), by amount.
// mode 2: neither Option; 1: Option without Control; 0: Option with Control.
void HotKeyExpand(int amount, bool modifier, int mode);
// The spacing hot keys: Shift (without Command) with keypad "+" or "-"; true when it handled the key.
bool ProcessMainMuvoraHotKeys2014(unsigned long modifierFlags, int keyCode);
// The monitor's hot keys by key code: Option-Up / Option-Down run Cross-Staff (tool 85) towards the
// staff above / below; keypad "*", "+", "-" align.
void RunHotKey(int keyCode);
