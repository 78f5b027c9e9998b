// muvora: runs the suite's tools on a document through the replacement host.
// Each subcommand is one row of kCommands; its routine lives in a file of its own.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "command.h"
#include "menucommand.h"
#include "optionscommand.h"
#include "edits/edits.h"

namespace {

using app::Command;

const Command kCommands[] = {
    {"menu",
     "[--lang en|de] [--plugin PATH]",
     "load the suite and print its menu, each command with its tool code",
     {"--lang", "--plugin"},
     0,
     app::MenuCommand},
    {"new",
     "FILE [--staves N] [--measures M] [--from SCORE.txt]",
     "write an empty document (1 staff, 1 measure by default), or the score written in SCORE.txt",
     {"--staves", "--measures", "--from"},
     1,
     app::NewCommand},
    {"dump",
     "FILE [--tag TAG] [--score] [--layout]",
     "print every record (or one tag's), one per line, in key order; --score: the score text; "
     "--layout: staves, groups, systems and pages",
     {"--tag"},
     1,
     app::DumpCommand,
     {"--score", "--layout"}},
    {"options",
     "TOOL [--variant 1|2] [--lang en|de]",
     "list a tool's option items: number, label, kind, range, default, dependency",
     {"--variant", "--lang"},
     1,
     app::OptionsCommand},
};

int Usage(FILE* out) {
    std::fputs("usage: muvora <command> [arguments]\n"
               "       muvora --help\n\ncommands:\n",
               out);
    for (const Command& c : kCommands)
        std::fprintf(out, "  muvora %s %s\n      %s\n", c.name, c.usage, c.summary);
    return out == stdout ? app::kOk : app::kUsage;
}

int CommandUsage(const Command& c, const std::string& problem) {
    std::fprintf(stderr, "muvora: %s\nusage: muvora %s %s\n", problem.c_str(), c.name, c.usage);
    return app::kUsage;
}

// Options take a value, as "--name value" or "--name=value"; everything else is positional.
int Parse(const Command& c, int argc, char** argv, app::Args& args) {
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || a == "--") {
            args.positional.push_back(a);
            continue;
        }
        std::string name = a, value;
        size_t eq = a.find('=');
        if (eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        } else if (std::find(c.flags.begin(), c.flags.end(), name) != c.flags.end()) {
            value = "";
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return CommandUsage(c, name + " needs a value");
        }
        bool known = false;
        for (const std::string& o : c.options)
            known = known || o == name;
        for (const std::string& o : c.flags)
            known = known || o == name;
        if (!known) return CommandUsage(c, "unknown option " + name);
        if (args.options.count(name)) return CommandUsage(c, name + " given twice");
        args.options[name] = value;
    }
    if (int(args.positional.size()) != c.positional)
        return CommandUsage(c, "expected " + std::to_string(c.positional) + " argument(s), got " +
                                   std::to_string(args.positional.size()));
    return app::kOk;
}

// A person at a terminal sees long runs advance; pipes and tests stay quiet.
void ShowProgressOnTerminal() {
    if (!isatty(STDERR_FILENO)) return;
    host::SetProgressSink([](const host::ProgressReport& r) {
        std::fprintf(stderr, "\r%s %d/%d ", r.title.c_str(), int(r.step), int(r.steps));
        std::fflush(stderr);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(stderr);
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return Usage(stdout);
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        if (argc == 3 && (!std::strcmp(argv[2], "--help") || !std::strcmp(argv[2], "-h"))) {
            std::printf("usage: muvora %s %s\n  %s\n", c.name, c.usage, c.summary);
            return app::kOk;
        }
        app::Args args;
        if (int status = Parse(c, argc - 2, argv + 2, args)) return status;
        ShowProgressOnTerminal();
        try {
            return c.run(args);
        } catch (const std::bad_alloc&) { // saves write whole files or none, so nothing is half written
            std::fprintf(stderr, "muvora: %s: out of memory; nothing was written\n", c.name);
            return app::kFailed;
        }
    }
    std::fprintf(stderr, "muvora: unknown command '%s'\n", argv[1]);
    return Usage(stderr);
}
