// muvora new FILE [--staves N] [--measures M] [--force]: writes an empty document (FILE "-": to
// stdout); a file that is there already is replaced only with --force.
#include "command.h"

#include <sys/stat.h>

#include "doc/newdocument.h"
#include "store/store.h"
#include "edits/edits.h"
#include "layout/layout.h"

namespace app {

namespace {

// False (after saying why) when the document would replace an existing file without --force.
bool MayWriteNewDocument(const Args& args) {
    const std::string& file = args.positional[0];
    struct stat st;
    // Only a regular file (or a link to one) holds a document that would be lost; anything else the
    // save refuses by its kind.
    if (file == "-" || args.Option("--force") || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    Fail(kFailed, file + " exists; muvora new does not replace it (give --force to replace it)");
    return false;
}

} // namespace

int NewCommand(const Args& args) {
    if (args.Option("--from")) {
        if (args.Option("--staves") || args.Option("--measures"))
            return Fail(kUsage, "--from takes its staves and measures from the score text");
        return MayWriteNewDocument(args) ? NewFromScore(args) : kFailed;
    }
    std::optional<int> staves = IntOption(args, "--staves", 1, 1, host::kMaxNewStaves);
    std::optional<int> measures = IntOption(args, "--measures", 1, 1, host::kMaxNewMeasures);
    if (!staves || !measures) return kUsage;
    if (!MayWriteNewDocument(args)) return kFailed;
    host::ResetEdits();
    host::NewDocument(host::TheStore(), *staves, *measures);
    host::layout::UpdateLayout(); // a document is handed out laid out
    return SaveOutputDocument(args.positional[0]);
}

} // namespace app
