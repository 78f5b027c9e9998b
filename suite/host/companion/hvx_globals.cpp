// Settings, notify hooks and the resource-file id of the companion library.
#include "hvx_globals.h"

#include "hvx_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Holds the companion library's settings as eight 16-bit words and its notify hooks as an array of
// exactly the listed length. The getters read the words through pHALVREN_GetGlobals, while the
// setters write them directly. Hooks are added and removed by replacing the array, and
// NotifyHook_SendEvent calls them in the order they were added. Nothing here locks this shared
// state.
int16_t HalvrenGlobals[8] = {};
HVXNotifyHook* NotifyHookArray = nullptr;
short NotifyHookArrayElements = 0;
int16_t macRezFileID = 0;

namespace {

constexpr short LAST_LANGUAGE = 12;

// The size field occupies word 0 of the structure, so word has the same index here as in
// HalvrenGlobals.
short Setting(int word) {
    HVX_HALVRENGLOBALS g;
    std::memset(&g, 0, sizeof g);
    g.size = sizeof g;
    pHALVREN_GetGlobals(&g);
    int16_t words[8];
    std::memcpy(words, &g, sizeof words);
    return words[word];
}

} // namespace

short pHALVREN_GetGlobals(HVX_HALVRENGLOBALS* out) {
    if (!out) return HVX_NULL_POINTER;
    // The caller must set the size in the first two bytes beforehand. It decides how much is
    // filled: 8 gives words 1 to 3, 12 gives 1 to 5 and 16 gives 1 to 7.
    uint16_t size;
    std::memcpy(&size, out, sizeof size);
    if (size != 8 && size != 12 && size != 16) return HVX_WRONG_SIZE;
    std::memcpy(reinterpret_cast<char*>(out) + 2, &HalvrenGlobals[1], size_t(size) - 2);
    return HVX_OK;
}

short pHVX_Allow2ndMonitor() {
    return Setting(1);
}
short pHVX_ULWhenNeeded() {
    return Setting(2);
}
short pHVX_UserLanguage() {
    // Clamped on reading as well as in SetUserLanguage, since the word can also be written
    // directly: 20 reads as 12, -1 as 0.
    return std::clamp<short>(Setting(3), 0, LAST_LANGUAGE);
}
short pHVX_ReturnFocusToHost() {
    return Setting(4);
}
short pHVX_NonFocusCollapse() {
    return Setting(5);
}

void SetAllow2ndMonitor(short v) {
    HalvrenGlobals[1] = v;
}
void SetULWhenNeeded(short v) {
    HalvrenGlobals[2] = v;
}
void SetUserLanguage(short v) {
    HalvrenGlobals[3] = std::clamp<short>(v, 0, LAST_LANGUAGE);
}
void SetReturnFocusToHost(short v) {
    HalvrenGlobals[4] = v;
}
void SetNonFocusCollapse(short v) {
    HalvrenGlobals[5] = v;
}
void SetGlobalDefaults() {
    const int16_t defaults[7] = {0, 1, 0, 0, 1, 0, 60};
    // Shifted by one past word 0, so the ones land in words 2 and 5.
    std::copy(defaults, defaults + 7, HalvrenGlobals + 1);
}

void WriteGlobals() {}
void ReadGlobals() {}

short pHALVREN_SetNotifyHook(HVXNotifyHook hook, short add) {
    if (!hook) return 0;
    HVXNotifyHook* end = NotifyHookArray + NotifyHookArrayElements;
    bool listed = NotifyHookArray && std::find(NotifyHookArray, end, hook) != end;
    if (add) {
        // Adding a listed hook succeeds without a second entry. Removal relies on this: its new
        // array has room for exactly one entry fewer.
        if (listed) return 1;
        auto* grown = new HVXNotifyHook[size_t(NotifyHookArrayElements) + 1];
        std::copy(NotifyHookArray, end, grown);
        grown[NotifyHookArrayElements] = hook;
        delete[] NotifyHookArray;
        NotifyHookArray = grown;
        ++NotifyHookArrayElements;
        return 1;
    }
    if (!listed) return 0;
    if (NotifyHookArrayElements > 1) {
        auto* shrunk = new HVXNotifyHook[size_t(NotifyHookArrayElements) - 1];
        std::remove_copy(NotifyHookArray, end, shrunk, hook);
        delete[] NotifyHookArray;
        NotifyHookArray = shrunk;
        --NotifyHookArrayElements;
    } else {
        // Removing the last hook returns to the null, zero-length state instead of keeping an
        // empty array.
        NotifyHook_Cleanup();
    }
    return 1;
}

// Frees nothing, so it must run only when no array is held, as after the delete in
// NotifyHook_Cleanup.
void NotifyHook_Init() {
    NotifyHookArray = nullptr;
    NotifyHookArrayElements = 0;
}

void NotifyHook_Cleanup() {
    delete[] NotifyHookArray;
    NotifyHook_Init();
}

void NotifyHook_SendEvent(HVX_NOTIFYEVENTS event, int value, const void* data) {
    // A hook may change the list: call a copy of it.
    std::vector<HVXNotifyHook> copy;
    // A hook removed during the round is still called in it if its turn had not come; one added
    // waits for the next event.
    if (NotifyHookArray) copy.assign(NotifyHookArray, NotifyHookArray + NotifyHookArrayElements);
    for (HVXNotifyHook hook : copy)
        hook(int(event), value, data);
}

void StoreMacResFileID(short id) {
    macRezFileID = id;
}
short GetMacResFileID() {
    return macRezFileID;
}
