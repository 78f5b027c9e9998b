// The companion library's keyboard queries: the platform's key map, the modifier keys held now, a
// single key's state, and the user's Command-period cancel.
#pragma once
#include <cstdint>

// The four bytes of a big-endian word in host order.
uint32_t pHVX_KeyMapToHost(uint32_t bigEndian);
uint32_t BigEndianLong(uint32_t bigEndian);

// Bits of pHVX_KeyPressed.
constexpr short HVX_KEY_COMMAND = 0x1;         // Command alone
constexpr short HVX_KEY_SHIFT = 0x12;          // Shift alone (0x2 and 0x10)
constexpr short HVX_KEY_OPTION = 0x4;          // Option alone
constexpr short HVX_KEY_CONTROL_COMMAND = 0x8; // Control with Command
constexpr short HVX_KEY_CANCEL = 0x20;         // Command-period or Escape

// A mask of the modifier keys held now.
short pHVX_KeyPressed();
// The key's bit in the current key map; false for a negative code.
bool KbdUtilKeyIsDown(char keyCode);
// True when Command and the period key are held.
bool EventUtilCancelInQueue();
