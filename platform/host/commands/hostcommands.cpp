// The host's command log, its redraws and the part in front, with their kit calls.
#include "commands/hostcommands.h"

#include "store/kitcalls.h"

namespace host::commands {

struct State {
    std::vector<Executed> log;
    std::vector<std::optional<EREGION>> redraws;
    int32_t part = 0;
};

State& TheState() {
    static State state;
    return state;
}

namespace {

bool Printable(uint32_t c) {
    return c >= 0x20 && c < 0x7F;
}

} // namespace

std::string CommandName(int32_t raw) {
    if (raw < 0) {
        const uint32_t word = uint32_t(-int64_t(raw));
        return "menu " + std::to_string(word >> 16) + " item " + std::to_string(word & 0xFFFF);
    }
    const uint32_t tag = uint32_t(raw);
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint32_t c = (tag >> shift) & 0xFF;
        if (!Printable(c)) return std::to_string(raw);
        name += char(c);
    }
    return name;
}

const std::vector<Executed>& Log() {
    return TheState().log;
}

const std::vector<std::optional<EREGION>>& Redraws() {
    return TheState().redraws;
}

void SetCurrentPart(int32_t part) {
    TheState().part = part < 0 ? 0 : part;
}

int32_t CurrentPart() {
    return TheState().part;
}

void Reset() {
    TheState() = State{};
}

} // namespace host::commands

extern "C" fxresult FX_ExecuteMenuItem(int32_t command, uint32_t) {
    HOST_KIT_CALL(FX_ExecuteMenuItem);
    host::commands::TheState().log.push_back({command, host::commands::CommandName(command)});
    return 1;
}

extern "C" fxresult FX_RedrawMusic(const EREGION* region, uint32_t) {
    HOST_KIT_CALL(FX_RedrawMusic);
    host::commands::TheState().redraws.push_back(region ? std::optional<EREGION>(*region) : std::nullopt);
    return 1;
}

extern "C" int32_t FX_GetCurrentPartID(uint32_t) {
    HOST_KIT_CALL(FX_GetCurrentPartID);
    return host::commands::CurrentPart();
}

HOST_REQUIRE_KIT_CALLS(kCommandCalls, PDK_CALLS_COMMANDS)
HOST_REQUIRE_KIT_CALLS(kPartCalls, PDK_CALLS_PARTS)
