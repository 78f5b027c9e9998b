// The options of a sub-dialog tool (the "More..." button): loaded, and shown when asked, for the
// options dialog and the dialog runtime.
#pragma once
#include "pdk_types.h"
#include "tdata.h"

// Shows a tool's options dialog modally so the user can change and save them, leaving the values
// in `set` (the dialog kernel provides it; until it does, nothing is shown).
using SubMaskDialog = void (*)(OpaqueCocoaWindow* window, int tool, int variant, int optionsVariant,
                               TData (&set)[kOptionValues]);
void SetSubMaskDialog(SubMaskDialog show);

// Loads the tool's saved options (defaults when none) into `out`, after showing them when asked
// and the variant is 1 or the tool has a dialog for its variants. True; nothing changes for a tool
// without options.
bool ActionOptions(OpaqueCocoaWindow* window, int tool, int variant, TData (&out)[kOptionValues], bool show);
