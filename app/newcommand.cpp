// muvora new FILE [--staves N] [--measures M] [--force]: writes an empty document (FILE "-": to
// stdout); a file that is there already is replaced only with --force.
#include "command.h"

#include <sys/stat.h>

#include "disk/atomicsave.h"
#include "doc/newdocument.h"
#include "store/store.h"
#include "edits/edits.h"
#include "layout/layout.h"

namespace app {

namespace {

std::string Exists(const std::string& file) {
    return file + " exists; muvora new does not replace it (give --force to replace it)";
}

// False (after saying why) when the document would replace an existing file without --force. With
// --force an existing file is held, as a run holds its document, until the new one replaces it.
bool MayWriteNewDocument(const Args& args, SaveHold& hold) {
    const std::string& file = args.positional[0];
    if (file == "-") return true;
    if (args.Option("--force")) return hold.Hold(file);
    struct stat st;
    // Only a regular file (or a link to one) holds a document that would be lost; anything else the
    // save refuses by its kind.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    Fail(kFailed, Exists(file));
    return false;
}

// FILE as the command begins. A file there is the one --force replaces; what another program makes
// at a free name meanwhile, a file or a link that would lead the document elsewhere, is not.
NewTarget TargetAtStart(const Args& args) {
    const std::string& file = args.positional[0];
    if (args.Option("--force")) return FreeTarget(file).value_or(NewTarget{});
    return {Exists(file), host::disk::LinkEnd(file).value_or(file)};
}

} // namespace

int SaveNewDocument(const Args& args, const NewTarget& target) {
    return SaveOutputDocument(args.positional[0], target);
}

int NewCommand(const Args& args) {
    const std::string& file = args.positional[0];
    SaveHold hold;
    const NewTarget target = TargetAtStart(args);
    if (args.Option("--from")) {
        if (args.Option("--staves") || args.Option("--measures"))
            return Fail(kUsage, "--from takes its staves and measures from the score text");
        if (IsStandardOutput(file) &&
            !StandardOutputIsNoInput({{args.Option("--from"), "--from "}}, "score text"))
            return kFailed;
        return MayWriteNewDocument(args, hold) ? NewFromScore(args, target) : kFailed;
    }
    std::optional<int> staves = IntOption(args, "--staves", 1, 1, host::kMaxNewStaves);
    std::optional<int> measures = IntOption(args, "--measures", 1, 1, host::kMaxNewMeasures);
    if (!staves || !measures) return kUsage;
    if (!MayWriteNewDocument(args, hold)) return kFailed;
    host::ResetEdits();
    host::NewDocument(host::TheStore(), *staves, *measures);
    host::layout::UpdateLayout(); // a document is handed out laid out
    return SaveNewDocument(args, target);
}

} // namespace app
