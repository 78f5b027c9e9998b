// Keyboard state through the platform's key map.
#include "hvx_keys.h"

#include "fxcalls.h"

#include <cstring>

namespace {

// Bits of the key map's second word in host order.
constexpr uint32_t SHIFT = 0x1, OPTION = 0x4, CONTROL = 0x8, COMMAND = 0x8000, ESCAPE = 0x2000,
                   PERIOD = 0x800000;
constexpr int PERIOD_KEY = 47;
constexpr uint64_t COMMAND_FLAG = uint64_t(1) << 20;

struct KeyMap {
    uint8_t bytes[16];
};

KeyMap CurrentKeys() {
    KeyMap map;
    // Cleared first, so bytes the call leaves unwritten read as keys that are up.
    std::memset(&map, 0, sizeof map);
    MacKeys_GetKeyMap(map.bytes, FX_VERSION);
    return map;
}

} // namespace

uint32_t pHVX_KeyMapToHost(uint32_t w) {
    // Reverses the byte order: 0x11223344 becomes 0x44332211.
    return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

uint32_t BigEndianLong(uint32_t w) {
    return pHVX_KeyMapToHost(w);
}

short pHVX_KeyPressed() {
    KeyMap map = CurrentKeys();
    uint32_t word;
    // Bytes 4 to 7 hold key codes 32 to 63. After the swap on a little-endian host, PERIOD is bit
    // 7 of byte 5, which is code 5 * 8 + 7 = 47.
    std::memcpy(&word, map.bytes + 4, sizeof word);
    const uint32_t k = pHVX_KeyMapToHost(word);
    const bool shift = k & SHIFT, option = k & OPTION, control = k & CONTROL, command = k & COMMAND,
               period = k & PERIOD, escape = k & ESCAPE;
    short mask = 0;
    if (option && !shift && !control && !command) mask |= HVX_KEY_OPTION;
    if (shift && !control && !command && !option) mask |= HVX_KEY_SHIFT;
    // The period is excluded here and in the next test, so Command-period reports only the cancel
    // bit.
    if (command && !shift && !control && !option && !period) mask |= HVX_KEY_COMMAND;
    if (control && command && !shift && !option && !period) mask |= HVX_KEY_CONTROL_COMMAND;
    if ((command && period) || escape) mask |= HVX_KEY_CANCEL;
    return mask;
}

bool KbdUtilKeyIsDown(char keyCode) {
    if (keyCode < 0) return false;
    KeyMap map = CurrentKeys();
    return (map.bytes[keyCode >> 3] >> (keyCode & 7)) & 1;
}

bool EventUtilCancelInQueue() {
    // The modifier flags are asked first; the key map is read only while Command is down.
    return (MacKeys_ModifierFlags(FX_VERSION) & COMMAND_FLAG) && KbdUtilKeyIsDown(PERIOD_KEY);
}
