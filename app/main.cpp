// muvora: runs the suite's tools on a document through the replacement host.
// Each subcommand is one row of kCommands; its routine lives in a file of its own. The arguments
// after the command's name are read by ParseArguments (commandline.cpp).
#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

#include "command.h"
#include "commandline.h"
#include "commandnames.h"
#include "keyscommand.h"
#include "menucommand.h"
#include "optionscommand.h"
#include "runcommand.h"
#include "edits/edits.h"
#include "pdk_types.h"
#include "suiteglobals.h"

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
     "COMMAND|tool:N[/2] [--variant 1|2] [--lang en|de]",
     "list a command's option items, or any tool's by its tool form (tool:13, those without a menu item "
     "too): number, label, kind, range, saved value (else default), dependency",
     {"--variant", "--lang"},
     1,
     app::OptionsCommand},
    {"run",
     "DOC COMMAND [--select SLOTS:MEASURES|all] [--set ITEM=VALUE]... [--answer ANSWER]... [--lang en|de] "
     "[--keys option,shift,command] [--dialog SCRIPT] [--show-dialog] [--part N] [--page N] [--cancel-at N] "
     "[--refuse load|write|any:N] [--call-bound N] [--audit] [--from SOURCE] "
     "[-o OUT]",
     "run a menu command (or a tool without one by its code: 177, 178) on the document; it is written (to "
     "OUT or in place) only when the command ran",
     {"--select", "--lang", "--keys", "--dialog", "--part", "--page", "--cancel-at", "--refuse",
      "--call-bound", "--output", "--from"},
     2,
     app::RunCommand,
     {"--show-dialog", "--audit"},
     {"--set", "--answer"}},
    {"keys",
     "DOC KEYS [--select SLOTS:MEASURES|all] [-o OUT]",
     "press hot keys (like option+down,command+keypad*) on the document's selection; it is written (to OUT "
     "or "
     "in place) when the suite took a key",
     {"--select", "--output", "--plugin"},
     2,
     app::KeysCommand},
};

const Command* Find(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// The list of commands: on stdout when asked for, else on stderr after a usage error.
int Usage(FILE* out) {
    std::fputs("usage: muvora <command> [arguments]\n"
               "       muvora help [COMMAND]\n"
               "       muvora --version\n\n"
               "commands:\n",
               out);
    for (const Command& c : kCommands)
        std::fprintf(out, "  muvora %s %s\n      %s\n", c.name, c.usage, c.summary);
    std::fprintf(out, "\n%s", app::kDesignationHelp);
    std::fputs("\"--\" ends a command's options; \"-\" as FILE is stdin (dump, --from) or stdout (new).\n",
               out);
    return out == stdout ? app::FinishOutput() : app::kUsage;
}

int UsageError(const std::string& problem) {
    app::Fail(app::kUsage, problem);
    return Usage(stderr);
}

// muvora help [COMMAND], muvora --help [COMMAND].
int Help(int argc, char** argv) {
    if (argc == 0) return Usage(stdout);
    if (argc > 1) return UsageError("help takes at most one command");
    const Command* c = Find(argv[0]);
    if (!c) return UsageError(std::string("unknown command '") + argv[0] + "'");
    app::PrintCommandUsage(stdout, *c);
    return app::FinishOutput();
}

int Version(int argc) {
    if (argc > 0) return UsageError("--version takes no arguments");
    std::printf("muvora %s (kit version 0x%08X)\n", MVVersion.Trim().c_str(), unsigned(FX_VERSION));
    return app::FinishOutput();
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
    const std::string first = argv[1];
    if (first == "help" || first == "--help" || first == "-h") return Help(argc - 2, argv + 2);
    if (first == "--version") return Version(argc - 2);
    const Command* c = Find(first);
    if (!c) {
        if (first.size() > 1 && first.front() == '-') return UsageError("unknown option " + first);
        return UsageError("unknown command '" + first + "'");
    }
    app::Args args;
    switch (app::ParseArguments(*c, argc - 2, argv + 2, args)) {
    case app::Parsed::Help:
        return app::FinishOutput();
    case app::Parsed::Usage:
        return app::kUsage;
    case app::Parsed::Go:
        break;
    }
    ShowProgressOnTerminal();
    try {
        return c->run(args);
    } catch (const std::bad_alloc&) { // saves write whole files or none, so nothing is half written
        std::fprintf(stderr, "muvora: %s: out of memory; nothing was written\n", c->name);
        return app::kFailed;
    }
}
