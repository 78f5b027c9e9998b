// Key-event monitors and their kit calls.
#include "people/keys.h"

#include <cstdint>
#include <map>

#include "people/clock.h"
#include "store/kitcalls.h"

namespace host::keys {
namespace {

// Stores key-event monitors and runs key events through them. MacKeys_AddMonitor files a handler
// under a counted handle, and Deliver calls the matching handlers in handle order, giving each the
// event the previous one returned, until one returns null.
struct Monitor {
    uint64_t mask = 0;
    MacKeyMonitor handler = nullptr;
};

struct Monitors {
    std::map<uintptr_t, Monitor> byHandle; // handles count up, so this is also the order installed
    uintptr_t next = 0x30000;
};

Monitors& M() {
    static Monitors monitors;
    return monitors;
}

} // namespace

void Reset() {
    // The handle counter restarts too, so handles from before a reset can be given out again.
    M() = Monitors{};
}

size_t MonitorCount() {
    return M().byHandle.size();
}

bool Deliver(MacKeyEvent event) {
    if (event.timestamp == 0) event.timestamp = host::clock::Now();
    // Type 10 tests mask bit 1024. Shifting by 64 or more is undefined, so such types get 0 and
    // match no monitor.
    const uint64_t bit = event.type < 64 ? uint64_t(1) << event.type : 0;
    // A copy: a handler may add or remove monitors.
    const auto monitors = M().byHandle;
    const MacKeyEvent* current = &event;
    for (const auto& [id, m] : monitors) {
        // The lookup skips monitors that an earlier handler removed; added ones wait for the next
        // event.
        if (!(m.mask & bit) || !M().byHandle.count(id)) continue;
        current = m.handler(current);
        if (!current) return false;
    }
    return true;
}

} // namespace host::keys

extern "C" void* MacKeys_AddMonitor(uint64_t mask, MacKeyMonitor handler, uint32_t) {
    HOST_KIT_CALL(MacKeys_AddMonitor);
    if (!handler) return nullptr;
    uintptr_t id = host::keys::M().next++;
    host::keys::M().byHandle.emplace(id, host::keys::Monitor{mask, handler});
    return reinterpret_cast<void*>(id);
}

extern "C" fxresult MacKeys_RemoveMonitor(void* monitor, uint32_t) {
    HOST_KIT_CALL(MacKeys_RemoveMonitor);
    return host::keys::M().byHandle.erase(reinterpret_cast<uintptr_t>(monitor)) ? 1 : 0;
}

HOST_REQUIRE_KIT_CALLS(kKeyCalls, PDK_CALLS_KEYS)
