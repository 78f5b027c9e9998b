// The state of the command being invoked (re-entry counts, the keyboard at the invoke) and the
// queue of host menu commands that tools ask for, run after each tool and command.
#pragma once
#include <cstdint>

// Per menu record: how many runs of its code are in progress further up the call chain.
constexpr int kInPlugInsSlots = 81;
extern int InPlugIns[kInPlugInsSlots];

// The keyboard at the invoke: Option (with general option 5) skips the options dialog; Shift and
// Option together are the macro buttons.
extern bool skipoptions;
extern bool macrobuttons;

// Modifier keys as the invoke reads them from the key map's second word.
struct TInvokeKeys {
    bool command = false, shift = false, option = false;
};
TInvokeKeys ReadInvokeKeys();

// The host-command queue, three deep: an item above 100 is a four-character host command, 1 to
// 100 an item of the old-style menu given by the menu number; 0 = empty.
extern int SimulateMenuNum, SimulateMenuItem;
extern int NextMenuID, NextMenuItem;
extern int SecondNextMenuID, SecondNextMenuItem;

// Host command tags, most significant byte first.
constexpr int32_t HostCommand(char a, char b, char c, char d) {
    return int32_t((uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
                   uint32_t(uint8_t(d)));
}
// Executes a four-character host command, or an old-style menu item (menu, item); the host's
// answer is not used.
void ExecuteHostCommand(int32_t command);
void ExecuteOldMenuItem(int menu, int item);

// Moves the queue up by one entry.
void ShiftSimulationQueue();
// Runs the queued host commands (closing open edits first); true.
bool CheckSimulateMenuNum();
// Empties the queue.
void ClearSimulationQueue();
