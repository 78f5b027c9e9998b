// Held keys, the key map and the modifier flags, with their kit calls.
#include "people/keystate.h"

#include <bitset>
#include <cstring>

#include "pdk_events.h"
#include "store/kitcalls.h"

namespace host::keystate {
namespace {

// Holds the state of 128 key codes in one shared bitset, from which the key map and the modifier
// flags are both computed on request, so the two agree.
constexpr size_t KEYS = 128;

std::bitset<KEYS>& Held() {
    static std::bitset<KEYS> held;
    return held;
}

} // namespace

void Reset() {
    Held().reset();
}

void Press(uint16_t code) {
    if (code < KEYS) Held().set(code);
}

void Release(uint16_t code) {
    if (code < KEYS) Held().reset(code);
}

bool IsDown(uint16_t code) {
    return code < KEYS && Held().test(code);
}

uint64_t ModifierFlags() {
    uint64_t flags = 0;
    // Left and right keys share a flag, which stays set until both are released.
    if (IsDown(kKeyShift) || IsDown(kKeyRightShift)) flags |= kMacModShift;
    if (IsDown(kKeyControl) || IsDown(kKeyRightControl)) flags |= kMacModControl;
    if (IsDown(kKeyOption) || IsDown(kKeyRightOption)) flags |= kMacModOption;
    if (IsDown(kKeyCommand) || IsDown(kKeyRightCommand)) flags |= kMacModCommand;
    return flags;
}

} // namespace host::keystate

extern "C" fxresult MacKeys_GetKeyMap(uint8_t* map, uint32_t) {
    HOST_KIT_CALL(MacKeys_GetKeyMap);
    if (!map) return 0;
    // The caller's buffer must hold 16 bytes, one bit for each of the 128 codes.
    std::memset(map, 0, 16);
    for (uint16_t code = 0; code < 128; ++code)
        if (host::keystate::IsDown(code)) map[code >> 3] = uint8_t(map[code >> 3] | (1u << (code & 7)));
    return 1;
}

extern "C" uint64_t MacKeys_ModifierFlags(uint32_t) {
    HOST_KIT_CALL(MacKeys_ModifierFlags);
    return host::keystate::ModifierFlags();
}

HOST_REQUIRE_KIT_CALLS(kKeyStateCalls, PDK_CALLS_KEYSTATE)
