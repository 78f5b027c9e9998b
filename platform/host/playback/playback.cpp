// The host's playback calls, recorded in order and never played.
#include "playback/playback.h"

#include "store/kitcalls.h"

namespace host::playback {
namespace {

// Built on first use, so recording does not depend on the initialization order of other globals.
std::vector<Request>& Log() {
    static std::vector<Request> log;
    return log;
}

} // namespace

// This is the live log, not a copy: a later FX_Playback may reallocate it and invalidate
// references to its elements.
const std::vector<Request>& Requests() {
    return Log();
}

std::string RequestText(const Request& r) {
    return "playback: measures " + std::to_string(r.firstMeasure) + "-" + std::to_string(r.lastMeasure) +
           ", staff list " + std::to_string(r.staffList);
}

void ResetRequests() {
    Log().clear();
}

} // namespace host::playback

extern "C" fxresult FX_Playback(int16_t firstMeasure, int16_t lastMeasure, int32_t, uint16_t staffList,
                                uint32_t) {
    HOST_KIT_CALL(FX_Playback);
    // The unnamed third argument is not kept.
    host::playback::Log().push_back({firstMeasure, lastMeasure, staffList});
    return 1;
}
