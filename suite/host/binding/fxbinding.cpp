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
std::atomic<long> gRefusedStores{0};

} // namespace

long RefusedStores() {
    return gRefusedStores.load(std::memory_order_relaxed);
}

void CountRefusedDelete(EXTAG tag, const EDataID* key, uint32_t version) {
    int32_t size = 0;
    if (key && FX_LoadEData(tag, key, nullptr, &size, version)) CountRefusedStore();
}

void ForgetRefusedStores(long count) {
    gRefusedStores.store(count, std::memory_order_relaxed);
}

void CountRefusedStore() {
    gRefusedStores.fetch_add(1, std::memory_order_relaxed);
}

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

namespace {

// The kit call every host has; the bundle that exports it is the host.
constexpr const char* kProbe = "FX_LoadEData";

std::atomic<void*> gBundle{nullptr};
std::atomic<Resolver> gProbe{LookUpInProcess};

void* LookUpInBundle(const char* name) {
    void* bundle = gBundle.load();
    return bundle ? dlsym(bundle, name) : nullptr;
}

void* NoHost(const char*) {
    return nullptr;
}

} // namespace

int BindHostBundle() {
    void* found = nullptr;
    Dl_info info{};
    if (void* probe = gProbe.load()(kProbe); probe && dladdr(probe, &info) && info.dli_fname) {
        // Already loaded: this only takes a handle on it. The main program is opened as itself.
        found = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (!found) found = dlopen(nullptr, RTLD_LAZY);
    }
    gBundle.store(found);
    gResolver.store(found ? LookUpInBundle : NoHost);
    ResetBinding();
    return found ? 1 : 0;
}

void* HostBundle() {
    return gBundle.load();
}

void SetBundleProbe(Resolver probe) {
    gProbe.store(probe ? probe : LookUpInProcess);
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
