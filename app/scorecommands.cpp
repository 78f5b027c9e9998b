// muvora new FILE --from SCORE.txt (a document built from a score text) and muvora dump FILE --score
// (the document printed as score text).
#include "command.h"

#include "edits/edits.h"
#include "frames/entryframes.h"
#include "doc/document.h"
#include "scoretext/scoretext.h"
#include "store/store.h"

namespace app {

namespace {

// A document given where a score text goes is most likely meant to be copied or to give its score
// text: a document opens with '{', which begins no score text.
std::string DocumentHint(const std::string& text, const std::string& path) {
    const size_t bom = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    const size_t first = text.find_first_not_of(" \t\r\n", bom);
    if (first == std::string::npos || text[first] != '{') return "";
    return "; it is a document, not a score text (muvora dump " + ShellWord(path) +
           " --score prints its score text)";
}

} // namespace

int NewFromScore(const Args& args, const NewTarget& target) {
    const std::string path = *args.Option("--from");
    std::string text, error;
    if (!ReadInputText(path, text, error)) return Fail(kFailed, error);
    host::ResetEdits();
    host::frames::ForgetFrames();
    host::TheStore().Clear();
    host::scoretext::ParseError problem;
    // A document is handed out laid out; the record lines give records as they stand after that.
    if (!host::scoretext::BuildLaidOutFromText(text, &problem))
        return Fail(kFailed, InputName(path) + ": " + problem.Text() + DocumentHint(text, path));
    // Record lines write what no word checks: the records are held to what opening a document checks.
    if (std::optional<std::string> fault = host::OpenedDocumentFault(host::TheStore()))
        return Fail(kFailed, InputName(path) + ": " + *fault);
    return SaveNewDocument(args, target);
}

int DumpScore(const Args& args) {
    if (args.Option("--tag")) return Fail(kUsage, "--score prints the whole score; leave out --tag");
    std::string error;
    if (!OpenInputDocument(args.positional[0], error)) return Fail(kFailed, error);
    return PrintOut(host::scoretext::DumpWhole());
}

} // namespace app
