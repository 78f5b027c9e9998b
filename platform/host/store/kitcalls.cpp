// Names of the kit calls and their withdrawal switches.
#include "kitcalls.h"

#include <atomic>
#include <cstring>

namespace host {
namespace {

constexpr const char* kNames[] = {
#define HOST_KIT_CALL_NAME(name, result, params) #name,
    PDK_ALL_CALLS(HOST_KIT_CALL_NAME)
#undef HOST_KIT_CALL_NAME
};
constexpr int kCount = static_cast<int>(KitCall::Count);
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kCount);

std::atomic<bool> gWithdrawn[kCount];

} // namespace

const char* KitCallName(KitCall call) {
    int i = static_cast<int>(call);
    return i >= 0 && i < kCount ? kNames[i] : "";
}

bool Withdrawn(KitCall call) {
    return gWithdrawn[static_cast<int>(call)].load(std::memory_order_relaxed);
}

void RestoreAllCalls() {
    for (auto& w : gWithdrawn)
        w.store(false);
}

} // namespace host

extern "C" int FXHost_Withdraw(const char* name, bool withdrawn) {
    if (!name) return 0;
    for (int i = 0; i < host::kCount; ++i) {
        if (std::strcmp(host::kNames[i], name) == 0) {
            host::gWithdrawn[i].store(withdrawn);
            return 1;
        }
    }
    return 0;
}
