// Resources of the host utility library through the kit's resource calls.
#include "fxutilresources.h"

#include "fxcalls.h"
#include "resourcestring.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kUnitNames = 21000;

} // namespace

bool FXUtilEnumerateIndString(short id, FXT_MENUSTRING_PACKET* packet) {
    if (!packet) return false;
    FXT_MENUSTRING_PACKET resource;
    int32_t size = sizeof resource;
    if (!MacRes_Get1Resource(TAG_MENUSTRING_RESOURCE, id, &resource, &size, FX_VERSION)) return false;
    // A resource shorter than a packet leaves the rest zero; each string ends within its field, so a
    // reader never runs into the next one.
    resource.name[sizeof resource.name - 1] = 0;
    resource.description[sizeof resource.description - 1] = 0;
    resource.extra[sizeof resource.extra - 1] = 0;
    std::memcpy(packet, &resource, sizeof resource);
    return true;
}

const char* GetHostUnitNameFromResource(int unit) {
    return GetResourceCString((unsigned long)(kUnitNames + unit));
}

const unsigned short* GetHostUnitNameFromResource_UTF16(int unit) {
    return GetResourceCString_UTF16((unsigned long)(kUnitNames + unit));
}
