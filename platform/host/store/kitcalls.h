// The kit's calls as the host exports them: every call of the kit's list declared with C linkage
// (so a definition whose signature drifts from the list does not compile), one number per call,
// the test-only withdrawal of a call, and the test-only refusal of the N-th call of a class.
//
// A withdrawn call returns 0 (null) at once, as a host without that call would appear to the
// suite; a refused call does the same once, as the kit answers a call it cannot carry out (nothing
// loaded, nothing stored). Every host definition of a kit call begins with HOST_KIT_CALL(its name)
// (or asks Answers itself, to log what it refused).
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

// The classes of calls a test can have refused: loads (records, record walks, entry frames), writes
// (every call that changes the document: saves, creates, deletes, inserts, the host's edits of
// entries and music) and any call but the freeing of a frame, whose answer is null either way.
enum class CallClass : int { Load, Write, Any, Count };
bool InClass(KitCall call, CallClass kind);
// The suite's kit calls by class since the counts were last reset. A call the host makes for its
// own work counts for nothing (OwnCalls).
struct CallCounts {
    long long loads = 0, writes = 0, all = 0;
    const char* refused = nullptr; // the call refused, once it was made
};
CallCounts CountedCalls();
// Resets the counts and takes back the refusal and the bound.
void ResetCallCounts();
// The `n`-th call of the class from now (1 = the next) is refused; 0 takes the refusal back.
void RefuseAt(CallClass kind, long long n);
// A run that makes more than `calls` kit calls is stopped with a message on stderr, as a loop that
// does not end would hang the host (0: no bound).
void BoundCalls(long long calls);
// Whether this call goes through: not withdrawn and not the one refused. Counts it.
bool Answers(KitCall call);
// The kit calls the host makes for its own work while this lives count for nothing and are never
// refused (a host call built on other calls, the people's answers played from a script).
class OwnCalls {
  public:
    OwnCalls();
    ~OwnCalls();
    OwnCalls(const OwnCalls&) = delete;
    OwnCalls& operator=(const OwnCalls&) = delete;
};

} // namespace host

#define HOST_KIT_CALL(name)                                                                                  \
    if (!host::Answers(host::KitCall::name)) return {                                                        \
        }

// Makes the host fail to link unless every call of the list is defined (put one per list, at the
// end of the file defining its calls).
#define HOST_KIT_CALL_ADDRESS(name, result, params) reinterpret_cast<void*>(&name),
#define HOST_REQUIRE_KIT_CALLS(table, LIST)                                                                  \
    namespace host {                                                                                         \
    extern void* const table[];                                                                              \
    void* const table[] = {LIST(HOST_KIT_CALL_ADDRESS)};                                                     \
    }
