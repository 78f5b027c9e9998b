// The host's command log, its redraws and the part in front, with their kit calls.
#include "commands/hostcommands.h"

#include "commands/clipboard.h"
#include "edits/edits.h"
#include "doc/selection.h"
#include "layout/notespacing.h"
#include "score/stafflists.h"
#include "store/kitcalls.h"

namespace host::commands {

// An empty optional in redraws records a redraw call made with no region.
struct State {
    std::vector<Executed> log;
    std::vector<std::optional<EREGION>> redraws;
    int32_t part = 0;
    std::string tool;
};

State& TheState() {
    static State state;
    return state;
}

namespace {

// Compares with the ASCII range directly, so the answer does not depend on the locale.
bool Printable(uint32_t c) {
    return c >= 0x20 && c < 0x7F;
}

// A command's four letters as the host's menu word.
constexpr int32_t Tag(const char (&t)[5]) {
    return int32_t(MAKETAG(t[0], t[1], t[2], t[3]));
}

// The menu goes in the high 16 bits and the item in the low 16, and the result is negated to tell
// it from a four-letter command. Menu 602 item 6 is 39452672 + 6, so -39452678.
constexpr int32_t OldStyle(int menu, int item) {
    return -int32_t((uint32_t(menu) << 16) | uint32_t(item));
}

enum class Work { Tool, Copy, Paste, Clear, Spacing };

struct Known {
    int32_t tag;
    Work work;
};

// Execute refuses a command whose tag is not in this table, so a new one needs a row here and, for
// a new kind of work, a case in its switch.
constexpr Known kKnown[] = {
    {Tag("TOMs"), Work::Tool},    {Tag("TOEd"), Work::Tool},  {Tag("TOSe"), Work::Tool},
    {Tag("TOPg"), Work::Tool},    {Tag("MUTi"), Work::Tool},  {Tag("copy"), Work::Copy},
    {Tag("past"), Work::Paste},   {Tag("MECl"), Work::Clear}, {Tag("MSpN"), Work::Spacing},
    {Tag("MSpB"), Work::Spacing},
};

// The old-style menu items as the four-character commands they stand for.
struct OldItem {
    int32_t raw;
    int32_t tag;
};

// Several items may stand for one command: menu 403 item 1 and menu 404 item 5 both clear.
constexpr OldItem kOldItems[] = {
    {OldStyle(550, 11), Tag("TOMs")}, {OldStyle(550, 10), Tag("TOEd")}, {OldStyle(212, 3), Tag("MUTi")},
    {OldStyle(213, 2), Tag("MSpN")},  {OldStyle(602, 6), Tag("copy")},  {OldStyle(602, 7), Tag("copy")},
    {OldStyle(602, 9), Tag("copy")},  {OldStyle(602, 10), Tag("copy")}, {OldStyle(602, 8), Tag("past")},
    {OldStyle(602, 13), Tag("past")}, {OldStyle(602, 14), Tag("past")}, {OldStyle(602, 16), Tag("past")},
    {OldStyle(403, 1), Tag("MECl")},  {OldStyle(404, 5), Tag("MECl")},
};

// A value not in the table comes back unchanged, so four-letter commands pass through and an
// unlisted old item fails later in the lookup of Execute.
int32_t Canonical(int32_t raw) {
    for (const OldItem& o : kOldItems)
        if (o.raw == raw) return o.tag;
    return raw;
}

// An editing command is one undo edit of the host's, named as its menu names it; inside an open
// undo edit it is part of that one. A command that fails has changed nothing.
template <typename F> bool AsUndoEdit(const char* name, F&& work) {
    // With an edit already open, failure is only reported: ending or cancelling here would act on
    // an edit some other caller opened.
    if (UndoDepth() > 0) return work();
    StartUndoEdit(name);
    const bool done = work();
    if (done)
        EndUndoEdit();
    else
        CancelUndoEdit();
    return done;
}

// Returns false for an unknown command, for one that lacks the selection or clip it needs, and for
// one whose work fails. Tools need no selection.
bool Execute(int32_t raw) {
    const int32_t tag = Canonical(raw);
    const Known* known = nullptr;
    for (const Known& k : kKnown)
        if (k.tag == tag) known = &k;
    if (!known) return false;
    const EREGION selected = selection::Selected();
    // Measures count from 1, so a start measure of 0 marks that nothing is selected.
    const bool hasSelection = selected.start.measure != 0;
    switch (known->work) {
    case Work::Tool:
        // Named from the canonical tag, so menu 550 item 11 and its four-letter form both leave
        // "TOMs" as the tool.
        TheState().tool = CommandName(tag);
        return true;
    case Work::Copy: {
        if (!hasSelection) return false;
        // Copying changes only the clipboard, so it opens no undo edit. When it takes nothing, the
        // earlier current clip stays.
        const uint32_t clip = clipboard::Copy(selected);
        if (clip == 0) return false;
        clipboard::SetCurrent(clip);
        return true;
    }
    case Work::Paste:
        // Checked before the undo edit opens, so a paste with nothing to paste does not start one.
        if (!hasSelection || clipboard::Current() == 0) return false;
        // Only the start of the selection matters; how far the paste reaches comes from the size
        // of the clip.
        return AsUndoEdit("Paste", [&] { return clipboard::Paste(clipboard::Current(), selected.start); });
    case Work::Clear:
        if (!hasSelection) return false;
        return AsUndoEdit("Clear", [&] { return clipboard::Clear(selected); });
    case Work::Spacing:
        if (!hasSelection) return false;
        return AsUndoEdit("Note Spacing", [&] { return layout::SpaceNotes(selected); });
    }
    return false;
}

} // namespace

const std::string& CurrentTool() {
    return TheState().tool;
}

std::string CommandName(int32_t raw) {
    if (raw < 0) {
        // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
        // counterpart. -39452678 gives "menu 602 item 6".
        const uint32_t word = uint32_t(-int64_t(raw));
        return "menu " + std::to_string(word >> 16) + " item " + std::to_string(word & 0xFFFF);
    }
    const uint32_t tag = uint32_t(raw);
    std::string name;
    // Takes the letters from the highest byte down, the order in which the tag is read.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint32_t c = (tag >> shift) & 0xFF;
        // One unprintable byte turns the whole name into the decimal number: command 10 has a zero
        // as its first byte and is named "10".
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
    // A negative part is taken as 0, the value the state starts with.
    TheState().part = part < 0 ? 0 : part;
}

int32_t CurrentPart() {
    return TheState().part;
}

int32_t PartCount() {
    // Counts the slots of staff list 0.
    return score::SlotCount(0);
}

// Clips live in the clipboard's own state, so they have to be dropped separately.
void Reset() {
    TheState() = State{};
    clipboard::Reset();
}

} // namespace host::commands

// Logs each command it passes on to Execute, known or not, and returns 1 only if the command did
// its work.
extern "C" fxresult FX_ExecuteMenuItem(int32_t command, uint32_t) {
    auto& log = host::commands::TheState().log;
    const bool withdrawn = host::Withdrawn(host::KitCall::FX_ExecuteMenuItem);
    if (!host::Answers(host::KitCall::FX_ExecuteMenuItem)) {
        // A command refused (not a call the host lacks) is in the log as refused, as one it does not know.
        if (!withdrawn) log.push_back({command, host::commands::CommandName(command), false});
        return 0;
    }
    // Logged before it runs, so that anything the command itself logs comes after it. The true is
    // provisional and is replaced by the real result below.
    log.push_back({command, host::commands::CommandName(command), true});
    // An index is kept instead of a reference, since the log may grow while the command runs and
    // move its elements.
    const size_t at = log.size() - 1;
    const bool done = host::commands::Execute(command);
    host::commands::TheState().log[at].done = done;
    return done ? 1 : 0;
}

extern "C" fxresult FX_RedrawMusic(const EREGION* region, uint32_t) {
    HOST_KIT_CALL(FX_RedrawMusic);
    // The region is copied, so the caller's need not outlive the call.
    host::commands::TheState().redraws.push_back(region ? std::optional<EREGION>(*region) : std::nullopt);
    return 1;
}

extern "C" fxresult FX_ScrollTo(int32_t measure, int32_t mode, uint32_t) {
    HOST_KIT_CALL(FX_ScrollTo);
    // Only the view moves: recorded with the commands, the document untouched.
    host::commands::TheState().log.push_back(
        {0, "scroll to measure " + std::to_string(measure) + " mode " + std::to_string(mode), true});
    return 1;
}

extern "C" int32_t FX_GetCurrentPartID(uint32_t) {
    HOST_KIT_CALL(FX_GetCurrentPartID);
    return host::commands::CurrentPart();
}

namespace {

// Takes over only the start and end. A null region gives false and leaves out untouched.
bool ToRegion(const FINREGION* r, EREGION& out) {
    if (!r) return false;
    out.start = r->start;
    out.end = r->end;
    return true;
}

} // namespace

// Mode 1 copies and mode 0 cuts; other modes give 0. The clip does not become the host's current
// one, so it stays until the caller disposes of it or the clipboard is reset.
extern "C" FXClipToken FX_CopyCutMusic(const FINREGION* region, int16_t mode, uint32_t) {
    HOST_KIT_CALL(FX_CopyCutMusic);
    EREGION r;
    if (!ToRegion(region, r) || (mode != 0 && mode != 1)) return 0;
    const uint32_t clip = host::clipboard::Copy(r);
    // The music is removed only once a clip holds it, so a copy that fails takes nothing away.
    if (clip != 0 && mode == 0) host::clipboard::Clear(r);
    return clip;
}

// Replaces music and refuses a merge. The region serves only for its start point: the clip decides
// how many staves and measures are replaced.
extern "C" fxresult FX_InsertMergeMusic(FXClipToken token, const FINREGION* region, int16_t merge, uint32_t) {
    HOST_KIT_CALL(FX_InsertMergeMusic);
    EREGION r;
    if (!ToRegion(region, r) || merge != 0) return 0;
    return host::clipboard::Paste(token, r.start) ? 1 : 0;
}

extern "C" fxresult FX_DisposeHostClipFileToken(FXClipToken token, uint32_t) {
    HOST_KIT_CALL(FX_DisposeHostClipFileToken);
    // Disposing of the same token a second time returns 0, as its clip is gone.
    return host::clipboard::Dispose(token) ? 1 : 0;
}

HOST_REQUIRE_KIT_CALLS(kClipboardCalls, PDK_CALLS_CLIPBOARD)
HOST_REQUIRE_KIT_CALLS(kCommandCalls, PDK_CALLS_COMMANDS)
HOST_REQUIRE_KIT_CALLS(kPartCalls, PDK_CALLS_PARTS)
