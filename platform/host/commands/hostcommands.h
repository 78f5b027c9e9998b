// The host's own commands as a plug-in asks for them, its redraws and the part in front. Each
// command and redraw is recorded in order, so a caller can see what was asked for; the commands do
// no work of their own yet.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdk_types.h"

namespace host::commands {

// One command asked for: a four-character command ("MSpN") or an old-style menu item.
struct Executed {
    int32_t raw = 0;  // as passed: the tag, or -((menu << 16) | item)
    std::string name; // "MSpN", or "menu 550 item 10"
};

// The name of a command word as the log shows it.
std::string CommandName(int32_t raw);

const std::vector<Executed>& Log();
// Redraws in order; an empty optional is a redraw of all music.
const std::vector<std::optional<EREGION>>& Redraws();

// The extracted part in front (0 = the score).
void SetCurrentPart(int32_t part);
int32_t CurrentPart();

struct State;
State& TheState();

// Forgets the log and the redraws and brings the score to the front.
void Reset();

} // namespace host::commands
