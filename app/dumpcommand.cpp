// muvora dump FILE [--tag TAG]: every record (or one tag's), one per line, in key order.
#include "command.h"

#include "doc/document.h"
#include "doc/dump.h"
#include "store/recordkey.h"

namespace app {

int DumpCommand(const Args& args) {
    if (!StandardOutputIsNoInput({{args.positional[0]}})) return kFailed;
    if (args.Option("--layout")) return DumpLayout(args);
    if (args.Option("--score")) return DumpScore(args);
    std::optional<EXTAG> tag;
    if (std::optional<std::string> text = args.Option("--tag")) {
        tag = host::ParseTag(*text);
        if (!tag) return Fail(kUsage, "--tag takes four characters (\\xNN for others), not " + Given(*text));
    }
    std::string error;
    if (!OpenInputDocument(args.positional[0], error)) return Fail(kFailed, error);
    const std::string records = host::DumpRecords(host::TheStore(), tag);
    // An empty answer is an answer, as a run that changed nothing succeeds; but a tag given wrong
    // would look the same, so it is said.
    if (tag && records.empty())
        Note(InputName(args.positional[0]) + " holds no record of tag " + host::TagText(*tag) +
             " (muvora dump " + ShellWord(args.positional[0]) + " lists every record)");
    return PrintOut(records);
}

} // namespace app
