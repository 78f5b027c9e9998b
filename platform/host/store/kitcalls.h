// The kit's calls as the host exports them: every call of the kit's list declared with C linkage
// (so a definition whose signature drifts from the list does not compile), one number per call,
// and the test-only withdrawal of a call.
//
// A withdrawn call returns 0 (null) at once, as a host without that call would appear to the
// suite. Every host definition of a kit call begins with HOST_KIT_CALL(its name).
#pragma once
#include "pdk_calls.h"

#define HOST_DECLARE_KIT_CALL(name, result, params) extern "C" result name params;
PDK_ALL_CALLS(HOST_DECLARE_KIT_CALL)
#undef HOST_DECLARE_KIT_CALL

// Withdraws (or restores) the kit call of that name; 0 when the host has no call of that name.
extern "C" int FXHost_Withdraw(const char* name, bool withdrawn);

namespace host {

enum class KitCall : int {
#define HOST_KIT_CALL_ID(name, result, params) name,
    PDK_ALL_CALLS(HOST_KIT_CALL_ID)
#undef HOST_KIT_CALL_ID
        Count
};

const char* KitCallName(KitCall call);
bool Withdrawn(KitCall call);
// Restores every withdrawn call.
void RestoreAllCalls();

} // namespace host

#define HOST_KIT_CALL(name)                                                                                  \
    if (host::Withdrawn(host::KitCall::name)) return {                                                       \
        }

// Makes the host fail to link unless every call of the list is defined (put one per list, at the
// end of the file defining its calls).
#define HOST_KIT_CALL_ADDRESS(name, result, params) reinterpret_cast<void*>(&name),
#define HOST_REQUIRE_KIT_CALLS(table, LIST)                                                                  \
    namespace host {                                                                                         \
    extern void* const table[];                                                                              \
    void* const table[] = {LIST(HOST_KIT_CALL_ADDRESS)};                                                     \
    }
