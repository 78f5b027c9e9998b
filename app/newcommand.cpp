// muvora new FILE [--staves N] [--measures M]: writes an empty document.
#include "command.h"

#include <string>

#include "doc/document.h"
#include "doc/newdocument.h"
#include "edits/edits.h"
#include "layout/layout.h"

namespace app {

int NewCommand(const Args& args) {
    if (args.Option("--from")) return NewFromScore(args);
    std::optional<int> staves = IntOption(args, "--staves", 1, 1, host::kMaxNewStaves);
    std::optional<int> measures = IntOption(args, "--measures", 1, 1, host::kMaxNewMeasures);
    if (!staves || !measures) return kUsage;
    host::ResetEdits();
    host::NewDocument(host::TheStore(), *staves, *measures);
    host::layout::UpdateLayout(); // a document is handed out laid out
    std::string error;
    if (!host::SaveDocument(args.positional[0], error)) return Fail(kFailed, error);
    return kOk;
}

} // namespace app
