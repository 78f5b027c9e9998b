// muvora dump FILE --layout: the staves, staff groups, staff systems and pages of the document.
#include "command.h"

#include "layout/layoutdump.h"

namespace app {

int DumpLayout(const Args& args) {
    if (args.Option("--tag") || args.Option("--score"))
        return Fail(kUsage, "--layout prints the score's structure; leave out --tag and --score");
    std::string error;
    if (!OpenInputDocument(args.positional[0], error)) return Fail(kFailed, error);
    return PrintOut(host::layout::DumpLayout());
}

} // namespace app
