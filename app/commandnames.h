// The designations of a menu command on the command line, shared by `run` and `options`: its label
// path as `muvora menu` prints it ("Music/Respell Notes", "Noten/Enharmonik korrigieren"), its label
// alone where no other command has it, its code (142), or its tool number (42) where only one
// command runs that tool.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The table-driven tool code a command code runs: the code itself from 100 on, the tool's code for
// the two commands below 100 that run one (2 Beam Breaker, 4 Text Expression Sorter), else 0 (a
// command with a dialog of its own).
int ToolCodeOf(int code);

struct SuiteCommand {
    int record = 0;      // the menu record, which is also the command's index in the host's plug-in menu;
                         // -1 for a command without one, which runs by its code
    int code = 0;        // tool + 100 x variant; below 100 a command with a dialog of its own
    std::string path[2]; // "Music/Respell Notes", in English and German
    int ToolCode() const { return ToolCodeOf(code); }
    int Tool() const { return ToolCode() % 100; }
    int Variant() const { return ToolCode() / 100; }
};

// The suite's menu commands, in menu order.
std::vector<SuiteCommand> SuiteCommands();

// The command meant, or nothing with the reason in `error`: an unknown or ambiguous designation
// lists the commands it comes near. The tools without a menu item (Midi 177, Distribute Notes 178)
// are meant by their code alone.
std::optional<SuiteCommand> ResolveCommand(const std::string& designation, std::string& error);

} // namespace app
