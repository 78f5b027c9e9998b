// The classic-resource table and its kit call.
#include "macos/classicresources.h"

#include "store/kitcalls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace host::classicres {
namespace {

// Built on first use, so it is ready even for a call made during static initialisation.
std::map<std::pair<EXTAG, int16_t>, std::vector<uint8_t>>& Table() {
    static std::map<std::pair<EXTAG, int16_t>, std::vector<uint8_t>> table;
    return table;
}

} // namespace

void Clear() {
    Table().clear();
}

void Set(EXTAG type, int16_t id, std::vector<uint8_t> bytes) {
    Table()[{type, id}] = std::move(bytes);
}

} // namespace host::classicres

// The size is the buffer's room on entry and the resource's full length on return: 10 bytes with
// room for 4 copy 4 and report 10. A null buffer asks for the length alone. An absent resource
// returns 0 and leaves the size untouched.
extern "C" fxresult MacRes_Get1Resource(EXTAG type, int16_t id, void* buffer, int32_t* size, uint32_t) {
    HOST_KIT_CALL(MacRes_Get1Resource);
    if (!size) return 0;
    auto& table = host::classicres::Table();
    auto it = table.find({type, id});
    if (it == table.end()) return 0;
    const std::vector<uint8_t>& bytes = it->second;
    if (buffer)
        std::memcpy(buffer, bytes.data(),
                    std::min<size_t>(bytes.size(), size_t(std::max<int32_t>(*size, 0))));
    *size = int32_t(bytes.size());
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kClassicResourceCalls, PDK_CALLS_CLASSICRES)
