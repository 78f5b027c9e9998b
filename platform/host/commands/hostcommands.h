// The host's own commands as a plug-in asks for them, its redraws and the part in front. Each
// command and redraw is recorded in order, so a caller can see what was asked for.
//
// The commands the host knows (FX_ExecuteMenuItem; an old-style menu item is -((menu << 16) | item)):
//   'TOMs' 'TOEd' 'TOSe' 'TOPg' 'MUTi'  switch the current tool (measure, selection (up to 2013 and
//        from 2014), page layout, the utilities' accidental tool); nothing else changes
//   'copy'  the selection's music becomes the current clip (commands/clipboard.h)
//   'past'  the current clip replaces the music from the selection's start ("Paste")
//   'MECl'  the selection's music is cleared ("Clear")
//   'MSpN' 'MSpB'  the host's note spacing over the selection's measures (layout/notespacing.h;
//        "Note Spacing")
// An editing command is an undo edit of its own, named as above, or part of the undo edit open.
//   old-style: menu 550 items 11 'TOMs' and 10 'TOEd'; 212/3 'MUTi'; 213/2 'MSpN'; 602 items 6, 7,
//        9, 10 'copy' and 8, 13, 14, 16 'past'; 403/1 and 404/5 'MECl'
// FX_ScrollTo is logged as "scroll to measure M mode N"; only the view moves.
// The editing commands need a selection. A command the host does not know, or cannot do (nothing
// selected, nothing copied yet), is refused: FX_ExecuteMenuItem gives 0 and the log marks it.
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
    bool done = true; // false: refused
};

// The name of a command word as the log shows it.
std::string CommandName(int32_t raw);

const std::vector<Executed>& Log();
// Redraws in order; an empty optional is a redraw of all music.
const std::vector<std::optional<EREGION>>& Redraws();

// The current tool, as the last tool switch named it ("TOSe"); empty before the first.
const std::string& CurrentTool();

// The extracted part in front (0 = the score).
void SetCurrentPart(int32_t part);
int32_t CurrentPart();
// The document's extracted parts, numbered from 1: one per staff of the score's list, as the host
// extracts them.
int32_t PartCount();

struct State;
State& TheState();

// Forgets the log and the redraws and brings the score to the front.
void Reset();

} // namespace host::commands
