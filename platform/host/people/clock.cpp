// The virtual clock, its timers and their kit calls.
#include "people/clock.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "store/kitcalls.h"

namespace host::clock {
namespace {

struct Timer {
    double due = 0;
    double interval = 0; // 0: fires once
    MacTimerProc proc = nullptr;
    void* data = nullptr;
    uint64_t order = 0; // timers due at the same time fire in the order installed
};

struct Clock {
    double now = 0;
    std::map<uintptr_t, Timer> timers;
    uintptr_t next = 0x20000; // handles are never given out twice
    uint64_t installed = 0;
};

Clock& C() {
    static Clock clock;
    return clock;
}

// Repeating timers tick at least this far apart, so no advance can turn into an endless run.
constexpr double kShortestInterval = 0.001;

// The timer due first, not after `until`; 0 when none.
uintptr_t NextDue(double until) {
    uintptr_t best = 0;
    const Timer* b = nullptr;
    for (const auto& [id, t] : C().timers) {
        if (t.due > until) continue;
        if (!b || t.due < b->due || (t.due == b->due && t.order < b->order)) {
            best = id;
            b = &t;
        }
    }
    return best;
}

size_t FireUntil(double until) {
    size_t ticks = 0;
    while (uintptr_t id = NextDue(until)) {
        Timer& t = C().timers.at(id);
        if (t.due > C().now) C().now = t.due;
        MacTimerProc proc = t.proc;
        void* data = t.data;
        // Rescheduled before the call, so the callback sees itself as installed and may remove itself.
        if (t.interval > 0)
            t.due += t.interval;
        else
            C().timers.erase(id);
        ++ticks;
        if (proc) proc(reinterpret_cast<void*>(id), data);
    }
    return ticks;
}

} // namespace

void Reset() {
    C() = Clock{};
}

double Now() {
    return C().now;
}

void Idle() {
    FireUntil(C().now);
}

size_t Advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return FireUntil(C().now);
    const double until = C().now + seconds;
    size_t ticks = FireUntil(until);
    C().now = until;
    return ticks;
}

size_t RunUntilQuiet(double limit, double step) {
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(limit)) return 0;
    size_t ticks = FireUntil(C().now);
    for (double passed = 0; !C().timers.empty() && passed < limit; passed += step)
        ticks += Advance(step);
    return ticks;
}

size_t TimerCount() {
    return C().timers.size();
}

} // namespace host::clock

using namespace host::clock;

extern "C" double MacClock_Now(uint32_t) {
    HOST_KIT_CALL(MacClock_Now);
    return Now();
}

extern "C" void* MacTimer_Install(double delay, double interval, MacTimerProc proc, void* userData,
                                  uint32_t) {
    HOST_KIT_CALL(MacTimer_Install);
    if (!proc || !std::isfinite(delay) || !std::isfinite(interval)) return nullptr;
    Timer t;
    t.due = C().now + (delay > 0 ? delay : 0);
    t.interval = interval > 0 ? std::max(interval, kShortestInterval) : 0;
    t.proc = proc;
    t.data = userData;
    t.order = C().installed++;
    uintptr_t id = C().next++;
    C().timers.emplace(id, t);
    return reinterpret_cast<void*>(id);
}

extern "C" fxresult MacTimer_Remove(void* timer, uint32_t) {
    HOST_KIT_CALL(MacTimer_Remove);
    return C().timers.erase(reinterpret_cast<uintptr_t>(timer)) ? 1 : 0;
}

HOST_REQUIRE_KIT_CALLS(kClockCalls, PDK_CALLS_CLOCK)
