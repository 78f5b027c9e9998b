// The designations of a menu command on the command line, shared by `run` and `options`: its label
// path as `muvora menu` prints it ("Music/Respell Notes", "Noten/Enharmonik korrigieren"), its label
// alone where no other command has it, its code as the menu prints it (142, 2), or the tool it runs
// in the tool form ("tool:42", "tool:6/2" for variant 2). A bare number is a code; it is taken as a
// tool number only where no command has that code and only one command runs that tool.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The table-driven tool code a command code runs, as the suite runs it (ToolCodeToRun): 205 runs
// tool 13 on this host, 2 Beam Breaker and 4 Text Expression Sorter run tools 8 and 9, another
// code from 100 on itself, any other 0 (a command with a dialog of its own). SuiteCommands sets the
// host's version first, on which the mapping depends.
int ToolCodeOf(int code);

struct SuiteCommand {
    int record = 0;      // the menu record, which is also the command's index in the host's plug-in menu;
                         // -1 for a command without one, which runs by its code
    int code = 0;        // the menu's code: mostly tool + 100 x variant; ToolCode() is the tool it runs
    std::string path[2]; // "Music/Respell Notes", in English and German
    int ToolCode() const { return ToolCodeOf(code); }
    int Tool() const { return ToolCode() % 100; }
    int Variant() const { return ToolCode() / 100; }
};

// Whether the command shows its dialog on every run, also on preset options: a dialog of its own
// (Harmonics, About...), or a table-driven one the suite never skips (a list in it, or a tool that
// must be asked: Find, Compare Entries, Options...). --set cannot reach such a dialog.
bool AlwaysOpensDialog(const SuiteCommand& command);

// What a COMMAND may be, for the help texts.
extern const char* const kDesignationHelp;

// The suite's menu commands, in menu order.
std::vector<SuiteCommand> SuiteCommands();

// A table-driven tool as the tool form names it: "tool:8" (variant 1) or "tool:8/2".
struct ToolDesignation {
    int tool = 0;
    int variant = 1;
};
// Whether the text is meant as the tool form: it begins with "tool:" (in any case).
bool IsToolForm(const std::string& designation);
// The tool and variant of a tool form, or nothing with the reason in `error` (not a tool of the
// table, a variant other than 1 or 2).
std::optional<ToolDesignation> ParseToolForm(const std::string& designation, std::string& error);

// The command meant, or nothing with the reason in `error`: an unknown or ambiguous designation
// lists the commands it comes near, each by its code and its tool form. The tools without a menu
// item (Midi 177, Distribute Notes 178) are meant by their code or their tool form.
std::optional<SuiteCommand> ResolveCommand(const std::string& designation, std::string& error);

} // namespace app
