// The host utility library's resources: menu-string packets and the names of measurement units.
#pragma once
#include "pdk_records_menustrings.h"

// Copies the 'FXMP' resource of that id into the packet; false when there is none.
bool FXUtilEnumerateIndString(short id, FXT_MENUSTRING_PACKET* packet);

// The name of a measurement unit (resource string 21000 + unit), in the buffers of
// GetResourceCString and GetResourceCString_UTF16.
const char* GetHostUnitNameFromResource(int unit);
const unsigned short* GetHostUnitNameFromResource_UTF16(int unit);
