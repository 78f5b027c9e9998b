// muvora new FILE [--staves N] [--measures M]: writes an empty document (FILE "-": to stdout).
#include "command.h"

#include "doc/newdocument.h"
#include "store/store.h"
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
    return SaveOutputDocument(args.positional[0]);
}

} // namespace app
