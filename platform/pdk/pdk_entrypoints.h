// The host's view of a plug-in: the entry points a plug-in library exports with C linkage, the
// types of their functions as the host looks them up by name, and the record the host hands over
// when it asks for a menu item.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pdk_types.h"

extern "C" {
// The host's version word; the plug-in returns it unchanged.
uint32_t HostExtensionVersion(uint32_t version);
// Initialises the plug-in; *ok = 1 and result 1 on success.
uint32_t HostExtensionInit(OpaqueCocoaWindow* window, uint32_t* ok);
// The 8-bit form of the enumeration (record of unknown size): 0 = no items through it.
int16_t HostExtensionEnumerate(OpaqueCocoaWindow* window, int16_t index, void* record);
// Fills the record (an FXEnumRecord) of item index and returns 1; 0 when index is past the last item.
int16_t HostExtensionEnumerate_UTF16(OpaqueCocoaWindow* window, int16_t index, uint16_t* record);
// Whether item index is enabled (nonzero).
int16_t HostExtensionGetMenuStatus(int16_t index);
// Runs item index on the selection (null when nothing is selected) and the document's region.
int16_t HostExtensionInvoke(OpaqueCocoaWindow* window, int16_t index, EREGION* selection, EREGION* document);
// Shuts the plug-in down.
void HostExtensionTerminate(OpaqueCocoaWindow* window);
}

namespace pdk {

using ExtensionVersionFn = decltype(&HostExtensionVersion);
using ExtensionInitFn = decltype(&HostExtensionInit);
using ExtensionEnumerateFn = decltype(&HostExtensionEnumerate);
using ExtensionEnumerateUTF16Fn = decltype(&HostExtensionEnumerate_UTF16);
using ExtensionGetMenuStatusFn = decltype(&HostExtensionGetMenuStatus);
using ExtensionInvokeFn = decltype(&HostExtensionInvoke);
using ExtensionTerminateFn = decltype(&HostExtensionTerminate);

// The names the host looks up, in the order of the declarations above.
inline constexpr const char* kEntryPointNames[] = {
    "HostExtensionVersion",         "HostExtensionInit",          "HostExtensionEnumerate",
    "HostExtensionEnumerate_UTF16", "HostExtensionGetMenuStatus", "HostExtensionInvoke",
    "HostExtensionTerminate",
};

} // namespace pdk

// The enumeration record, UTF-16 units in the host's byte order. Each name has room for 128 units;
// a plug-in writes at most 64 (63 and a terminating zero) and leaves the rest as the host gave it.
// Bytes 772 and 773 are the host's.
#pragma pack(push, 1)
struct FXEnumRecord {
    uint16_t fullName[128];  // the item's menu name
    uint16_t shortName[128]; // the name without its prefix
    uint16_t shortName2[128];
    uint16_t hostFlag;
    uint16_t zero770;
    uint16_t hostOwned772;
    uint16_t zero774;
    uint16_t zero776;
};
#pragma pack(pop)
static_assert(sizeof(FXEnumRecord) == 778);
static_assert(offsetof(FXEnumRecord, fullName) == 0);
static_assert(offsetof(FXEnumRecord, shortName) == 256);
static_assert(offsetof(FXEnumRecord, shortName2) == 512);
static_assert(offsetof(FXEnumRecord, hostFlag) == 768);
static_assert(offsetof(FXEnumRecord, zero770) == 770);
static_assert(offsetof(FXEnumRecord, hostOwned772) == 772);
static_assert(offsetof(FXEnumRecord, zero774) == 774);
static_assert(offsetof(FXEnumRecord, zero776) == 776);
constexpr int kEnumNameUnits = 64; // what a plug-in writes of each name, terminator included
