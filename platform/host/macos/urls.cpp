// Recorded web addresses and their kit call.
#include "macos/urls.h"

#include "store/kitcalls.h"

namespace host::urls {
namespace {

// Launching appends the address to one process-wide list, unless refusal is switched on; resetting
// clears both.
struct State {
    std::vector<std::string> opened;
    bool refuse = false;
};

State& S() {
    static State state;
    return state;
}

} // namespace

void Reset() {
    S() = State{};
}

void Refuse(bool refuse) {
    S().refuse = refuse;
}

// This is the live list, not a copy: later launches and resets show through it.
const std::vector<std::string>& Opened() {
    return S().opened;
}

} // namespace host::urls

extern "C" fxresult MacURL_Launch(const char* address, int32_t length, uint32_t) {
    HOST_KIT_CALL(MacURL_Launch);
    if (!address || length <= 0 || host::urls::S().refuse) return 0;
    // Copied by length, so the address needs no terminator.
    host::urls::S().opened.emplace_back(address, size_t(length));
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kUrlCalls, PDK_CALLS_URLS)
