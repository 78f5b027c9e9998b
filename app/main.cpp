// muvora: runs the suite's tools on a document through the replacement host.
#include <cstdio>
#include <cstring>

#include "optionscommand.h"

namespace {
int usage(FILE* out) {
    std::fputs("usage: muvora <command> [arguments]\n"
               "       muvora options TOOL [--variant 1|2] [--lang en|de]\n"
               "       muvora --help\n",
               out);
    return out == stdout ? 0 : 2;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr);
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return usage(stdout);
    if (!std::strcmp(argv[1], "options")) return OptionsCommand(argc - 2, argv + 2, stdout, stderr);
    std::fprintf(stderr, "muvora: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
