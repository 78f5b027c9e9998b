// Reading a subcommand's arguments: options with a value ("--name value" or "--name=value"),
// switches that take none, positional arguments; "--" ends the options, so a later "-x" is a
// positional argument. A lone "-" is positional too (stdin or stdout where a command allows it).
#pragma once
#include <cstdio>

#include "command.h"

namespace app {

enum class Parsed {
    Go,    // `args` is filled; run the command
    Help,  // the command's usage was printed on stdout
    Usage, // a usage error was reported on stderr
};

// argv holds the arguments after the command's name.
Parsed ParseArguments(const Command& c, int argc, char** argv, Args& args);
// "usage: muvora NAME USAGE" and the summary.
void PrintCommandUsage(FILE* out, const Command& c);

} // namespace app
