// muvora new FILE --from SCORE.txt (a document built from a score text) and muvora dump FILE --score
// (the document printed as score text).
#include "command.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "doc/document.h"
#include "edits/edits.h"
#include "frames/entryframes.h"
#include "layout/layout.h"
#include "scoretext/scoretext.h"

namespace app {

int NewFromScore(const Args& args) {
    if (args.Option("--staves") || args.Option("--measures"))
        return Fail(kUsage, "--from takes its staves and measures from the score text");
    std::string path = *args.Option("--from");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(kFailed, "cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    host::ResetEdits();
    host::frames::ForgetFrames();
    host::TheStore().Clear();
    host::scoretext::ParseError error;
    if (!host::scoretext::BuildFromText(text.str(), &error)) return Fail(kFailed, path + ": " + error.Text());
    host::layout::UpdateLayout(); // a document is handed out laid out
    std::string problem;
    if (!host::SaveDocument(args.positional[0], problem)) return Fail(kFailed, problem);
    return kOk;
}

int DumpScore(const Args& args) {
    if (args.Option("--tag")) return Fail(kUsage, "--score prints the whole score; leave out --tag");
    std::string error;
    if (!host::OpenDocument(args.positional[0], error)) return Fail(kFailed, error);
    std::string dump = host::scoretext::Dump();
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return std::fflush(stdout) == 0 ? kOk : Fail(kFailed, "cannot write the dump");
}

} // namespace app
