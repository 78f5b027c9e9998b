// Where the host calls into the suite (entry points, timer callbacks, the key monitor) nothing may
// escape back into the host as an exception: whatever a call throws is caught there and reported
// with the general error message, and the call gives its fallback result.
#pragma once
#include <utility>

// Shows the general error; anything thrown while showing it is swallowed.
void ReportEscapedException() noexcept;

template <typename Result, typename Fn> Result AtHostBoundary(Result fallback, Fn&& fn) noexcept {
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        ReportEscapedException();
        return fallback;
    }
}

template <typename Fn> void AtHostBoundary(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        ReportEscapedException();
    }
}
