// Classic resources of the plug-in (type and id, raw bytes), as the Resource Manager of the old
// platform would serve them. The suite's bundle ships none, so the table starts empty; tests add
// the resources they need.
#pragma once
#include <cstdint>
#include <vector>

#include "pdk_types.h"

namespace host::classicres {

void Clear();
void Set(EXTAG type, int16_t id, std::vector<uint8_t> bytes);

} // namespace host::classicres
