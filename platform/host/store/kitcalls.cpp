// Names of the kit calls, their withdrawal switches and the refusal of the N-th call of a class.
#include "kitcalls.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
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

// The suite calls the kit from one thread; the counts need no more than that.
struct Refusals {
    CallCounts counts;
    CallClass kind = CallClass::Any;
    long long at = 0;    // the class's count at which the call is refused; 0: none
    long long bound = 0; // the count of all calls past which the run is stopped; 0: no bound
    long long calls = 0; // the calls the bound allows
    int depth = 0;       // OwnCalls alive
};
Refusals gRefusals;

long long& Count(CallCounts& c, CallClass kind) {
    return kind == CallClass::Load ? c.loads : kind == CallClass::Write ? c.writes : c.all;
}

} // namespace

bool InClass(KitCall call, CallClass kind) {
    switch (kind) {
    case CallClass::Load:
        return call == KitCall::FX_LoadEData || call == KitCall::FX_NextEData ||
               call == KitCall::FX_PreviousEData || call == KitCall::FX_LoadTGF;
    case CallClass::Write:
        switch (call) {
        case KitCall::FX_SaveEData:
        case KitCall::FX_CreateEData:
        case KitCall::FX_DeleteEData:
        case KitCall::FX_SaveTGF:
        case KitCall::FX_InsertEXENTRY:
        case KitCall::FX_DeleteEXENTRY:
        case KitCall::FX_DeleteEXENTRY_PreservingEnharmonics:
        case KitCall::FX_ReduceEntries:
        case KitCall::FX_RebarRegion:
        case KitCall::FX_ExecuteMenuItem:
        case KitCall::FX_CopyCutMusic:
        case KitCall::FX_InsertMergeMusic:
            return true;
        default:
            return false;
        }
    case CallClass::Any:
        // A freed frame answers null whether or not it was freed, and the layout has no answer.
        return call != KitCall::FX_FreeTGF && call != KitCall::FX_UpdateLayout;
    case CallClass::Count:
        break;
    }
    return false;
}

namespace {
// Each call's classes, a bit a class: every kit call is checked, so it reads them instead of asking.
// Made at the first call, so that a call made while the program starts finds them too.
const std::array<uint8_t, kCount>& ClassBits() {
    static const auto bits = [] {
        std::array<uint8_t, kCount> made{};
        for (int i = 0; i < kCount; ++i)
            for (CallClass kind : {CallClass::Load, CallClass::Write, CallClass::Any})
                if (InClass(KitCall(i), kind)) made[size_t(i)] |= uint8_t(1u << int(kind));
        return made;
    }();
    return bits;
}
} // namespace

CallCounts CountedCalls() {
    return gRefusals.counts;
}

void ResetCallCounts() {
    const int depth = gRefusals.depth;
    gRefusals = Refusals{};
    gRefusals.depth = depth;
}

void RefuseAt(CallClass kind, long long n) {
    gRefusals.kind = kind;
    gRefusals.at = n > 0 ? Count(gRefusals.counts, kind) + n : 0;
}

void BoundCalls(long long calls) {
    gRefusals.bound = calls > 0 ? gRefusals.counts.all + calls : 0;
    gRefusals.calls = calls;
}

bool Answers(KitCall call) {
    if (Withdrawn(call)) return false;
    Refusals& r = gRefusals;
    if (r.depth > 0) return true;
    bool refused = false;
    const unsigned classes = ClassBits()[size_t(call)];
    for (CallClass kind : {CallClass::Load, CallClass::Write, CallClass::Any}) {
        if (!(classes & (1u << int(kind)))) continue;
        const long long n = ++Count(r.counts, kind);
        if (kind == r.kind && n == r.at) refused = true;
    }
    if (refused) r.counts.refused = KitCallName(call);
    if (r.bound > 0 && r.counts.all > r.bound) {
        std::fprintf(stderr, "host: the run went past %lld kit calls (at %s); it was stopped\n", r.calls,
                     KitCallName(call));
        std::fflush(stderr);
        std::abort();
    }
    return !refused;
}

OwnCalls::OwnCalls() {
    ++gRefusals.depth;
}

OwnCalls::~OwnCalls() {
    --gRefusals.depth;
}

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
