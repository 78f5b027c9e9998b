// muvora dump FILE --layout: the staves, staff groups, staff systems and pages of the document.
#include "command.h"

#include <cstdio>

#include "doc/document.h"
#include "layout/layoutdump.h"

namespace app {

int DumpLayout(const Args& args) {
    if (args.Option("--tag") || args.Option("--score"))
        return Fail(kUsage, "--layout prints the score's structure; leave out --tag and --score");
    std::string error;
    if (!host::OpenDocument(args.positional[0], error)) return Fail(kFailed, error);
    std::string dump = host::layout::DumpLayout();
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return std::fflush(stdout) == 0 ? kOk : Fail(kFailed, "cannot write the dump");
}

} // namespace app
