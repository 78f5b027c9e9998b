// Lookup and cache behind the kit forwarders.
#include "fxbinding.h"

#include <atomic>
#include <dlfcn.h>

namespace pdk {
namespace {

void* LookUpInProcess(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}

std::atomic<Resolver> gResolver{LookUpInProcess};
std::atomic<void*> gBound[static_cast<int>(CallId::Count)];

} // namespace

void* BoundCall(CallId id) {
    auto& slot = gBound[static_cast<int>(id)];
    void* fn = slot.load(std::memory_order_acquire);
    if (!fn) {
        // A missing name is looked up again next time: a host may offer it later.
        fn = gResolver.load()(kCallNames[static_cast<int>(id)]);
        if (fn) slot.store(fn, std::memory_order_release);
    }
    return fn;
}

int BindHostBundle() {
    ResetBinding();
    return 1;
}

void SetBindingResolver(Resolver resolver) {
    gResolver.store(resolver ? resolver : LookUpInProcess);
    ResetBinding();
}

void ResetBinding() {
    for (auto& slot : gBound)
        slot.store(nullptr);
}

} // namespace pdk
