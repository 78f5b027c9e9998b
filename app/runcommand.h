// `muvora run DOC COMMAND ...`: runs a menu command on a document as the host would.
#pragma once
#include <cstddef>
#include <string>

#include "command.h"
#include "loader/plugin.h"

namespace app {
int RunCommand(const Args& args);

// The host's selection from --select's text (SLOTS:MEASURES or all); false with the reason.
bool SelectFromText(const std::string& text, std::string& error);
// Opens the plug-in (--plugin, else the default) and starts it on a new headless window; false with
// the reason.
bool StartPlugin(const Args& args, host::loader::Plugin& plugin, OpaqueCocoaWindow*& window,
                 std::string& error);
// The run's transcript on stderr: the undo edits committed since `editsBefore`, the alerts with
// their answers, the host commands.
void PrintRunTranscript(size_t editsBefore);
} // namespace app
