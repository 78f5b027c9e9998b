// muvora: runs the suite's tools on a document through the replacement host.
// Each subcommand is one row of kCommands; its routine lives in a file of its own. The arguments
// after the command's name are read by ParseArguments (commandline.cpp).
#include <csignal>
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
#include "macos/prefsdomain.h"
#include "pdk_types.h"
#include "suiteglobals.h"
#include "texts/quotedtext.h"

namespace {

using app::Command;

// A row gives, in order: the name, the usage line, the summary, the options that take a value, the
// positional arguments, the routine, the flags without a value, the options that may be repeated,
// the help for each argument, and an example. Usage text and option lists are separate, so a new
// option must be entered in both. Options that exclude each other are not expressed here:
// DumpLayout itself refuses --tag beside --layout. DumpCommand and KeysCommand read their
// positionals by index without checking the count, so these rows must keep naming FILE, or DOC and
// KEYS, in that order.
const Command kCommands[] = {
    {"menu",
     "[--lang en|de] [--plugin PATH]",
     "load the suite and print its menu, each command with its tool code",
     {"--lang", "--plugin"},
     {},
     app::MenuCommand,
     {},
     {},
     {{"--lang en|de", "the language of the menus (default en)"},
      {"--plugin PATH",
       "load this plug-in (its bundle or library) instead of muvora's own; also $MUVORA_PLUGIN"}},
     "muvora menu --lang de"},
    {"new",
     "FILE [--staves N] [--measures M] [--from SCORE.txt] [--force]",
     "write an empty document (1 staff, 1 measure by default), or the score written in SCORE.txt",
     {"--staves", "--measures", "--from"},
     {"FILE"},
     app::NewCommand,
     {"--force"},
     {},
     {{"FILE", "the document to write; - writes it to standard output"},
      {"--staves N", "the number of staves (default 1)"},
      {"--measures M", "the number of measures (default 1)"},
      {"--from SCORE.txt",
       "the document built from a score text (see examples/README.md); - reads standard input"},
      {"--force", "replace FILE when it exists (without it an existing file is left as it is)"}},
     "muvora new /tmp/trio-new.json --from examples/trio.txt --force"},
    {"dump",
     "FILE [--tag TAG] [--score] [--layout]",
     "print every record (or one tag's), one per line, in key order; --score: the score text; "
     "--layout: staves, groups, systems and pages",
     {"--tag"},
     {"FILE"},
     app::DumpCommand,
     {"--score", "--layout"},
     {},
     {{"FILE", "the document; - reads standard input"},
      {"--tag TAG", "only the records of this tag: four characters, \\xNN for one that is not printable"},
      {"--score", "the score text that builds the document again (muvora new --from)"},
      {"--layout", "the staves, groups, staff systems and pages"}},
     "muvora dump examples/trio.json --score"},
    {"options",
     "COMMAND|tool:N[/2] [--variant 1|2] [--lang en|de]",
     "list a command's option items, or any tool's by its tool form (tool:13, those without a menu item "
     "too): number, label, kind, range, saved value (else default), dependency",
     {"--variant", "--lang"},
     {"COMMAND"},
     app::OptionsCommand,
     {},
     {},
     {{"COMMAND|tool:N[/2]", "the command (see below), or any tool of the table by its tool form"},
      {"--variant 1|2", "the options of that variant of the tool (default: the command's)"},
      {"--lang en|de", "the language of the labels (default en)"}},
     "muvora options \"Modify/Transpose...\""},
    {"run",
     "DOC COMMAND [--select SLOTS:MEASURES|all] [--set ITEM=VALUE]... [--answer ANSWER]... [--lang en|de] "
     "[--keys option,shift,command] [--dialog SCRIPT] [--show-dialog] [--part N] [--page N] [--cancel-at N] "
     "[--refuse load|write|any:N] [--call-bound N] [--audit] [--from SOURCE] "
     "[-o OUT]",
     "run a menu command (or a tool without one by its code: 177, 178) on the document; it is written in "
     "place only when the command ran and changed it, and to OUT (-o), or to standard output for a DOC "
     "of -, whenever the command ran, changed or not",
     {"--select", "--lang", "--keys", "--dialog", "--part", "--page", "--cancel-at", "--refuse",
      "--call-bound", "--output", "--from"},
     {"DOC", "COMMAND"},
     app::RunCommand,
     {"--show-dialog", "--audit"},
     {"--set", "--answer"},
     {{"DOC", "the document, written in place unless -o names another file, and held meanwhile (a second "
              "command on it waits); - reads it from standard input and writes it to standard output, and so "
              "does a descriptor's path (/dev/stdin, /dev/fd/N) from its descriptor"},
      {"COMMAND", "the command (see below); quote a label with blanks: \"Music/Respell Notes\""},
      {"--select SLOTS:MEASURES|all",
       "the selection: staff slots and measures (1-3:2-5; EDU positions 2@512-5@1024, within their measures) "
       "or all; without it "
       "the command runs as without a selection and may ask to take the whole document"},
      {"--set ITEM=VALUE",
       "an option item by number or label (muvora options COMMAND lists them), over the saved options, "
       "for this run only; a radio group takes its choice's text or its value, counted from 0 as muvora "
       "options shows it; a text the characters of Mac OS Roman, a file name any; give it once per item"},
      {"--answer ANSWER",
       "answers a question: yes, no, ok or cancel for the next one, N=yes for message N, \"TEXT=yes\" for "
       "one holding TEXT; give it once per question (one no question took is named in a warning)"},
      {"--lang en|de", "the language of the menus, messages and dialogs (default en)"},
      {"--keys option,shift,command", "the keys held as the command is chosen: they decide, as at the menu"},
      {"--dialog SCRIPT",
       "opens the command's dialog and plays the user in it: \"set 'Move vertically'=12; press Go\"; Go "
       "saves the options and runs the command; a radio group's choice by number counts from 1, as the "
       "buttons stand (pick 'Align'=2 is the second), where --set counts from 0 (README.md lists the "
       "steps)"},
      {"--show-dialog", "opens the command's dialog and prints every dialog on standard output"},
      {"--part N", "puts extracted part N in front (one per staff, from 1; 0 is the score)"},
      {"--page N", "runs as from page N of the command's dialog (the tab shown at Go)"},
      {"--cancel-at N",
       "cancels at the Nth progress call, counted from 1 (a warning names one the run never made)"},
      {"--refuse load|write|any:N", "the host refuses the command's Nth kit call of the class"},
      {"--call-bound N", "stops a run that makes more than N kit calls"},
      {"--audit", "prints the run's kit calls by class, the items its page read with their values, and every "
                  "fault found in the document after it"},
      {"--from SOURCE", "opens SOURCE (- reads it from standard input) in front of DOC (Transfer); the "
                        "script's front step brings DOC to the front"},
      {"-o OUT",
       "writes the document to OUT (also --output OUT), leaving DOC as it is; - is standard output"}},
     "muvora run examples/trio.json \"Modify/Transpose...\" --select 1:1-5 --set 'Plus Octaves=1' -o "
     "/tmp/trio-octave.json"},
    {"keys",
     "DOC KEYS [--select SLOTS:MEASURES|all] [-o OUT] [--plugin PATH]",
     "press hot keys (like option+down,command+keypad*) on the document's selection; it is written when the "
     "suite took a key (in place only when that changed it)",
     {"--select", "--output", "--plugin"},
     {"DOC", "KEYS"},
     app::KeysCommand,
     {},
     {},
     {{"DOC", "the document, written in place unless -o names another file, and held meanwhile (a second "
              "command on it waits); - reads it from standard input and writes it to standard output, and so "
              "does a descriptor's path (/dev/stdin, /dev/fd/N) from its descriptor"},
      {"KEYS",
       "the keys pressed in turn, separated by commas: modifiers (option, shift, command, control) joined "
       "by + to a key (up, down, keypad*, keypad+, keypad-)"},
      {"--select SLOTS:MEASURES|all", "the selection the keys act on, as for run"},
      {"-o OUT",
       "writes the document to OUT (also --output OUT), leaving DOC as it is; - is standard output"},
      {"--plugin PATH", "load this plug-in instead of muvora's own; also $MUVORA_PLUGIN"}},
     "muvora keys examples/trio.json option+down --select 1:1 -o /tmp/trio-keys.json"},
};

// Compares the whole name, case included, so "Run" or "ru" finds nothing. The pointer returned
// leads into the static table and stays valid for the whole program; callers must test it for
// null.
const Command* Find(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// The list of commands: on stdout when asked for, else on stderr after a usage error.
int Usage(FILE* out) {
    // Written with fputs, as the closing notes are, since the text holds no values to format.
    std::fputs("usage: muvora <command> [arguments]\n"
               "       muvora help [COMMAND]\n"
               "       muvora --version\n\n"
               "commands:\n",
               out);
    // Name, usage and summary come straight from the rows, so a new row shows up here without a
    // change to this function.
    for (const Command& c : kCommands)
        std::fprintf(out, "  muvora %s %s\n      %s\n", c.name, c.usage, c.summary);
    // The help text goes through "%s" rather than serving as the format, so a percent sign in it
    // would print as it stands.
    std::fprintf(out, "\n%s", app::kDesignationHelp);
    std::fputs(
        "\"--\" ends a command's options; \"-\" is standard input as a document or score text read (run, "
        "keys,\n"
        "dump, --from) and standard output as one written (new, -o); run and keys on - write to standard\n"
        "output unless -o names a file. The transcript goes to standard error.\n",
        out);
    // The stream decides the exit status as well: a list that was asked for ends as FinishOutput
    // reports, while one printed after a mistake gives kUsage even though the printing itself went
    // well.
    return out == stdout ? app::FinishOutput() : app::kUsage;
}

// Prints the problem first and the list of commands below it. The result of Fail is dropped
// because Usage(stderr) already returns kUsage, so callers can return this call directly.
int UsageError(const std::string& problem) {
    app::Fail(app::kUsage, problem);
    return Usage(stderr);
}

// muvora help [COMMAND], muvora --help [COMMAND].
int Help(int argc, char** argv) {
    // argc and argv hold just the words after "help": for "muvora help run" argc is 1 and argv[0]
    // is "run". This test must come before argv[0] is read, which with no words left is the null
    // pointer that ends the argument list.
    if (argc == 0) return Usage(stdout);
    if (argc > 1) return UsageError("help takes at most one command");
    const Command* c = Find(argv[0]);
    if (!c) {
        // A menu command is not one of muvora's: say where its options and its running are told.
        std::string error;
        // Only whether the name resolves matters here; the command found and the reason in error
        // are both dropped. The answer is still a usage error, on a name such as
        // "Modify/Transpose..." that muvora has no help page for.
        if (app::ResolveCommand(argv[0], error))
            return app::Fail(app::kUsage, app::Given(argv[0]) +
                                              " is a menu command, not one of muvora's: its options are "
                                              "listed by muvora options " +
                                              app::ShellWord(argv[0]) +
                                              ", and muvora help run tells how to run it");
        // Neither a row nor a menu command: the user gets the full list of commands instead of the
        // near matches ResolveCommand may have put in error.
        return UsageError("unknown command " + app::Given(argv[0]));
    }
    // Help that was asked for goes to standard output, so it can be piped, and FinishOutput then
    // gives the status.
    app::PrintCommandUsage(stdout, *c);
    return app::FinishOutput();
}

// argc counts the words after --version, so "muvora --version run" arrives with 1 and is refused.
int Version(int argc) {
    if (argc > 0) return UsageError("--version takes no arguments");
    // The kit version is padded to eight hexadecimal digits: a value of 0x1A would print as
    // 0x0000001A. The cast makes the argument the unsigned int that %X expects. c_str() is used up
    // within this one statement, so a temporary string from Trim() would still be alive.
    std::printf("muvora %s (kit version 0x%08X)\n", MVVersion.Trim().c_str(), unsigned(FX_VERSION));
    return app::FinishOutput();
}

// A person at a terminal sees long runs advance; pipes and tests stay quiet.
void ShowProgressOnTerminal() {
    // The test is on standard error, where the progress goes, so it still shows when only standard
    // output is redirected to a file or pipe. Otherwise no sink is set at all.
    if (!isatty(STDERR_FILENO)) return;
    host::SetProgressSink([](const host::ProgressReport& r) {
        // The carriage return takes the cursor back to the start of the line, so each report
        // writes over the one before: step 3 of 10 shows as the title followed by "3/10". The
        // casts match the %d conversions.
        std::fprintf(stderr, "\r%s %d/%d ",
                     host::QuotedText(r.title, std::string::npos, host::Shown::Text).c_str(), int(r.step),
                     int(r.steps));
        // The text ends without a newline, so it is flushed at once rather than left to wait in a
        // buffer.
        std::fflush(stderr);
    });
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) fails a write as a full disk does, so that what could not be
    // written is said, a save's temporary file removed, where its signal would end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Covers an empty argument list too, so argv[1] below is a real word.
    if (argc < 2) return Usage(stderr);
    const std::string first = argv[1];
    // Help and version are answered before the table is searched, so a row named "help" would
    // never be reached. Both get the arguments with the program name and this first word cut off,
    // which is why 2 is taken from argc and added to argv.
    if (first == "help" || first == "--help" || first == "-h") return Help(argc - 2, argv + 2);
    if (first == "--version") return Version(argc - 2);
    const Command* c = Find(first);
    if (!c) {
        // The size test lets a lone "-" fall through to the unknown-command message, and keeps
        // front() from being called on an empty string, as "muvora ''" would give.
        if (first.size() > 1 && first.front() == '-') return UsageError("unknown option " + first);
        return UsageError("unknown command " + app::Given(first));
    }
    app::Args args;
    // The parser gets the chosen row, so the same word can be valid for one command and refused
    // for another: --tag belongs to dump, --set to run. It fills args, which the routine reads
    // only in the Go case.
    switch (app::ParseArguments(*c, argc - 2, argv + 2, args)) {
    case app::Parsed::Help:
        return app::FinishOutput();
    case app::Parsed::Usage:
        return app::kUsage;
    case app::Parsed::Go:
        break;
    }
    // Set up only once the arguments are accepted, since help, version and usage errors have
    // returned by now and run nothing that reports progress.
    ShowProgressOnTerminal();
    // A preferences file that could not be read or written is said so: the options are not what
    // the user saved, or what this command saves does not reach the next.
    host::prefs::SetNoticeSink(app::Note);
    // Only running out of memory is caught. Another exception leaving a routine would end the
    // program through std::terminate, so routines report ordinary failures by their return value.
    try {
        // What the routine returns becomes the exit status of the process.
        return c->run(args);
    } catch (const std::bad_alloc&) { // saves write whole files or none, so nothing is half written
        // Prints a fixed format with the row's own name and builds no std::string, so the message
        // does not itself ask for string memory when there is none left.
        std::fprintf(stderr, "muvora: %s: out of memory; nothing was written\n", c->name);
        return app::kFailed;
    }
}
