// The keyboard as the host sees it now: which keys are held. The platform's key map and the current
// modifier flags are read from it; tests press and release keys by key code.
#pragma once
#include <cstdint>

namespace host::keystate {

// Key codes of the modifier keys (left and right) and of keys the suite asks about.
constexpr uint16_t kKeyCommand = 55, kKeyRightCommand = 54;
constexpr uint16_t kKeyShift = 56, kKeyRightShift = 60;
constexpr uint16_t kKeyOption = 58, kKeyRightOption = 61;
constexpr uint16_t kKeyControl = 59, kKeyRightControl = 62;
constexpr uint16_t kKeyPeriod = 47, kKeyEscape = 53;

// No key held.
void Reset();
// Codes 0..127; others are ignored.
void Press(uint16_t code);
void Release(uint16_t code);
bool IsDown(uint16_t code);
// The kMacMod* bits of the modifier keys held.
uint64_t ModifierFlags();

} // namespace host::keystate
