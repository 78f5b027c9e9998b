// The suite's binding of the host kit: one forwarder per FX_* call of the kit's list.
// Each forwarder looks up its own name in the process on first use, keeps the pointer
// and forwards; when the host lacks the name it returns zero (null, or nothing for a procedure).
#pragma once
#include "pdk_calls.h"

#include <tuple>
#include <type_traits>

namespace pdk {

// One number per kit call, in list order.
enum class CallId : int {
#define PDK_CALL_ID(name, result, params) name,
    PDK_ALL_CALLS(PDK_CALL_ID)
#undef PDK_CALL_ID
        Count
};

// How a name is found; the default searches the process's global scope.
using Resolver = void* (*)(const char* name);

// The kit's name of each call, by number.
inline constexpr const char* kCallNames[] = {
#define PDK_CALL_NAME(name, result, params) #name,
    PDK_ALL_CALLS(PDK_CALL_NAME)
#undef PDK_CALL_NAME
};

// The host's function for one call, resolved once; null when the host lacks it.
void* BoundCall(CallId id);

// Binds the suite to the host bundle: the loaded library that exports the kit's calls, else the
// main program when it exports them itself; every kit call is then looked up in that bundle alone,
// and any pointer kept from an earlier binding is forgotten. 1; 0 when no host bundle exists, and
// then nothing is bound (every call answers 0).
int BindHostBundle();
// The bundle found, null before a binding or when none exists.
void* HostBundle();

// Test seam: how the host bundle is found (by its kit call's address; null restores the default).
void SetBundleProbe(Resolver probe);

// Test seams: substitute the lookup (null restores the default) and forget every kept pointer.
void SetBindingResolver(Resolver resolver);
void ResetBinding();

// The calls that store what the suite hands them or change a frame it holds: a 0 from one means the
// document lacks something the run meant to write. (A delete is refused in the ordinary course for
// what is not there, the end of many a loop: it counts only when the record or entry is there.)
constexpr bool StoresData(CallId id) {
    return id == CallId::FX_SaveEData || id == CallId::FX_CreateEData || id == CallId::FX_SaveTGF ||
           id == CallId::FX_InsertEXENTRY || id == CallId::FX_DeleteEXENTRY ||
           id == CallId::FX_DeleteEXENTRY_PreservingEnharmonics;
}
// The stores the host refused since the plug-in was loaded; a run compares the count before and
// after its work.
long RefusedStores();
void CountRefusedStore();
// Sets the count back to `count`: the refusals since were dealt with where they happened.
void ForgetRefusedStores(long count);
// Counts the refused delete of a record when the record is there.
void CountRefusedDelete(EXTAG tag, const EDataID* key, uint32_t version);

template <CallId Id, typename Signature> struct Forwarder;
template <CallId Id, typename Result, typename... Args> struct Forwarder<Id, Result(Args...)> {
    static Result call(Args... args) {
        auto* fn = reinterpret_cast<Result (*)(Args...)>(BoundCall(Id));
        if constexpr (std::is_void_v<Result>) {
            if (fn) fn(args...);
        } else {
            if (!fn) return Result{};
            const Result result = fn(args...);
            if constexpr (Id == CallId::FX_DeleteEXENTRY ||
                          Id == CallId::FX_DeleteEXENTRY_PreservingEnharmonics) {
                // The host refuses a delete past the frame's entries: only one of entries it holds counts.
                const auto [frame, index, count, version] = std::tuple<Args...>(args...);
                if (!result && frame && index >= 0 && index < frame->count && count >= 1) CountRefusedStore();
            } else if constexpr (Id == CallId::FX_DeleteEData) {
                const auto [tag, key, version] = std::tuple<Args...>(args...);
                if (!result) CountRefusedDelete(tag, key, version);
            } else if constexpr (StoresData(Id)) {
                if (!result) CountRefusedStore();
            }
            return result;
        }
    }
};

// The forwarders: pdk::FX_LoadEData(...) and so on, called like the host's own functions.
#define PDK_FORWARDER(name, result, params)                                                                  \
    inline constexpr auto& name = Forwarder<CallId::name, result params>::call;
PDK_ALL_CALLS(PDK_FORWARDER)
#undef PDK_FORWARDER

} // namespace pdk
