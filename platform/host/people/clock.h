// The host's virtual clock and its timers. Time moves only when the host says so; due timers fire
// in time order while it advances (or idles), each at its own due time, so a run is repeatable.
// A timer may remove itself, or others, from inside its callback.
#pragma once
#include <cstddef>

#include "pdk_events.h"

namespace host::clock {

// Time 0, no timers.
void Reset();
double Now();
// Fires every timer due by now.
void Idle();
// Moves the clock forward by `seconds`, firing each timer as its time comes; returns the ticks fired.
size_t Advance(double seconds);
// Advances in steps of `step` until no timer is left or `limit` seconds have passed; returns the ticks.
size_t RunUntilQuiet(double limit, double step = 1.0);
size_t TimerCount();

} // namespace host::clock
