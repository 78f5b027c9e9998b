// The companion library's own state: its settings as handed out to callers, the notify-hook
// registry, the resource-file id and the empty settings hooks kept for callers of older versions.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct HVX_HALVRENGLOBALS {
    uint16_t size;            // +0 8, 12 or 16: how many of the settings below the caller wants
    int16_t allow2ndMonitor;  // +2
    int16_t ulWhenNeeded;     // +4 underline when needed
    int16_t userLanguage;     // +6
    int16_t returnFocus;      // +8 return focus to the host
    int16_t nonFocusCollapse; // +10
    int16_t setting6;         // +12
    int16_t setting7;         // +14
};
#pragma pack(pop)
static_assert(sizeof(HVX_HALVRENGLOBALS) == 16);
static_assert(offsetof(HVX_HALVRENGLOBALS, userLanguage) == 6);
static_assert(offsetof(HVX_HALVRENGLOBALS, setting7) == 14);

// The library's settings, eight words of which word 0 is not used; all zero until set.
extern int16_t HalvrenGlobals[8];

// Copies the settings the size field asks for (words 1-3, 1-5 or 1-7). HVX_OK, HVX_NULL_POINTER or
// HVX_WRONG_SIZE.
short pHALVREN_GetGlobals(HVX_HALVRENGLOBALS* out);
short pHVX_Allow2ndMonitor();
short pHVX_ULWhenNeeded();
short pHVX_UserLanguage(); // 0..12
short pHVX_ReturnFocusToHost();
short pHVX_NonFocusCollapse();
void SetAllow2ndMonitor(short v);
void SetULWhenNeeded(short v);
void SetUserLanguage(short v); // clamped to 0..12
void SetReturnFocusToHost(short v);
void SetNonFocusCollapse(short v);
void SetGlobalDefaults();
// Kept for callers; they do nothing.
void WriteGlobals();
void ReadGlobals();

// Events sent to notify hooks.
enum HVX_NOTIFYEVENTS : int { HVX_NOTIFY_NONE = 0 };
using HVXNotifyHook = int (*)(int event, int value, const void* data);
extern HVXNotifyHook* NotifyHookArray;
extern short NotifyHookArrayElements;
// Adds (add nonzero) or removes a hook: 1 when the list then holds it (add) or no longer holds it
// (remove), 0 for a null hook or a hook not listed when removing.
short pHALVREN_SetNotifyHook(HVXNotifyHook hook, short add);
void NotifyHook_Init();
void NotifyHook_Cleanup();
// Calls every listed hook with the three arguments, in list order.
void NotifyHook_SendEvent(HVX_NOTIFYEVENTS event, int value, const void* data);

extern int16_t macRezFileID;
void StoreMacResFileID(short id);
short GetMacResFileID();
